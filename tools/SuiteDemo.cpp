/*
 * Creates the demonstration suite: two databases in the given folder, opened with the given key.
 * One holds taxpayers and their addresses; the other holds the exception and foreign CUIT lists.
 * Each is built in a BaseTemporal and filled inside its own transaction. Both are confirmed only
 * after both have been filled, so a DbError from either leaves neither confirmed and turns into
 * the returned message.
 */
#include "tools/SuiteDemo.h"

#include <QDir>
#include <QVariant>
#include <vector>

#include "db/Database.h"
#include "tools/BaseTemporal.h"

namespace quelnor::tools {

namespace {

struct Contrib {
    QString cuit;
    QString descrip;
    int ncontrib;
};

// A domicilio row; an invalid QVariant is a NULL column.
struct Domicilio {
    int ncontrib;
    QVariant calle, nro, sector, torre, piso, dtoOfLoc, manzana, barrio, tipobarrio, localidad,
        partido, codPostal;
};

QVariant texto(const char* utf8) {
    return QString::fromUtf8(utf8);
}
const QVariant nulo;

// The Demo and SoloCalle taxpayers each appear under two CUIT constants sharing one name and
// number; the SinDomicilio taxpayer has a single row.
std::vector<Contrib> contribs() {
    return {
        {kCuitDemo, kNombreDemo, kNroContribDemo},
        {kCuitDemoDigitos, kNombreDemo, kNroContribDemo},
        {kCuitSoloCalle, kNombreSoloCalle, kNroContribSoloCalle},
        {kCuitSoloCalleDigitos, kNombreSoloCalle, kNroContribSoloCalle},
        {kCuitSinDomicilio, kNombreSinDomicilio, kNroContribSinDomicilio},
    };
}

// Addresses exist only for the Demo and SoloCalle numbers, so the SinDomicilio taxpayer has none.
// The second row fills only street, number and postal code and leaves the rest NULL.
std::vector<Domicilio> domicilios() {
    return {
        {kNroContribDemo, texto("Av. Córdoba"), texto("1234"), nulo, nulo, texto("5"), texto("B"),
         nulo, texto("San Nicolás"), nulo, texto("Ciudad Autónoma de Buenos Aires"),
         texto("Comuna 1"), texto("C1054AAB")},
        {kNroContribSoloCalle, texto("Güemes"), texto("2870"), nulo, nulo, nulo, nulo, nulo, nulo,
         nulo, nulo, nulo, texto("B7600GDN")},
    };
}

void creoKavrel(db::Database& base) {
    db::Transaction tx(base);
    base.exec(QStringLiteral("CREATE TABLE contribs (cuit TEXT, descrip TEXT, ncontrib INTEGER)"));
    base.exec(QStringLiteral(
        "CREATE TABLE domicilio (ncontrib INTEGER, calle TEXT, nro TEXT, sector TEXT, torre TEXT, "
        "piso TEXT, dtoOfLoc TEXT, manzana TEXT, barrio TEXT, tipobarrio TEXT, localidad TEXT, "
        "partido TEXT, codPostal TEXT)"));

    db::Statement contrib = base.prepare(
        QStringLiteral("INSERT INTO contribs (cuit, descrip, ncontrib) VALUES (?, ?, ?)"));
    for (const Contrib& c : contribs()) {
        // Reset before each rebinding so one prepared statement serves every row.
        contrib.reset();
        contrib.bindAll({c.cuit, c.descrip, c.ncontrib}).exec();
    }
    db::Statement domicilio = base.prepare(QStringLiteral(
        "INSERT INTO domicilio (ncontrib, calle, nro, sector, torre, piso, dtoOfLoc, manzana, "
        "barrio, tipobarrio, localidad, partido, codPostal) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const Domicilio& d : domicilios()) {
        domicilio.reset();
        domicilio
            .bindAll({d.ncontrib, d.calle, d.nro, d.sector, d.torre, d.piso, d.dtoOfLoc, d.manzana,
                      d.barrio, d.tipobarrio, d.localidad, d.partido, d.codPostal})
            .exec();
    }
    // If any exec throws, this commit is never reached and the exception leaves with the
    // transaction uncommitted.
    tx.commit();
}

void creoSistema(db::Database& base) {
    db::Transaction tx(base);
    base.exec(QStringLiteral("CREATE TABLE CUITS (Nro DOUBLE)"));
    base.exec(QStringLiteral("CREATE TABLE CUITEXTR (cuitExt DOUBLE)"));
    // The columns are DOUBLE, so each qint64 goes through double(); any integer below 2^53
    // converts exactly.
    for (const qint64 cuit : kCuitsExcepcion)
        base.exec(QStringLiteral("INSERT INTO CUITS (Nro) VALUES (?)"), {double(cuit)});
    for (const qint64 cuit : kCuitsExterior)
        base.exec(QStringLiteral("INSERT INTO CUITEXTR (cuitExt) VALUES (?)"), {double(cuit)});
    tx.commit();
}

}  // namespace

bool CreoSuiteDemo(const QString& carpetaSuite, const QString& clave, QString* error) {
    const QDir suite(carpetaSuite);
    try {
        BaseTemporal kavrel(suite.filePath(QString::fromLatin1(kArchivoKavrel)), clave);
        BaseTemporal sistema(suite.filePath(QString::fromLatin1(kArchivoSistema)), clave);
        creoKavrel(kavrel.base());
        creoSistema(sistema.base());
        // Confirmation comes only after both databases were filled, so a failure while building
        // the second leaves the first unconfirmed too.
        kavrel.confirmar();
        sistema.confirmar();
    } catch (const db::DbError& e) {
        // error may be null; the function still returns false.
        if (error) {
            *error = QStringLiteral("No se pudo crear la suite de demostración en %1. %2")
                         .arg(QDir::toNativeSeparators(carpetaSuite), e.message());
        }
        return false;
    }
    return true;
}

}  // namespace quelnor::tools
