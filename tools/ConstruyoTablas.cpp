#include "tools/ConstruyoTablas.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "db/Database.h"
#include "tools/BaseTemporal.h"
#include "tools/LectorTsv.h"

namespace quelnor::tools {

namespace {

using Tipo = ColumnaTsv::Tipo;

// One code table read from tablas/: its table name, which is the file name without its last
// suffix, the file path used in messages, and the parsed rows.
struct Tabla {
    QString nombre;
    QString archivo;
    std::vector<FilaTsv> filas;
};

const std::vector<ColumnaTsv>& columnasCodigos() {
    static const std::vector<ColumnaTsv> columnas = {
        {QStringLiteral("Codigo"), Tipo::Texto, 0, true},
        {QStringLiteral("Descripcion"), Tipo::Texto, kLargoDescripcionCodigo, false},
    };
    return columnas;
}

// The layout's columns with the SQL type each is created with. The text widths are kept
// in the declared type: the program copies this structure into its own database and
// enforces them there.
struct ColumnaDisenio {
    ColumnaTsv columna;
    const char* tipoSql;
};

// The order of this list ties together its three uses. The TSV columns read by LeoTsv, the CREATE
// TABLE column list and the INSERT column list all come from it, so bindAll's positional values
// land in the right columns. Reordering or adding an entry changes all three together.
const std::vector<ColumnaDisenio>& columnasDisenio() {
    static const std::vector<ColumnaDisenio> columnas = {
        {{QStringLiteral("Tipo"), Tipo::Texto, 2, false}, "TEXT(2)"},
        {{QStringLiteral("Orden"), Tipo::Doble, 0, false}, "DOUBLE"},
        {{QStringLiteral("Descripcion"), Tipo::Texto, 75, false}, "TEXT(75)"},
        {{QStringLiteral("Desde"), Tipo::Entero, 0, false}, "INTEGER"},
        {{QStringLiteral("Hasta"), Tipo::Entero, 0, false}, "INTEGER"},
        {{QStringLiteral("TipoDatos"), Tipo::Texto, 50, false}, "TEXT(50)"},
        {{QStringLiteral("Longitud"), Tipo::Texto, 50, false}, "TEXT(50)"},
        {{QStringLiteral("Formato"), Tipo::Texto, 100, false}, "TEXT(100)"},
    };
    return columnas;
}

std::vector<ColumnaTsv> columnasTsv(const std::vector<ColumnaDisenio>& columnas) {
    std::vector<ColumnaTsv> tsv;
    for (const ColumnaDisenio& c : columnas)
        tsv.push_back(c.columna);
    return tsv;
}

// Reads every code table of the folder, in name order.
bool leoTablas(const QString& carpeta, std::vector<Tabla>* tablas, QString* error) {
    const QDir dir(carpeta);
    if (!dir.exists()) {
        *error = QStringLiteral("No existe la carpeta de tablas %1.")
                     .arg(QDir::toNativeSeparators(carpeta));
        return false;
    }
    // QDir::Name sorts the files, so tables are checked and created in a fixed order; only regular
    // files matching *.tsv are taken.
    const QFileInfoList archivos =
        dir.entryInfoList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    if (archivos.isEmpty()) {
        *error = QStringLiteral("La carpeta %1 no contiene ninguna tabla (*.tsv).")
                     .arg(QDir::toNativeSeparators(carpeta));
        return false;
    }
    // Anchored at the very end: a plain "$" would also match before a final line feed.
    static const QRegularExpression identificador(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_]*")));
    // The set starts with the layout table's name, so a source such as
    // tablas/disenioimportacion.tsv is refused instead of clashing with the table creoTablaDisenio
    // makes later.
    QSet<QString> nombres{QString::fromLatin1(kTablaDisenio).toLower()};
    for (const QFileInfo& info : archivos) {
        // completeBaseName drops only the last suffix: tblPais.tsv gives tblPais, while
        // tbl.Pais.tsv gives tbl.Pais, which the identifier check then refuses.
        Tabla tabla{info.completeBaseName(), info.filePath(), {}};
        const QString ruta = QDir::toNativeSeparators(tabla.archivo);
        if (!identificador.match(tabla.nombre).hasMatch()) {
            *error = QStringLiteral(
                         "%1: el nombre del archivo no sirve como nombre de tabla (sólo "
                         "letras, dígitos y _, empezando por una letra).")
                         .arg(ruta);
            return false;
        }
        // Table names are compared ignoring letter case by the engine.
        if (nombres.contains(tabla.nombre.toLower())) {
            *error = QStringLiteral("%1: ya hay otra tabla llamada %2.").arg(ruta, tabla.nombre);
            return false;
        }
        nombres.insert(tabla.nombre.toLower());
        if (!LeoTsv(tabla.archivo, columnasCodigos(), &tabla.filas, error))
            return false;
        tablas->push_back(std::move(tabla));
    }
    return true;
}

void creoTablaCodigos(db::Database& base, const Tabla& tabla) {
    // Code table names come from file names and are quoted; the layout table's name is a constant
    // and goes into its SQL bare.
    const QString nombre = db::quoteIdentifier(tabla.nombre);
    base.exec(QStringLiteral("CREATE TABLE %1 (Codigo TEXT NOT NULL, Descripcion TEXT, "
                             "CONSTRAINT PrimaryKey PRIMARY KEY (Codigo))")
                  .arg(nombre));
    db::Statement insert = base.prepare(
        QStringLiteral("INSERT INTO %1 (Codigo, Descripcion) VALUES (?, ?)").arg(nombre));
    for (const FilaTsv& fila : tabla.filas) {
        // The single prepared statement is reset before each row so it can be bound and run again;
        // bindAll binds Codigo then Descripcion, the order of columnasCodigos.
        insert.reset();
        insert.bindAll(fila.valores).exec();
    }
}

void creoTablaDisenio(db::Database& base, const std::vector<FilaTsv>& filas) {
    QStringList definiciones, nombres, marcas;
    for (const ColumnaDisenio& c : columnasDisenio()) {
        definiciones << c.columna.nombre + QLatin1Char(' ') + QLatin1String(c.tipoSql);
        nombres << c.columna.nombre;
        marcas << QStringLiteral("?");
    }
    const QString tabla = QString::fromLatin1(kTablaDisenio);
    base.exec(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(tabla, definiciones.join(QStringLiteral(", "))));
    db::Statement insert = base.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabla, nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
    for (const FilaTsv& fila : filas) {
        insert.reset();
        insert.bindAll(fila.valores).exec();
    }
}

}  // namespace

bool ConstruyoTablas(const QString& carpetaDatos, const QString& destino, const QString& clave,
                     QString* error) {
    QString motivo;
    // The helpers always write into motivo; falla copies it out only when the caller passed a
    // pointer, since error defaults to nullptr.
    auto falla = [&] {
        if (error)
            *error = motivo;
        return false;
    };

    // Every source is read and checked before the database is made, so a malformed file
    // costs no database work and names its own line.
    std::vector<Tabla> tablas;
    if (!leoTablas(QDir(carpetaDatos).filePath(QString::fromLatin1(kCarpetaTablas)), &tablas,
                   &motivo))
        return falla();
    std::vector<FilaTsv> disenio;
    if (!LeoTsv(QDir(carpetaDatos).filePath(QString::fromLatin1(kArchivoDisenio)),
                columnasTsv(columnasDisenio()), &disenio, &motivo))
        return falla();

    try {
        // tx is declared after nueva, so on an exception it is destroyed first and nueva's
        // destructor then deletes the temporary file, leaving destino as it was. commit must come
        // before confirmar, which closes the database before renaming.
        BaseTemporal nueva(destino, clave);
        db::Transaction tx(nueva.base());
        for (const Tabla& tabla : tablas)
            creoTablaCodigos(nueva.base(), tabla);
        creoTablaDisenio(nueva.base(), disenio);
        tx.commit();
        nueva.confirmar();
    } catch (const db::DbError& e) {
        motivo = QStringLiteral("No se pudo construir %1. %2")
                     .arg(QDir::toNativeSeparators(destino), e.message());
        return falla();
    }
    return true;
}

}  // namespace quelnor::tools
