/*
 * Builds the layouts a file viewer shows. For a presentation file these are the record layouts of
 * base/DisenioPresentacion; for an import file, the import layout loaded into the local database.
 * CargoDisenioVisor fills a DisenioVisor. RegistroDe then picks a line's record, and CamposDe that
 * record's fields at the line's length. ConservoDisenioImportacion remembers which import layout
 * tmpImportacion held and loads it again when it goes out of scope. ReconozcoArchivo guesses the
 * file's class from its first line.
 */
#include "verification/core/DisenioVisor.h"

#include "base/DisenioPresentacion.h"
#include "import/core/DisenioImportacion.h"

#include <algorithm>

namespace quelnor::verificacion {

namespace {

using importacion::Tipo;

// Copies each caption and its inclusive start and end columns unchanged.
std::vector<CampoVisor> CamposVisor(const std::vector<presentacion::CampoUbicado>& ubicados)
{
    std::vector<CampoVisor> campos;
    campos.reserve(ubicados.size());
    for (const presentacion::CampoUbicado& c : ubicados)
        campos.push_back({c.titulo, c.desde, c.hasta});
    return campos;
}

// The import's fields as the viewer shows them.
std::vector<CampoVisor> CamposImportacion(const importacion::Disenio& d)
{
    std::vector<CampoVisor> campos;
    campos.reserve(d.campos.size());
    for (const importacion::CampoDisenio& c : d.campos)
        campos.push_back({c.descripcion.trimmed(), c.desde, c.desde + c.longitud - 1});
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
    // Reached only for a value outside the four classes: an empty name.
    return {};
}

int DisenioVisor::MaxCampos() const
{
    // The widest record's field count; 0 when there are no records.
    std::size_t n = 0;
    for (const RegistroVisor& r : registros)
        n = std::max(n, r.campos.size());
    return int(n);
}

int DisenioVisor::RegistroDe(QStringView linea) const
{
    // An import layout has one record, index 0.
    if (!presentacion())
        return 0;
    const std::optional<presentacion::TipoRegistro> tipo = presentacion::TipoDeLinea(linea);
    // The record type's number is its index in registros, because CargoDisenioVisor pushes the
    // records in TipoRegistro order. A line of no known type gives -1.
    return tipo ? int(*tipo) : -1;
}

std::vector<CampoVisor> DisenioVisor::CamposDe(int registro, int largo) const
{
    // An index out of range, such as RegistroDe's -1, gives no fields.
    if (registro < 0 || std::size_t(registro) >= registros.size())
        return {};
    const RegistroVisor& r = registros[std::size_t(registro)];
    // Import layouts, and records not flagged largoMinimo, keep their stored fields. The others
    // are placed anew for the line's actual length.
    if (!presentacion() || !r.largoMinimo)
        return r.campos;
    // The fields after the growing part of the header, 01 and 90 follow the line's end.
    return CamposVisor(presentacion::Ubico(presentacion::TipoRegistro(registro), largo));
}

ConservoDisenioImportacion::ConservoDisenioImportacion(db::Database& local, db::Database& tablas)
    : local_(local), tablas_(tablas)
{
    // A database error leaves tipo_ empty, so the destructor loads nothing.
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
    // Loads only the first type whose code matches the remembered one. An empty code or no match
    // loads nothing.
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
    DisenioVisor d;
    d.clase = clase;
    if (clase == ClaseArchivo::Presentacion) {
        // The presentation file's own layout: every record, placed at its least length.
        for (int i = 0; i < presentacion::kTiposRegistro; ++i) {
            const presentacion::DisenioRegistro& r =
                presentacion::DisenioDe(presentacion::TipoRegistro(i));
            d.registros.push_back(
                {r.nombre, CamposVisor(presentacion::Ubico(r.tipo, r.largo)), r.largo, r.crece()});
        }
        return d;
    }
    // Declared before the load, so the earlier import layout is loaded again on every return
    // below, failure or not.
    const ConservoDisenioImportacion conservo(local, tablas);
    try {
        // Relies on the three import classes sharing their numbers with Tipo.
        const Tipo t = Tipo(int(clase));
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
        // One unnamed record that does not grow, spanning the layout's total length.
        d.registros.push_back({QString(), CamposImportacion(leido), leido.largoTotal, false});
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
    // Strips every trailing CR and LF before comparing.
    while (linea.endsWith('\n') || linea.endsWith('\r'))
        linea.chop(1);
    // The header, which a presentation file starts with.
    if (linea.startsWith(
            presentacion::DisenioDe(presentacion::TipoRegistro::Cabecera).inicio.toLatin1()))
        return ClaseArchivo::Presentacion;
    std::optional<ClaseArchivo> clase;
    // A line whose length equals exactly one import layout's length gives that class: with lengths
    // {100, 120, 80}, a line of 120 gives ClaseArchivo(2). No match gives nothing.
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
