/*
 * Fills and renders the summary form F.4500. The declaration context and the filed record counts
 * become seventeen formula texts. CargoFormulario4500 loads those texts into a MotorReportes
 * together with the template path and the database password, and GuardoFormulario4500Pdf runs a
 * local engine once with the PDF destination. FormulasFormulario4500 is the pure part and has no
 * engine involved. In CargoFormulario4500, the slots are emptied before the new texts are set, so
 * no slot from an earlier use of the same engine survives.
 */
#include "reports/core/Formulario4500.h"

#include "reports/core/EstadosReporte.h"
#include "reports/core/MotorReportes.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace quelnor::reportes {

namespace {

// "#": no leading zeros, and 0 gives nothing.
QString cantidad(qint64 n)
{
    // For example, 0 gives "" and 1234 gives "1234", with no grouping.
    return n == 0 ? QString() : QString::number(n);
}

}  // namespace

QString NombreFormulario4500(const ContextoEjecucion& c)
{
    // The CUIT is zero-padded to 11 decimal digits, so 712345671 becomes "00712345671". One arg
    // call fills %2 with the period and %3 with the sequence.
    return QStringLiteral("F4500-%1-%2-%3")
        .arg(qint64(c.CuitContribuyente), 11, 10, QLatin1Char('0'))
        .arg(c.PeriodoActivo, c.SecuenciaActiva);
}

std::vector<QString> FormulasFormulario4500(const ContextoEjecucion& c, const DatosFormulario4500& d)
{
    // Indices 0..16. A slot the chosen branch does not set stays empty, and CargoFormulario4500
    // then skips it.
    std::vector<QString> s(17);
    auto f = [&](int slot, const char* nombre, const QString& valor) {
        s[size_t(slot)] = MotorReportes::Formula(QString::fromLatin1(nombre), valor);
    };
    f(0, "CuitInformante", FormatoCuit(c.CuitContribuyente));
    f(1, "NroVerificador", c.NroVerificador);
    f(2, "Secuencia",
      c.SecuenciaActiva == QLatin1String("00") ? QStringLiteral("ORIGINAL")
                                               : QStringLiteral("RECTIFICATIVA ") + c.SecuenciaActiva);
    // yyyymm becomes mm/yyyy: "201402" gives right(2) "02" and left(4) "2014", so the value is
    // "02/2014".
    f(3, "PeriodoInformado", c.PeriodoActivo.right(2) + u'/' + c.PeriodoActivo.left(4));
    f(4, "Version", c.VersionPrograma);
    f(5, "ApellidoyNombres",
      QStringLiteral(" Apellido y Nombre o Denominación: ") + c.NombreContribuyente.toUpper());
    f(6, "Domicilio", QStringLiteral(" Domicilio Fiscal: ") + c.DomicilioContribuyente.toUpper());
    f(7, "Registro1", QStringLiteral("1"));
    f(16, "Descripcion3",
      QStringLiteral("Nombre del archivo generado: ") + QFileInfo(d.archivoSoporte).fileName().trimmed());

    // Any value other than exactly "N", including an empty one, takes the no-movement branch. That
    // branch leaves slots 14 and 15 empty.
    if (c.SinMovimientosActivo != QLatin1String("N")) {
        f(8, "Registro2", QStringLiteral("***"));
        f(9, "Registro3", QStringLiteral("***"));
        f(10, "Registro4", QStringLiteral("***"));
        f(11, "Registro5", QStringLiteral("2"));
        f(12, "Contenido1", QStringLiteral("*** SIN MOVIMIENTOS ***"));
        f(13, "Contenido2", QString());
        return s;
    }
    f(8, "Registro2", cantidad(d.cantidades.sujetos));
    f(9, "Registro3", cantidad(d.cantidades.retribuciones));
    // The total is the detail records plus 2, matching the fixed "2" of the no-movement branch.
    // With detalle() equal to 5, the slot reads "7".
    f(11, "Registro5", cantidad(d.cantidades.detalle() + 2));
    f(12, "Contenido1", cantidad(d.cantidades.sujetos));
    f(13, "Contenido2", cantidad(d.cantidades.retribuciones));
    // Placements are counted and captioned only when FebreroPosterior2013() is true. Otherwise
    // slot 10 reads "***" and the caption and count are left blank.
    if (c.FebreroPosterior2013()) {
        f(10, "Registro4", cantidad(d.cantidades.colocaciones));
        f(14, "Descripcion1", QStringLiteral("Cantidad Total de Colocaciones, Inversiones o Tenencias"));
        f(15, "Contenido3", cantidad(d.cantidades.colocaciones));
    } else {
        f(10, "Registro4", QStringLiteral("***"));
        f(14, "Descripcion1", QString());
        f(15, "Contenido3", QString());
    }
    return s;
}

void CargoFormulario4500(MotorReportes& m, const ContextoEjecucion& c,
                         const DatosFormulario4500& datos)
{
    m.setArchivoReporte(QDir(c.CarpetaPrograma).filePath(kPlantillaFormulario));
    // The password is given both inside the connect text and directly. armo prefers the direct one
    // and reads PWD from the connect text only when the direct one is empty.
    m.setConexion(QStringLiteral(";PWD=") + c.ClaveBaseDatos);
    m.setClave(c.ClaveBaseDatos);
    m.vacioFormulas(0, 40);
    const std::vector<QString> textos = FormulasFormulario4500(c, datos);
    for (size_t i = 0; i < textos.size(); ++i) {
        // Empty texts are not set; the slot keeps the empty value that vacioFormulas gave it, and
        // armo skips blank slots.
        if (!textos[i].isEmpty())
            m.setFormula(int(i), textos[i]);
    }
}

int GuardoFormulario4500Pdf(const ContextoEjecucion& c, const DatosFormulario4500& datos,
                            const QString& pdf, QString* error)
{
    // Checked before an engine is built. `error` must not be null, because both failure paths
    // write through it.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        *error = QStringLiteral("No se puede producir el formulario sin la parte gráfica de Qt.");
        return estado::kErrorInterno;
    }
    MotorReportes motor;
    CargoFormulario4500(motor, c, datos);
    // Destination 2 is the file branch of renderizo, which writes to archivoSalida_.
    motor.setDestino(2);
    motor.setArchivoSalida(pdf);
    const int status = motor.imprimir();
    // Example message: "20504 - Ha especificado un informe que no existe. (No existe el reporte
    // …)". The part in brackets is added only when the engine left a detail.
    if (!EstadoCorrecto(status)) {
        *error = QStringLiteral("%1 - %2").arg(QString::number(motor.ultimoError()),
                                               motor.ultimoErrorTexto());
        if (!motor.detalleError().isEmpty())
            *error += QStringLiteral(" (") + motor.detalleError() + u')';
    }
    return status;
}

}  // namespace quelnor::reportes
