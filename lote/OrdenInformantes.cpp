#include "lote/OrdenInformantes.h"

#include "base/Reloj.h"
#include "db/Configuracion.h"
#include "suite/core/RegistroInformantes.h"
#include "suite/core/Tablero.h"

#include <QDir>

namespace quelnor::lote {

namespace {

constexpr int kHecho = 0;
constexpr int kRechazado = 1;
constexpr int kFalla = 2;

// A text of the registry on one line of the listing: a tab or a line end a registry written
// by another program may hold would break the columns.
QString EnUnaLinea(QString texto)
{
    for (QChar& c : texto) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return texto;
}

int Informantes(const suite::RegistroInformantes& registro, const QMap<QString, QString>& valores,
                QTextStream& salida, QTextStream& errores)
{
    const suite::Tablero tablero = suite::ArmoTablero(registro, Reloj::hoy());
    if (!tablero.error.isEmpty()) {
        errores << tablero.error << Qt::endl;
        return kFalla;
    }
    if (!tablero.aviso.isEmpty()) {
        errores << tablero.aviso << Qt::endl;
        return kFalla;
    }
    QString solo;
    if (valores.contains(QStringLiteral("--cuit"))) {
        solo = suite::DigitosCuit(valores.value(QStringLiteral("--cuit")));
        if (solo.isEmpty()) {
            errores << QStringLiteral(
                           "La C.U.I.T. \"%1\" debe tener 11 dígitos, con o sin "
                           "guiones (30-71234567-1 o 30712345671).")
                           .arg(valores.value(QStringLiteral("--cuit")))
                    << Qt::endl;
            return kFalla;
        }
    }
    for (const suite::FilaTablero& f : tablero.filas) {
        const suite::Informante& i = f.informante;
        if (!solo.isEmpty() && suite::DigitosCuit(i.cuit) != solo)
            continue;
        const QString cuit = i.CuitMostrada();
        salida << EnUnaLinea(cuit) << u'\t' << EnUnaLinea(i.nombre) << u'\t'
               << EnUnaLinea(i.DomicilioArmado()) << u'\t' << f.ultimoPeriodo << u'\t'
               << f.secuencia << u'\t' << (f.generada ? u'S' : u'N') << u'\n';
    }
    salida.flush();
    return kHecho;
}

int Estado(const suite::Resultado& r, const QString& hecho, QTextStream& errores)
{
    if (r.ok) {
        errores << hecho << Qt::endl;
        return kHecho;
    }
    errores << r.mensaje << Qt::endl;
    return r.sistema ? kFalla : kRechazado;
}

}  // namespace

bool EsOrdenInformantes(const QString& orden)
{
    return orden == QStringLiteral("informantes") ||
           orden == QStringLiteral("agregar-informante") ||
           orden == QStringLiteral("modificar-informante") ||
           orden == QStringLiteral("eliminar-informante");
}

int OrdenInformantes(const QString& orden, const QMap<QString, QString>& valores,
                     const QString& carpetaPrograma, QTextStream& salida, QTextStream& errores)
{
    QString error;
    const std::optional<QString> clave = db::LeoClaveBaseDatos(carpetaPrograma, &error);
    if (!clave) {
        errores << error << Qt::endl;
        return kFalla;
    }
    const QString carpetaSuite =
        QDir::cleanPath(QDir(carpetaPrograma).absoluteFilePath(QStringLiteral("..")));
    std::optional<suite::RegistroInformantes> registro =
        suite::RegistroInformantes::Abro(carpetaSuite, *clave, &error);
    if (!registro) {
        errores << error << Qt::endl;
        return kFalla;
    }
    if (orden == QStringLiteral("informantes"))
        return Informantes(*registro, valores, salida, errores);

    const QString cuit = valores.value(QStringLiteral("--cuit"));
    if (orden == QStringLiteral("eliminar-informante")) {
        return Estado(registro->Elimino(cuit),
                      QStringLiteral("Contribuyente %1 eliminado del registro.")
                          .arg(suite::DigitosCuit(cuit).isEmpty()
                                   ? cuit
                                   : suite::Informante{cuit, {}, 0, {}}.CuitConGuiones()),
                      errores);
    }

    suite::Informante informante;
    const bool alta = orden == QStringLiteral("agregar-informante");
    if (!alta) {
        std::optional<suite::Informante> actual = registro->Busco(cuit, &error);
        if (!actual) {
            errores << error << Qt::endl;
            return kRechazado;
        }
        informante = *actual;
    }
    informante.cuit = alta ? cuit : informante.cuit;
    for (const suite::DescripcionCampo& d : suite::Campos()) {
        const QString opcion = QString::fromLatin1(d.opcion);
        if (d.campo == suite::Campo::Cuit || !valores.contains(opcion))
            continue;
        const QString valor = valores.value(opcion);
        if (d.campo == suite::Campo::Nombre)
            informante.nombre = valor;
        else
            informante.domicilio[std::size_t(d.campo) - 2] = valor;
    }
    const suite::Resultado r = alta ? registro->Agrego(informante) : registro->Modifico(informante);
    return Estado(r,
                  QStringLiteral("Contribuyente %1 %2.")
                      .arg(informante.CuitConGuiones(),
                           alta ? QStringLiteral("agregado") : QStringLiteral("modificado")),
                  errores);
}

}  // namespace quelnor::lote
