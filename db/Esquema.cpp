/*
 * Describes the program's own database schema and builds it. A fixed list of table definitions is
 * turned into CREATE TABLE text; GeneraMDB writes a new file from it under a temporary name and
 * moves it into place only when it is complete. The other builders add views, indexes, delivery
 * tables, the error table and the version row to an open database. Each builder can run again on a
 * file that already has its objects: it creates only what is missing, or drops and recreates it.
 */
#include "db/Esquema.h"
#include "db/ClaveNif.h"
#include "db/EsquemaPresentaciones.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quelnor::db {

namespace {

// Column factories: Double takes size 8 and by default a zero default, Long takes size 4, and Text
// takes the size given as its maximum length. Only Double can have a default zero.
ColumnDef dbl(const char* name, bool defaultZero = true)
{
    return {QString::fromLatin1(name), ColumnKind::Double, 8, defaultZero};
}
ColumnDef lng(const char* name) { return {QString::fromLatin1(name), ColumnKind::Long, 4, false}; }
ColumnDef txt(const char* name, int size)
{
    return {QString::fromLatin1(name), ColumnKind::Text, size, false};
}

// Only Cabecera has a primary key (CUIT, Periodo); the record tables get their (CUIT, Periodo)
// indexes from ArmoIndices instead.
std::vector<TableDef> makeTables()
{
    std::vector<TableDef> t;
    t.push_back({QStringLiteral("Cabecera"),
                 {dbl("CUIT"), dbl("Periodo"), txt("Secuencia", 2), txt("FechaGeneracion", 8),
                  txt("SinMovimientos", 1)},
                 {QStringLiteral("CUIT"), QStringLiteral("Periodo")}});
    t.push_back({QStringLiteral("R2_Sujetos"),
                 {dbl("CUIT"), dbl("Periodo"), dbl("TipoPersona"), txt("NIF", 20),
                  txt("ApynRsoc", 30), txt("TipoDoc_Ent", 2), txt("NroDoc_Descripcion", 30),
                  txt("PaisExpidio", 3), txt("Nacionalidad", 3), txt("PaisResidencia", 3),
                  txt("EstadoProvincia", 30), txt("CiudadLocalidad", 30), txt("Direccion", 50),
                  txt("LugarNacimiento_Constitucion", 3), txt("FechaNacimiento_Constitucion", 8),
                  txt("ResidenciaTributaria", 3), txt("CDI", 11), dbl("CUITRepresentante"),
                  txt("ApynRepresentante", 30)},
                 {}});
    t.push_back({QStringLiteral("R3_Retribuciones"),
                 {dbl("CUIT"), dbl("Periodo"), txt("NIF", 20), txt("TipoRetribucion", 3),
                  txt("FechaPago", 8), dbl("MontoPesos"), txt("TipoMoneda", 3),
                  dbl("MontoMonedaOriginal"), dbl("ImpuestoRetenido"), txt("PaisDestino", 3),
                  txt("DenominacionEntidad", 30), txt("TipoCuenta", 30), txt("NumeroCuenta", 30)},
                 {}});
    t.push_back({QStringLiteral("R4_Colocaciones"),
                 {dbl("CUIT"), dbl("Periodo"), txt("NIF", 20), txt("TipoInversion", 2),
                  txt("DescripcionTenencia", 2), txt("DetalleOtrosActivos", 25),
                  txt("ClaveIdentificacionInversion", 30), dbl("ValorFinal"), dbl("ValorRenta"),
                  dbl("ValorDividendos"), dbl("ValorOtrasRentas")},
                 {}});
    // Orden is the only Double created without a default zero.
    t.push_back({QStringLiteral("tmpImportacion"),
                 {dbl("Orden", false), txt("Descripcion", 75), lng("Desde"), lng("Hasta"),
                  txt("TipoDatos", 50), txt("Longitud", 50), txt("Formato", 100)},
                 {}});
    t.push_back({QStringLiteral("verDB_EXE"), {txt("version", 7)}, {}});
    return t;
}

// The stored queries turn yyyymmdd dates into dd/mm/yyyy and 11-digit keys into the
// dashed form, for the listing templates. They read the record tables themselves, with the
// declaration's columns (CUIT, Periodo) and the row's place (Fila) for the listing's
// condition and order: a listing copies nothing.
QString dashed(const QString& digits)
{
    // Builds an SQL expression, not a value: the 11 digits become 2, 8 and 1 digits joined by
    // dashes, so 20123456789 reads 20-12345678-9.
    return QStringLiteral("substr(%1, 1, 2) || '-' || substr(%1, 3, 8) || '-' || substr(%1, 11, 1)")
        .arg(digits);
}
QString slashedDate(const QString& column)
{
    // The last two characters are the day, characters 5 and 6 the month and the first four the
    // year: 20240315 reads 15/03/2024.
    return QStringLiteral("substr(%1, -2, 2) || '/' || substr(%1, 5, 2) || '/' || substr(%1, 1, 4)")
        .arg(column);
}

QString consultaSql(int i)
{
    switch (i) {
    case 0:
        // The CDI is trimmed, padded on the left with zeros and cut to its last 11 characters, so
        // 123 reads 00-00000012-3; a blank CDI stays empty. A representative's CUIT at its default
        // 0 reads 00-00000000-0.
        return QStringLiteral(
                   "SELECT rowid AS Fila, CUIT, Periodo, TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, NroDoc_Descripcion, PaisExpidio, "
                   "Nacionalidad, LugarNacimiento_Constitucion, %1 AS Fec1, PaisResidencia, "
                   "EstadoProvincia, CiudadLocalidad, Direccion, ResidenciaTributaria, "
                   "CASE WHEN trim(CDI) = '' THEN '' ELSE %2 END AS Clave, %3 AS CuitR, "
                   "ApynRepresentante FROM R2_Sujetos")
            .arg(slashedDate(QStringLiteral("FechaNacimiento_Constitucion")),
                 dashed(QStringLiteral("substr('00000000000' || trim(CDI), -11, 11)")),
                 dashed(QStringLiteral("printf('%011d', CAST(CUITRepresentante AS INTEGER))")));
    case 1:
        return QStringLiteral(
                   "SELECT rowid AS Fila, CUIT, Periodo, TipoRetribucion, NIF, MontoPesos, TipoMoneda, MontoMonedaOriginal, "
                   "ImpuestoRetenido, %1 AS Fec1, PaisDestino, DenominacionEntidad, TipoCuenta, "
                   "NumeroCuenta FROM R3_Retribuciones")
            .arg(slashedDate(QStringLiteral("FechaPago")));
    default:
        return QStringLiteral(
            "SELECT rowid AS Fila, CUIT, Periodo, TipoInversion, NIF, DescripcionTenencia, DetalleOtrosActivos, "
            "ClaveIdentificacionInversion, ValorFinal, ValorRenta, ValorDividendos, "
            "ValorOtrasRentas FROM R4_Colocaciones");
    }
}

}  // namespace

// The view names, in the same order as the cases of consultaSql.
const char* const kConsultas[3] = {"ConsultaSujetos", "ConsultaRetribuciones",
                                   "ConsultaColocaciones"};

// Built on first use and kept for the rest of the run.
const std::vector<TableDef>& TablasLocales()
{
    static const std::vector<TableDef> tables = makeTables();
    return tables;
}

// Names compare ignoring letter case; an unknown name throws DbError with kMissingFile.
const TableDef& TablaLocal(const QString& name)
{
    for (const TableDef& t : TablasLocales()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    }
    throw DbError(DbError::kMissingFile, QStringLiteral("Tabla desconocida: %1").arg(name));
}

QString DefinicionColumna(const ColumnDef& c)
{
    const QString name = quoteIdentifier(c.name);
    switch (c.kind) {
    case ColumnKind::Double:
        return name + (c.defaultZero ? QStringLiteral(" DOUBLE DEFAULT 0") : QStringLiteral(" DOUBLE"));
    case ColumnKind::Long:
        return name + QStringLiteral(" INTEGER");
    case ColumnKind::Text:
        // Every text column defaults to the empty text and refuses a value longer than its size:
        // txt("Secuencia", 2) refuses three characters.
        return QStringLiteral("%1 TEXT(%2) DEFAULT '' CHECK (length(%1) <= %2)").arg(name).arg(c.size);
    }
    // A kind outside the three gets the bare name, with no type.
    return name;
}

QString CreateTableSql(const TableDef& table)
{
    QStringList parts;
    for (const ColumnDef& c : table.columns) {
        QString def = DefinicionColumna(c);
        // Key columns also get NOT NULL: Cabecera's CUIT reads DOUBLE DEFAULT 0 NOT NULL, followed
        // at the end by CONSTRAINT PrimaryKey PRIMARY KEY (CUIT, Periodo).
        if (table.primaryKey.contains(c.name))
            def += QStringLiteral(" NOT NULL");
        parts << def;
    }
    if (!table.primaryKey.isEmpty()) {
        QStringList keys;
        for (const QString& k : table.primaryKey)
            keys << quoteIdentifier(k);
        parts << QStringLiteral("CONSTRAINT PrimaryKey PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quoteIdentifier(table.name), parts.join(QStringLiteral(", ")));
}

void GeneraMDB(const QString& path, const QString& password)
{
    // Built under the name with .nueva appended, so the final path never shows a half-made
    // database.
    const QString partial = path + QStringLiteral(".nueva");
    QFile::remove(partial);  // left by an interrupted creation
    // Any DbError removes the partial file and is thrown again with the same code, now naming the
    // final path.
    try {
        Database db = Database::create(partial, password);
        Transaction tx(db);
        for (const TableDef& t : TablasLocales())
            db.exec(CreateTableSql(t));
        tx.commit();
        // Runs after the commit because ArmoIndices opens its own transaction.
        ArmoIndices(db);
        db.close();
    } catch (const DbError& e) {
        QFile::remove(partial);
        throw DbError(e.code(), QStringLiteral("No se pudo crear la base de datos %1. %2")
                                    .arg(QDir::toNativeSeparators(path), e.message()));
    }
    // Qt's rename does not replace an existing file, so an existing database at path ends here
    // with kAlreadyExists.
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw DbError(DbError::kAlreadyExists,
                      QStringLiteral("No se pudo crear la base de datos %1.")
                          .arg(QDir::toNativeSeparators(path)));
    }
}

void ArmoConsultas(Database& db)
{
    // One transaction: the views, the index changes and the dropped work tables all land or none
    // does. Views are always dropped and recreated, so they take the current text of consultaSql.
    Transaction tx(db);
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(kConsultas[i]);
        db.exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(name));
        db.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(name, consultaSql(i)));
    }
    // The listings' order, served by an index so that a page is found without sorting the
    // declaration's rows: the NIF's place in an order (OrdenNifSql: in capitals, without the
    // blanks at its ends), then the row's place. The index is computed with the engine's own
    // functions, which every program that opens the file computes the same way: an index on a
    // function only this program defines goes wrong as soon as another program (the stock
    // shell) writes a row. Earlier versions built these indexes with the program's own
    // upper() (IxListado…), then with the NIF's leading blanks counting (IxNif…): they are
    // dropped and made again under new names once.
    for (const char* vieja : {"IxListadoSujetos", "IxListadoRetribuciones", "IxListadoColocaciones",
                              "IxNifSujetos", "IxNifRetribuciones", "IxNifColocaciones"})
        db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QString::fromLatin1(vieja)));
    // The record tables get their NIF order index only here, not in GeneraMDB.
    const QString orden = OrdenNifSql(u"NIF");
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IxOrdenNifSujetos ON R2_Sujetos "
                           "(CUIT, Periodo, TipoPersona, %1)")
                .arg(orden));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IxOrdenNifRetribuciones ON "
                           "R3_Retribuciones (CUIT, Periodo, %1)")
                .arg(orden));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IxOrdenNifColocaciones ON "
                           "R4_Colocaciones (CUIT, Periodo, %1)")
                .arg(orden));
    // Work tables earlier versions copied each listing into and left behind.
    for (const char* vieja : {"tmpR2_Sujetos", "tmpR3_Retribuciones", "tmpR4_Colocaciones"})
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromLatin1(vieja)));
    tx.commit();
}

const char* const kTablasRegistros[3] = {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"};

void ArmoIndices(Database& db)
{
    Transaction tx(db);
    for (const char* tabla : kTablasRegistros) {
        const QString nombre = QString::fromLatin1(tabla);
        // Named after its table, as in R2_Sujetos_Declaracion; IF NOT EXISTS lets it run on a file
        // that already has them.
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (CUIT, Periodo)")
                    .arg(quoteIdentifier(nombre + QStringLiteral("_Declaracion")),
                         quoteIdentifier(nombre)));
    }
    tx.commit();
}

void ArmoPresentaciones(Database& db)
{
    // Not in a transaction: each statement skips what already exists, so running it again changes
    // nothing. Id is an INTEGER PRIMARY KEY, the engine's row id.
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Presentaciones ("
        "Id INTEGER PRIMARY KEY, CUIT DOUBLE NOT NULL, Periodo DOUBLE NOT NULL, "
        "Secuencia TEXT(2) NOT NULL, FechaHora TEXT(19) NOT NULL, "
        "NroVerificador TEXT(60) NOT NULL, Archivo TEXT(255) NOT NULL, "
        "Tamanio INTEGER NOT NULL, Sha256 TEXT(64) NOT NULL, "
        "Sujetos INTEGER NOT NULL, Retribuciones INTEGER NOT NULL, "
        "Colocaciones INTEGER NOT NULL, ConMovimientos INTEGER NOT NULL, "
        "MontoPesos INTEGER NOT NULL, ImpuestoRetenido INTEGER NOT NULL, "
        "ValorFinal INTEGER NOT NULL, ValorRenta INTEGER NOT NULL, "
        "ValorDividendos INTEGER NOT NULL, ValorOtrasRentas INTEGER NOT NULL, "
        "Contenido BLOB NOT NULL, Entregada INTEGER)"));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IxPresentaciones ON Presentaciones "
                           "(CUIT, Periodo, Secuencia)"));
    // A table just created here already has Entregada; the call adds it only to a table made
    // before that column existed.
    ActualizoPresentaciones(db);
}

void ActualizoPresentaciones(Database& db)
{
    // A file without the table is left as it is, with no error.
    if (!db.hasTable(QStringLiteral("Presentaciones")))
        return;
    // A plain column with no default: the rows filed before it existed keep NULL, which says
    // "not known" rather than "not delivered".
    if (!db.columnNames(QStringLiteral("Presentaciones"))
             .contains(QStringLiteral("Entregada"), Qt::CaseInsensitive))
        db.exec(QStringLiteral("ALTER TABLE Presentaciones ADD COLUMN Entregada INTEGER"));
}

void ArmoPartesPresentaciones(Database& db)
{
    // One row per piece of a filing, with the pieces ordered by Orden; the key refuses the same
    // Orden twice for an Id.
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS PresentacionesPartes ("
        "IdPresentacion INTEGER NOT NULL, Orden INTEGER NOT NULL, Datos BLOB NOT NULL, "
        "PRIMARY KEY (IdPresentacion, Orden))"));
    // A version deleted (by any program: the trigger uses the engine's own SQL only) takes its
    // pieces with it, so an Id used again never finds the pieces of another file.
    db.exec(QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS PresentacionesPartesBorradas AFTER DELETE ON "
        "Presentaciones BEGIN DELETE FROM PresentacionesPartes WHERE IdPresentacion = OLD.Id; "
        "END"));
}

void RenuevoErrores(Database& db)
{
    // The drop and the create share one transaction, so a failure keeps the previous error table;
    // on success the table is always empty.
    Transaction tx(db);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS TblErrores"));
    db.exec(CreateErroresSql());
    tx.commit();
}

QString CreateErroresSql()
{
    // No defaults: a column left out of an insert is NULL. Lengths are limited by CHECK, as in the
    // tables made from definitions.
    return QStringLiteral(
        "CREATE TABLE TblErrores (NREG_ERR DOUBLE, "
        "DESC_ERR TEXT(255) CHECK (length(DESC_ERR) <= 255), "
        "CAMPO_ERR TEXT(100) CHECK (length(CAMPO_ERR) <= 100), "
        "DESDE_ERR INTEGER, HASTA_ERR INTEGER, "
        "VALOR_ERR TEXT(300) CHECK (length(VALOR_ERR) <= 300), "
        "EVID_ERR TEXT(500) CHECK (length(EVID_ERR) <= 500), "
        "NOTA_ERR INTEGER)");
}

void setVersion(Database& db, const QString& version)
{
    // Delete and insert commit together, so after a commit the table holds exactly one version
    // row.
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM verDB_EXE"));
    db.exec(QStringLiteral("INSERT INTO verDB_EXE (version) VALUES (?)"), {version});
    tx.commit();
}

QString VersionRegistro(int major, int minor, int revision)
{
    // Zero-padded parts with no separators: 1, 2, 3 give 0102003, the seven characters of
    // verDB_EXE.version. The widths are minimums, so a major above 99 makes the text longer and
    // the CHECK refuses it.
    return QStringLiteral("%1%2%3")
        .arg(major, 2, 10, QLatin1Char('0'))
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 3, 10, QLatin1Char('0'));
}

QString VersionPrograma(int major, int minor, int revision)
{
    // The same padding with dots: 1, 2, 3 give 01.02.003.
    return QStringLiteral("%1.%2.%3")
        .arg(major, 2, 10, QLatin1Char('0'))
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 3, 10, QLatin1Char('0'));
}

}  // namespace quelnor::db
