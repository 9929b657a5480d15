/*
 * Fills the formula slots of the form template kPlantillaFormulario from the session's context and
 * the record counts, then prints it through the shared MotorReportes. FormulasFormulario4500 only
 * builds the slot texts. ImprimoFormulario4500 sets up the engine, clears slots 0 to 39, sets only
 * the non-empty slots, and prints. It then clears the slots and selection again and puts the
 * destination back to 0, so the next user of the shared engine finds no leftovers.
 */
#include "reports/ui/Formulario4500.h"

#include "comun/RutinasComunes.h"
#include "comun/Sesion.h"
#include "reports/core/EstadosReporte.h"
#include "reports/ui/Impresion.h"
#include "reports/ui/MotorReportes.h"

#include <QDir>
#include <QFileInfo>

namespace quelnor::reportes {

namespace {

// "#": no leading zeros, and 0 gives nothing.
QString cantidad(qint64 n)
{
    return n == 0 ? QString() : QString::number(n);
}

}  // namespace

std::vector<QString> FormulasFormulario4500(const ContextoEjecucion& c, const DatosFormulario4500& d)
{
    // Seventeen slots, by index. Slots 0 to 7 and 16 are always filled, and a slot left empty is
    // skipped when printing.
    std::vector<QString> s(17);
    auto f = [&](int slot, const char* nombre, const QString& valor) {
        s[size_t(slot)] = MotorReportes::Formula(QString::fromLatin1(nombre), valor);
    };
    f(0, "CuitInformante", FormatoCuit(c.CuitContribuyente));
    f(1, "NroVerificador", c.NroVerificador);
    // "00" prints ORIGINAL; "01" prints "RECTIFICATIVA 01".
    f(2, "Secuencia",
      c.SecuenciaActiva == QLatin1String("00") ? QStringLiteral("ORIGINAL")
                                               : QStringLiteral("RECTIFICATIVA ") + c.SecuenciaActiva);
    // "202403" becomes "03/2024".
    f(3, "PeriodoInformado", c.PeriodoActivo.right(2) + u'/' + c.PeriodoActivo.left(4));
    f(4, "Version", c.VersionPrograma);
    f(5, "ApellidoyNombres",
      QStringLiteral(" Apellido y Nombre o Denominación: ") + c.NombreContribuyente.toUpper());
    f(6, "Domicilio", QStringLiteral(" Domicilio Fiscal: ") + c.DomicilioContribuyente.toUpper());
    f(7, "Registro1", QStringLiteral("1"));
    f(16, "Descripcion3",
      QStringLiteral("Nombre del archivo generado: ") + QFileInfo(d.archivoSoporte).fileName().trimmed());

    // Any value other than "N", including an empty one, prints the no-movements form with only the
    // fixed texts.
    if (c.SinMovimientosActivo != QLatin1String("N")) {
        f(8, "Registro2", QStringLiteral("***"));
        f(9, "Registro3", QStringLiteral("***"));
        f(10, "Registro4", QStringLiteral("***"));
        f(11, "Registro5", QStringLiteral("2"));
        f(12, "Contenido1", QStringLiteral("*** SIN MOVIMIENTOS ***"));
        f(13, "Contenido2", QString());
        return s;
    }
    f(8, "Registro2", cantidad(d.registros02));
    f(9, "Registro3", cantidad(d.registros03));
    // The two extra records are added to the sum. For example, 10, 5 and 3 records give 20.
    // registros04 is included even when the Registro4 line shows "***".
    f(11, "Registro5", cantidad(d.registros02 + d.registros03 + d.registros04 + 2));
    f(12, "Contenido1", cantidad(d.registros02));
    f(13, "Contenido2", cantidad(d.registros03));
    if (c.FebreroPosterior2013()) {
        f(10, "Registro4", cantidad(d.registros04));
        f(14, "Descripcion1", QStringLiteral("Cantidad Total de Colocaciones, Inversiones o Tenencias"));
        f(15, "Contenido3", cantidad(d.registros04));
    } else {
        f(10, "Registro4", QStringLiteral("***"));
        f(14, "Descripcion1", QString());
        f(15, "Contenido3", QString());
    }
    return s;
}

int ImprimoFormulario4500(Sesion& sesion, const DatosFormulario4500& datos, QWidget* parent)
{
    const ContextoEjecucion& c = sesion.contexto;
    MotorReportes& m = MotorReportes::compartido();
    m.setArchivoReporte(QString());
    m.setArchivoReporte(QDir(c.CarpetaPrograma).filePath(kPlantillaFormulario));
    m.setConexion(QStringLiteral(";PWD=") + c.ClaveBaseDatos);
    m.setClave(c.ClaveBaseDatos);
    m.setCopias(1);
    m.setDestino(1);
    // Slots a failed earlier use may have left behind would name formulas this form lacks.
    m.vacioFormulas(0, 40);
    const std::vector<QString> textos = FormulasFormulario4500(c, datos);
    for (size_t i = 0; i < textos.size(); ++i) {
        if (!textos[i].isEmpty())
            m.setFormula(int(i), textos[i]);
    }
    // The status decides the message: an error shows the engine's number and text, while a success
    // that produced a PDF announces it.
    const int status = m.imprimir();
    EstadoBarra(sesion, 2);
    if (!EstadoCorrecto(status))
        MensajeError(QStringLiteral("%1 - %2").arg(QString::number(m.ultimoError()), m.ultimoErrorTexto()), parent);
    else if (!m.ultimoPdf().isEmpty())
        AvisoPdf(m.ultimoPdf(), parent);
    m.vacioFormulas(0, 40);
    m.setSeleccion(QString());
    m.setDestino(0);
    return status;
}

}  // namespace quelnor::reportes
