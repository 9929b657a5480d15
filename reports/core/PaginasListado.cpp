/*
 * Serves a listing's pages from a table or view without holding its rows. Abro checks the database
 * file, opens a read-only connection kept for the caller's thread, and confirms that the source
 * and every template column exist. pagino reads the rows once through a connection of its own and
 * feeds them to an ArmadoListado, which reports where each page begins into inicios_. pagina
 * re-reads from one page's recorded row offset, and recorro lays out every page in one more pass.
 * contando_ lets only one count run at a time; cerrojo_ guards inicios_ and error_, which other
 * threads read while a count is running.
 */
#include "reports/core/PaginasListado.h"

#include "reports/core/EstadosReporte.h"

#include <QFileInfo>

namespace quelnor::reportes {

namespace {

// Rows between progress calls when measured columns are read. The count-only path calls every 20
// times as many rows, that is every 10000.
constexpr int kFilasPorAvance = 500;

// Tells a missing table from other read failures by the message's text, ignoring case.
bool faltaTabla(const db::DbError& e)
{
    return e.message().contains(QLatin1String("no such table"), Qt::CaseInsensitive);
}

}  // namespace

// status and detalle are dereferenced, so neither may be null. Each failure writes both. Success
// writes only *status and leaves *detalle as the caller had it.
std::unique_ptr<PaginasListado> PaginasListado::Abro(std::shared_ptr<const Plantilla> plantilla,
                                                     ValoresReporte valores, Documento hoja,
                                                     ConsultaListado consulta, int* status,
                                                     QString* detalle)
{
    auto falla = [&](int s, const QString& d) -> std::unique_ptr<PaginasListado> {
        *status = s;
        *detalle = d;
        return nullptr;
    };
    // Checked before opening, so a missing database reports kArchivoIncorrecto with its path.
    if (consulta.base.isEmpty() || !QFileInfo(consulta.base).isFile())
        return falla(estado::kArchivoIncorrecto,
                     QStringLiteral("No existe la base de datos %1.").arg(consulta.base));
    std::unique_ptr<PaginasListado> p(new PaginasListado);
    try {
        p->conexion_ = std::make_unique<db::Database>(
            db::Database::open(consulta.base, consulta.clave, db::Database::Mode::ReadOnly));
    } catch (const db::DbError& e) {
        // A wrong password is reported with an empty detail.
        if (e.code() == db::DbError::kWrongPassword)
            return falla(estado::kClaveIncorrecta, QString());
        if (e.code() == db::DbError::kMissingFile)
            return falla(estado::kArchivoIncorrecto, e.message());
        return falla(estado::kBaseDatosDaniada, e.message());
    }
    p->plantilla_ = std::move(plantilla);
    p->valores_ = std::move(valores);
    p->hoja_ = std::move(hoja);
    // The given document's pages are dropped, because this source lays out its own pages on
    // demand.
    p->hoja_.paginas.clear();
    p->consulta_ = std::move(consulta);
    try {
        db::Database& base = *p->conexion_;
        if (!base.hasTable(p->consulta_.origen) && !base.hasView(p->consulta_.origen))
            return falla(estado::kTablaInexistente,
                         QStringLiteral("No existe la tabla %1.").arg(p->consulta_.origen));
        // Every column the template prints must be in the source.
        db::Statement st =
            base.prepare(p->sql(QStringLiteral("*"), false) + QStringLiteral(" LIMIT 0"));
        const auto planas = ColumnasPlanas(*p->plantilla_);
        // Fixes the length of every row vector that is later passed to ArmadoListado.
        p->columnas_ = int(planas.size());
        for (const ColumnaPlantilla* c : planas) {
            if (st.columnIndex(c->campo) < 0)
                return falla(estado::kErrorAbrirInforme,
                             QStringLiteral("El campo %1 no está en %2.")
                                 .arg(c->campo, p->consulta_.origen));
        }
    } catch (const db::DbError& e) {
        return falla(faltaTabla(e) ? estado::kTablaInexistente : estado::kBaseDatosDaniada,
                     e.message());
    }
    *status = estado::kCorrecto;
    return p;
}

PaginasListado::~PaginasListado() = default;

// Example: columnas "*", origen Clientes, seleccion "saldo > ?", orden "ORDER BY nombre" and
// desdeFila true give SELECT * FROM (quoted Clientes) WHERE (saldo > ?) ORDER BY nombre LIMIT -1
// OFFSET ?. The offset's "?" comes last, so its value is bound after the selection's values.
QString PaginasListado::sql(const QString& columnas, bool desdeFila, bool ordenado) const
{
    QString s =
        QStringLiteral("SELECT %1 FROM %2").arg(columnas, db::quoteIdentifier(consulta_.origen));
    if (!consulta_.seleccion.trimmed().isEmpty())
        s += QStringLiteral(" WHERE (") + consulta_.seleccion + u')';
    if (ordenado && !consulta_.orden.isEmpty())
        s += u' ' + consulta_.orden;
    if (desdeFila)
        s += QStringLiteral(" LIMIT -1 OFFSET ?");
    return s;
}

// Maps each flat template column to its index in the statement's result. Columns not named in
// cuales stay at -1; both callers pass every column.
std::vector<int> PaginasListado::indices(db::Statement& consulta,
                                         const std::vector<int>& cuales) const
{
    const auto planas = ColumnasPlanas(*plantilla_);
    std::vector<int> out(planas.size(), -1);
    for (int k : cuales)
        out[size_t(k)] = consulta.columnIndex(planas[size_t(k)]->campo);
    return out;
}

// Writes under cerrojo_, because error() may be read from another thread.
void PaginasListado::fallo(const QString& detalle)
{
    std::lock_guard<std::mutex> g(cerrojo_);
    error_ = detalle;
}

QString PaginasListado::error() const
{
    std::lock_guard<std::mutex> g(cerrojo_);
    return error_;
}

int PaginasListado::paginasConocidas() const
{
    std::lock_guard<std::mutex> g(cerrojo_);
    return int(inicios_.size());
}

// An index outside the pages counted so far gives a default InicioPagina.
InicioPagina PaginasListado::inicio(int indice) const
{
    std::lock_guard<std::mutex> g(cerrojo_);
    return indice >= 0 && size_t(indice) < inicios_.size() ? inicios_[size_t(indice)]
                                                           : InicioPagina{};
}

// Only a complete pass sets paginado_. A cancelled or failed pass leaves the pages found so far in
// inicios_, and the next call clears them and counts again from the first row.
bool PaginasListado::pagino(const std::function<bool(int)>& avance)
{
    // One count at a time: a second caller waits for the first and finds the pages counted.
    std::lock_guard<std::mutex> uno(contando_);
    if (paginado_)
        return true;
    {
        std::lock_guard<std::mutex> g(cerrojo_);
        inicios_.clear();
        error_.clear();
    }
    // The callback appends only the next index in sequence, so position k in inicios_ is always
    // page k.
    ArmadoListado armado(*plantilla_, valores_, true);
    armado.setInicios([this](int indice, const InicioPagina& inicio) {
        std::lock_guard<std::mutex> g(cerrojo_);
        if (size_t(indice) == inicios_.size())
            inicios_.push_back(inicio);
    });
    try {
        // A connection of its own: this may run on a worker thread.
        db::Database base =
            db::Database::open(consulta_.base, consulta_.clave, db::Database::Mode::ReadOnly);
        // Only these columns' values are read. The other entries of fila stay empty QVariants.
        const std::vector<int> medidas = armado.columnasMedidas();
        std::vector<QVariant> fila(static_cast<size_t>(columnas_));
        qint64 n = 0;
        if (medidas.empty()) {
            // Every row is one band of fixed height: counting them is enough.
            // Without the order: counting needs none, and an order would make the engine
            // visit every row instead of counting the index's entries.
            db::Statement cuenta = base.prepare(sql(QStringLiteral("count(*)"), false, false));
            cuenta.bindAll(consulta_.valores);
            // Example: 25000 rows add 25000 empty rows, with progress calls at the 10000th and
            // 20000th.
            const qint64 total = cuenta.next() ? qint64(cuenta.number(0)) : 0;
            for (; n < total; ++n) {
                armado.agrego(fila);
                if (avance && (n + 1) % (kFilasPorAvance * 20) == 0 &&
                    !avance(armado.paginasHechas()))
                    return false;
            }
        } else {
            QStringList columnas;
            const auto planas = ColumnasPlanas(*plantilla_);
            for (int k : medidas)
                columnas << db::quoteIdentifier(planas[size_t(k)]->campo);
            db::Statement consulta = base.prepare(sql(columnas.join(QStringLiteral(", ")), false));
            consulta.bindAll(consulta_.valores);
            while (consulta.next()) {
                for (size_t i = 0; i < medidas.size(); ++i)
                    fila[size_t(medidas[i])] = consulta.value(int(i));
                armado.agrego(fila);
                ++n;
                if (avance && n % kFilasPorAvance == 0 && !avance(armado.paginasHechas()))
                    return false;
            }
        }
        armado.termino();
        // The number of rows counted; filas() reports it.
        filas_ = n;
    } catch (const db::DbError& e) {
        fallo(e.message());
        return false;
    }
    paginado_ = true;
    // This last call's result is ignored, because the count is already complete.
    if (avance)
        avance(armado.paginasHechas());
    return true;
}

// If no count has finished, this counts now, without progress. If that count fails, the result is
// the pages known so far. If another thread is counting, this waits on contando_ and then finds
// the pages counted.
int PaginasListado::paginas()
{
    if (!paginado_)
        pagino({});
    return paginasConocidas();
}

// Works while a count is still running, for any page already recorded. The total page count is
// passed to the layout only once counting is finished, and 0 before. Reading stops as soon as the
// layout reports terminado(), so about one page of rows is read.
Pagina PaginasListado::pagina(int indice)
{
    if (indice < 0 || indice >= paginasConocidas())
        return {};
    const InicioPagina ini = inicio(indice);
    Pagina out;
    ArmadoListado armado(*plantilla_, valores_);
    armado.setPaginas(paginado_ ? paginasConocidas() : 0);
    armado.setSalida([&out](int, Pagina&& pg) { out = std::move(pg); });
    armado.empiezoEn(indice, ini, indice);
    try {
        // Only a page that begins among the rows reads any. A page in any other phase is laid out
        // from its recorded state alone.
        if (ini.fase == InicioPagina::Fase::Filas) {
            db::Statement consulta = conexion_->prepare(sql(QStringLiteral("*"), true));
            std::vector<QVariant> valores = consulta_.valores;
            // The row offset goes last, to match the SQL's final "?". Example: a page that begins
            // after 1500 rows reads with OFFSET 1500.
            valores.push_back(ini.fila);
            consulta.bindAll(valores);
            std::vector<int> todas(static_cast<size_t>(columnas_));
            for (int k = 0; k < columnas_; ++k)
                todas[size_t(k)] = k;
            // SELECT * may order columns differently from the template, so each template column k
            // is read from idx[k].
            const std::vector<int> idx = indices(consulta, todas);
            std::vector<QVariant> fila(static_cast<size_t>(columnas_));
            while (!armado.terminado() && consulta.next()) {
                for (size_t i = 0; i < idx.size(); ++i)
                    fila[i] = consulta.value(idx[i]);
                armado.agrego(fila);
            }
        }
        // Closes the layout when the rows ran out before the page was complete, as on the last
        // page.
        if (!armado.terminado())
            armado.termino();
    } catch (const db::DbError& e) {
        fallo(e.message());
        return {};
    }
    return out;
}

// Counts first, through paginas(), so every page can be given the total; a failed count returns
// false. Once cada returns false, later pages are dropped, reading stops and termino is skipped.
bool PaginasListado::recorro(const std::function<bool(int, Pagina&&)>& cada)
{
    const int total = paginas();
    if (!paginado_)
        return false;
    bool sigue = true;
    ArmadoListado armado(*plantilla_, valores_);
    armado.setPaginas(total);
    armado.setSalida([&](int indice, Pagina&& pg) {
        if (sigue)
            sigue = cada(indice, std::move(pg));
    });
    try {
        db::Statement consulta = conexion_->prepare(sql(QStringLiteral("*"), false));
        consulta.bindAll(consulta_.valores);
        std::vector<int> todas(static_cast<size_t>(columnas_));
        for (int k = 0; k < columnas_; ++k)
            todas[size_t(k)] = k;
        const std::vector<int> idx = indices(consulta, todas);
        std::vector<QVariant> fila(static_cast<size_t>(columnas_));
        while (sigue && consulta.next()) {
            for (size_t i = 0; i < idx.size(); ++i)
                fila[i] = consulta.value(idx[i]);
            armado.agrego(fila);
        }
        if (sigue)
            armado.termino();
    } catch (const db::DbError& e) {
        fallo(e.message());
        return false;
    }
    return sigue;
}

}  // namespace quelnor::reportes
