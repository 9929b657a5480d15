/*
 * Lists the code tables of a database, builds each one's grid and export query, and turns grid
 * rows into a paged character print or a Windows-1252 text file. Printing runs in three steps:
 * ArmoLineas packs the rows into numbered lines, GraboListado stores them in tmpListado, and
 * LeoListado reads them back in order for PaginasTabla to lay out. The export runs ConsultaTabla's
 * query and passes the statement to TextoExportacion, then writes the bytes through a QSaveFile.
 * Only the work table tmpListado is shared, between the store and read steps.
 */
#include "reports/core/TablasSistema.h"

#include "base/ArchivoPrivado.h"
#include "base/FallaArchivo.h"
#include "base/Rutinas.h"
#include "base/Windows1252.h"

#include <QDir>
#include <QSaveFile>

namespace quelnor::reportes {

namespace {

// Shown table names (compared in capitals) whose codes have two digits.
const QStringList& tablasDosDigitos()
{
    static const QStringList t{QStringLiteral("OTRASBONIFICACIONES_DEBITOS"), QStringLiteral("PROVINCIAS"),
                               QStringLiteral("TIPOINVERSION_CUENTA"), QStringLiteral("DESCRIPCION_TENENCIA"),
                               QStringLiteral("DOCUMENTOS"), QStringLiteral("TIPOENTIDAD")};
    return t;
}

// Shown table names whose codes have a single digit.
const QStringList& tablasUnDigito()
{
    static const QStringList t{QStringLiteral("SITUACION_IVA"), QStringLiteral("LIBRE"),
                               QStringLiteral("TIPOPERSONA")};
    return t;
}

// Minimum width three, zero-filled: 7 gives "007". A number of 1000 or more keeps all its digits.
QString tresDigitos(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

}  // namespace

// The table name is tested in capitals, but mid(3) keeps the stored case, so tblPais gives
// mostrada "Pais" and real "tblPais".
std::vector<TablaCodigos> TablasDeCodigos(db::Database& baseTablas)
{
    std::vector<TablaCodigos> out;
    for (const QString& nombre : baseTablas.tableNames()) {
        const QString mayus = nombre.toUpper();
        if (!mayus.startsWith(QLatin1String("TBL")) || mayus == QLatin1String("TBLCATASTRAL") ||
            mayus == QLatin1String("TBLCODCATASTRAL"))
            continue;
        out.push_back({nombre.mid(3), nombre});
    }
    return out;
}

// The test ignores letter case, and any name in neither list gets 3 digits.
int AnchoCodigo(const QString& mostrada)
{
    const QString n = mostrada.toUpper();
    if (tablasDosDigitos().contains(n))
        return 2;
    if (tablasUnDigito().contains(n))
        return 1;
    return 3;
}

// With width 2 the format is '%02d', so a stored " 7" reads as "07". "USD" has a letter, so it
// fails the all-digits test and is returned as stored.
QString ConsultaTabla(const TablaCodigos& tabla)
{
    // A code made of digits is zero-filled to the table's width; any other stays as stored
    // (currencies are letters). Codes order as numbers, then as texts.
    const QString formato = QStringLiteral("'%0") + QString::number(AnchoCodigo(tabla.mostrada)) +
                            QStringLiteral("d'");
    return QStringLiteral(
               "SELECT CASE WHEN trim(Codigo) GLOB '[0-9]*' AND NOT trim(Codigo) GLOB '*[^0-9]*' "
               "THEN printf(") +
           formato +
           QStringLiteral(", CAST(trim(Codigo) AS INTEGER)) ELSE Codigo END AS Cdgo, "
                          "mayusculas(Descripcion) AS Deno FROM ") +
           db::quoteIdentifier(tabla.real) +
           QStringLiteral(" ORDER BY CASE WHEN trim(Codigo) GLOB '[0-9]*' THEN "
                          "CAST(trim(Codigo) AS INTEGER) END, Codigo");
}

// Every table but CAMPANIA_AGRICOLA gets the description column, whose title is followed by 150
// blanks.
QString EncabezadoGrilla(const QString& mostrada)
{
    if (mostrada.toUpper() == QLatin1String("CAMPANIA_AGRICOLA"))
        return QStringLiteral(" |^Código ");
    return QStringLiteral(" |^Código            |<Descripción ") + QString(150, u' ');
}

// Each row gets its 1-based number from tresDigitos. Pieces are only paired with titles while both
// lists last, so a row may hold extra cells or fewer cells than there are titles.
std::vector<LineaListado> ArmoLineas(const QStringList& titulos, const std::vector<QStringList>& filas)
{
    std::vector<LineaListado> out;
    for (size_t r = 0; r < filas.size(); ++r) {
        const QString numero = tresDigitos(int(r) + 1);
        auto guardo = [&](const QString& linea) {
            // Detalle holds 255 characters: a longer piece goes on as many lines as it needs.
            for (qsizetype i = 0; i < linea.size(); i += kLargoDetalle)
                out.push_back({numero, linea.mid(i, kLargoDetalle)});
        };
        QString linea;
        const QStringList& celdas = filas[r];
        for (qsizetype c = 0; c < celdas.size() && c < titulos.size(); ++c) {
            const QString pieza = titulos[c].trimmed().toUpper() + QStringLiteral(": ") +
                                  celdas[c].trimmed().toUpper() + QString(5, u' ');
            // A piece goes on the current line only if the line stays within 200 characters.
            // Otherwise the line is saved and the piece starts the next one. A single piece over
            // 200 characters gets a line of its own, which guardo then splits into 255-character
            // chunks.
            if (linea.size() + pieza.size() <= kLargoLinea) {
                linea += pieza;
            } else {
                if (!linea.isEmpty())
                    guardo(linea);
                linea = pieza;
            }
        }
        // A row with no cells stores nothing, so its number never appears in tmpListado.
        if (!linea.isEmpty())
            guardo(linea);
    }
    return out;
}

void GraboListado(db::Database& baseLocal, const std::vector<LineaListado>& lineas)
{
    db::Transaction tx(baseLocal);
    // The table is dropped and made again, so an earlier print's lines are gone. The commit comes
    // only after every insert has run.
    baseLocal.exec(QStringLiteral("DROP TABLE IF EXISTS tmpListado"));
    baseLocal.exec(QStringLiteral("CREATE TABLE tmpListado (Linea TEXT(3), Detalle TEXT(255))"));
    db::Statement st =
        baseLocal.prepare(QStringLiteral("INSERT INTO tmpListado (Linea, Detalle) VALUES (?, ?)"));
    for (const LineaListado& l : lineas) {
        // One prepared statement serves every row: it is bound, run and reset each time.
        st.bindAll({l.linea, l.detalle});
        st.exec();
        st.reset();
    }
    tx.commit();
}

std::vector<LineaListado> LeoListado(db::Database& baseLocal)
{
    std::vector<LineaListado> out;
    // Linea is cast to a number, so "010" sorts after "009". The rowid keeps the chunks of one row
    // in the order they were stored.
    db::Statement st = baseLocal.prepare(QStringLiteral(
        "SELECT Linea, Detalle FROM tmpListado ORDER BY CAST(Linea AS INTEGER), rowid"));
    while (st.next())
        out.push_back({st.text(0), st.text(1)});
    return out;
}

ImpresionCaracteres PaginasTabla(const std::vector<LineaListado>& lineas, const QString& tabla,
                                 const QString& tituloAplicacion, const QDate& fecha,
                                 QChar separadorMiles)
{
    ImpresionCaracteres imp;
    imp.titulo = QStringLiteral("Tablas del Sistema (%1)").arg(tabla.toUpper());
    const int derecha = kColumnasPagina - 15;
    int contador = 70;
    auto encabezado = [&] {
        imp.paginas.emplace_back();
        PaginaCaracteres& p = imp.paginas.back();
        const int numero = int(imp.paginas.size());
        // Left cells are derecha - 1 columns wide, so they end before the 15-column right cells
        // that start at derecha.
        p.celdas.push_back({0, 2, tituloAplicacion + QString(10, u' '), 8, true, derecha - 1, 1});
        p.celdas.push_back({derecha, 2, QStringLiteral("Página: ") + FormatoPagina(numero, separadorMiles),
                            8, true, 15, 1});
        p.celdas.push_back({0, 3,
                            QString(10, u' ') + QStringLiteral("Tablas del Sistema (") + tabla.toUpper() +
                                u')',
                            8, true, derecha - 1, 1});
        p.celdas.push_back({derecha, 3, fecha.toString(QStringLiteral("dd/MM/yyyy")), 8, true, 15, 1});
        p.reglas.push_back({4});
        contador = kPrimeraLineaTabla;
    };
    for (const LineaListado& l : lineas) {
        if (contador > kUltimaLineaTabla)
            encabezado();
        imp.paginas.back().celdas.push_back({0, contador, l.detalle + QString(10, u' '), 8, false, 0, 1});
        ++contador;
    }
    // With no lines at all, one page still prints carrying only its header.
    if (imp.paginas.empty())
        encabezado();
    return imp;
}

QByteArray TextoExportacion(db::Statement& consulta)
{
    const QString fin = QStringLiteral("\r\n");
    QStringList nombres;
    // The header line uses the query's column aliases in capitals, such as CDGO and DENO.
    for (int i = 0; i < consulta.columnCount(); ++i)
        nombres << consulta.columnName(i).trimmed().toUpper();
    QString texto = nombres.join(u';') + fin;
    while (consulta.next()) {
        // Only the first column is taken as it stands. Every later column is passed through
        // LimpioTexto, and a NULL there leaves an empty field between the separators.
        QString linea = consulta.text(0).trimmed().toUpper();
        for (int i = 1; i < consulta.columnCount(); ++i) {
            linea += u';';
            if (!consulta.isNull(i))
                linea += LimpioTexto(consulta.text(i).trimmed().toUpper());
        }
        texto += linea + fin;
    }
    return AWindows1252(texto);
}

bool ExportoTabla(db::Database& baseTablas, const TablaCodigos& tabla, const QString& carpeta,
                  QString* archivo, QString* error)
{
    const QString ruta = QDir(carpeta).filePath(tabla.mostrada + QStringLiteral(".txt"));
    // The path is handed back before any work starts, so the caller can name the file even when
    // the export fails.
    if (archivo)
        *archivo = ruta;
    QByteArray bytes;
    try {
        db::Statement consulta = baseTablas.prepare(ConsultaTabla(tabla));
        bytes = TextoExportacion(consulta);
    } catch (const db::DbError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit. On any failure
    // the earlier file is left untouched.
    QSaveFile f(ruta);
    const bool abierto = f.open(QIODevice::WriteOnly);
    if (abierto)
        HagoPrivado(f);
    if (!abierto || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("No se pudo escribir el archivo %1: %2")
                         .arg(QDir::toNativeSeparators(ruta), MotivoFallaArchivo(f, ruta, true));
        return false;
    }
    return true;
}

}  // namespace quelnor::reportes
