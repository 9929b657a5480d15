#include "verification/core/DisenioVisor.h"

#include "import/core/DisenioImportacion.h"

#include <algorithm>

namespace quelnor::verificacion {

namespace {

using importacion::Tipo;

// The records of a presentation file, in the order the file holds them.
enum Registro { Cabecera = 0, R01, R02, R03, R04, R90 };

CampoVisor Campo(const char* titulo, int desde, int hasta)
{
    return {QString::fromUtf8(titulo), desde, hasta};
}

// The import's fields as the viewer shows them; `corrimiento` columns come before them.
std::vector<CampoVisor> CamposImportacion(const importacion::Disenio& d, int corrimiento)
{
    std::vector<CampoVisor> campos;
    campos.reserve(d.campos.size() + 1);
    for (const importacion::CampoDisenio& c : d.campos)
        campos.push_back({c.descripcion.trimmed(), c.desde + corrimiento,
                          c.desde + corrimiento + c.longitud - 1});
    return campos;
}

}  // namespace

QString NombreClase(ClaseArchivo clase)
{
    switch (clase) {
    case ClaseArchivo::Sujetos:
        return QStringLiteral("Importación de sujetos no residentes");
    case ClaseArchivo::Retribuciones:
        return QStringLiteral("Importación de retribuciones");
    case ClaseArchivo::Colocaciones:
        return QStringLiteral("Importación de colocaciones");
    case ClaseArchivo::Presentacion:
        return QStringLiteral("Archivo de presentación");
    }
    return {};
}

int DisenioVisor::MaxCampos() const
{
    std::size_t n = 0;
    for (const RegistroVisor& r : registros)
        n = std::max(n, r.campos.size());
    return int(n);
}

int DisenioVisor::RegistroDe(QStringView linea) const
{
    if (!presentacion())
        return 0;
    if (linea.startsWith(u"HEAD"))
        return Cabecera;
    static const char16_t* const tipos[] = {u"01", u"02", u"03", u"04", u"90"};
    for (int i = 0; i < 5; ++i) {
        if (linea.startsWith(QStringView(tipos[i])))
            return R01 + i;
    }
    return -1;
}

std::vector<CampoVisor> DisenioVisor::CamposDe(int registro, int largo) const
{
    if (registro < 0 || std::size_t(registro) >= registros.size())
        return {};
    const RegistroVisor& r = registros[std::size_t(registro)];
    if (!presentacion() || !r.largoMinimo)
        return r.campos;
    // The trailing fields of the header, 01 and 90 follow the line's end.
    const int n = std::max(largo, r.largo);
    std::vector<CampoVisor> c = r.campos;
    switch (registro) {
    case Cabecera:
        c.push_back(Campo("Cantidad de registros", 14, n));
        break;
    case R01:
        c.push_back(Campo("Número verificador", 235, n - 17));
        c.push_back(Campo("Formulario y versión", n - 16, n - 6));
        c.push_back(Campo("Cantidad de registros de detalle", n - 5, n));
        break;
    case R90:
        if (n == r.largo) {
            c.push_back(Campo("Cantidad de registros 02", 153, 158));
            c.push_back(Campo("Cantidad de registros 03", 159, 164));
            c.push_back(Campo("Cantidad de registros 04", 165, 170));
        } else {
            c.push_back(Campo("Cantidades de registros 02, 03 y 04", 153, n - 28));
        }
        c.push_back(Campo("Fecha y hora del programa", n - 27, n - 8));
        c.push_back(Campo("Fecha de generación", n - 7, n));
        break;
    default:
        break;
    }
    return c;
}

ConservoDisenioImportacion::ConservoDisenioImportacion(db::Database& local, db::Database& tablas)
    : local_(local), tablas_(tablas)
{
    try {
        if (local_.hasTable(QStringLiteral("tmpImportacion")))
            tipo_ =
                local_.scalar(QStringLiteral("SELECT Tipo FROM tmpImportacion LIMIT 1")).toString();
    } catch (const db::DbError&) {
        tipo_.clear();
    }
}

ConservoDisenioImportacion::~ConservoDisenioImportacion()
{
    for (Tipo t : {Tipo::Sujetos, Tipo::Retribuciones, Tipo::Colocaciones}) {
        if (!tipo_.isEmpty() && importacion::CodigoDisenio(t) == tipo_) {
            importacion::CargoDisenio(local_, tablas_, t);
            return;
        }
    }
}

std::optional<DisenioVisor> CargoDisenioVisor(db::Database& local, db::Database& tablas,
                                              ClaseArchivo clase, QString& error)
{
    const ConservoDisenioImportacion conservo(local, tablas);
    DisenioVisor d;
    d.clase = clase;
    try {
        std::vector<std::vector<CampoVisor>> importacion;
        std::vector<int> largos;
        const std::vector<Tipo> tipos =
            clase == ClaseArchivo::Presentacion
                ? std::vector<Tipo>{Tipo::Sujetos, Tipo::Retribuciones, Tipo::Colocaciones}
                : std::vector<Tipo>{Tipo(int(clase))};
        const int corrimiento = clase == ClaseArchivo::Presentacion ? 2 : 0;
        for (Tipo t : tipos) {
            const QString falla = importacion::CargoDisenio(local, tablas, t);
            if (!falla.isEmpty()) {
                error = falla;
                return std::nullopt;
            }
            const importacion::Disenio leido = importacion::LeoDisenio(local);
            if (int(leido.campos.size()) < importacion::CamposDelTipo(t)) {
                error = QStringLiteral("El diseño de importación está incompleto.");
                return std::nullopt;
            }
            importacion.push_back(CamposImportacion(leido, corrimiento));
            largos.push_back(leido.largoTotal + corrimiento);
        }
        if (clase != ClaseArchivo::Presentacion) {
            d.registros.push_back({QString(), importacion[0], largos[0], false});
            return d;
        }
        d.registros.resize(6);
        d.registros[Cabecera] = {QStringLiteral("DE CABECERA"),
                                 {Campo("Identificación de la cabecera", 1, 13)},
                                 19,
                                 true};
        d.registros[R01] = {
            QStringLiteral("01"),
            {Campo("Tipo de registro", 1, 2), Campo("CUIT del informante", 3, 13),
             Campo("Período", 14, 19), Campo("Secuencia", 20, 21),
             Campo("Nombre del informante", 22, 221), Campo("Hora de generación", 222, 227),
             Campo("Identificación del formulario", 228, 234)},
            252,
            true};
        for (int i = 0; i < 3; ++i) {
            RegistroVisor& r = d.registros[std::size_t(R02 + i)];
            r.nombre = QStringLiteral("0%1").arg(i + 2);
            r.campos.push_back(Campo("Tipo de registro", 1, 2));
            r.campos.insert(r.campos.end(), importacion[std::size_t(i)].begin(),
                            importacion[std::size_t(i)].end());
            r.largo = largos[std::size_t(i)];
        }
        d.registros[R90] = {
            QStringLiteral("90"),
            {Campo("Tipo de registro", 1, 2), Campo("Domicilio del informante", 3, 152)},
            198,
            true};
    } catch (const db::DbError& e) {
        error = e.message();
        return std::nullopt;
    }
    return d;
}

std::optional<ClaseArchivo> ReconozcoArchivo(const QByteArray& primeraLinea,
                                             const std::array<int, 3>& largos)
{
    QByteArray linea = primeraLinea;
    while (linea.endsWith('\n') || linea.endsWith('\r'))
        linea.chop(1);
    if (linea.startsWith("HEAD"))
        return ClaseArchivo::Presentacion;
    std::optional<ClaseArchivo> clase;
    for (int i = 0; i < 3; ++i) {
        if (linea.size() == largos[std::size_t(i)]) {
            if (clase)
                return std::nullopt;  // two layouts of the same length: the user chooses
            clase = ClaseArchivo(i + 1);
        }
    }
    return clase;
}

}  // namespace quelnor::verificacion
