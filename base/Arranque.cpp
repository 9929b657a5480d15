/*
 * Runs the windowless start. It reads the database password, prepares Quelnor.MDB, takes the CUIT
 * from the command line, then reads the informant's name, internal number and address from
 * kavrel.mdb, filling a ContextoEjecucion step by step. Each step either adds to the context or
 * returns a ResultadoArranque whose Rechazo holds the box's title, text and icon. Database errors
 * are caught and turned into such refusals. LeoSuite looks up contribs by the line as received,
 * then looks up domicilio by the internal number found there.
 */
#include "base/Arranque.h"

#include "base/Rutinas.h"
#include "base/SalidasProtegidas.h"
#include "db/Apertura.h"
#include "db/Configuracion.h"
#include "db/Database.h"

#include <QDir>

namespace quelnor {

// Kept in the order of the SELECT that LeoSuite builds from it, which is also the order
// ArmoDomicilio joins the values in.
const char* const kColumnasDomicilio[12] = {"calle",   "nro",        "sector",    "torre",
                                            "piso",    "dtoOfLoc",   "manzana",   "barrio",
                                            "tipobarrio", "localidad", "partido", "codPostal"};

namespace {

QString conSeparador(const QString& carpeta)
{
    // Only '/' is checked; the program folder arrives from absolutePath, which uses forward
    // slashes, and CarpetaSuite later relies on this separator before "../".
    return carpeta.endsWith(u'/') ? carpeta : carpeta + u'/';
}

ResultadoArranque rechazo(const QString& titulo, const QString& texto,
                          IconoRechazo icono = IconoRechazo::Error)
{
    // A result without contexto, so aceptado() is false and only rechazo is meaningful to the
    // caller.
    ResultadoArranque r;
    r.rechazo = {titulo, texto, icono};
    return r;
}

// A failure of our own while reading the host suite's database.
ResultadoArranque rechazoSuite(const QString& texto) { return rechazo(kTituloSinLinea, texto); }

// What the host suite's database gives for the informant, or the reason it cannot.
struct DatosSuite {
    QString nombre;
    qint32 numero = 0;
    QString domicilio;
    std::optional<ResultadoArranque> rechazo;
};

DatosSuite LeoSuite(const QString& ruta, const QString& clave, const QString& linea,
                    const QString& cuitTexto)
{
    DatosSuite datos;
    // The path as the user should read it in every message below: cleaned, with native separators.
    const QString mostrada = QDir::toNativeSeparators(QDir::cleanPath(ruta));
    db::Database base;
    try {
        // Read-only, and with the same password that keys the program's own databases.
        base = db::Database::open(ruta, clave, db::Database::Mode::ReadOnly);
    } catch (const db::DbError& e) {
        // A missing suite database is taken to mean the program was not started from Ardomi, so
        // the message sends the user there.
        if (e.code() == db::DbError::kMissingFile) {
            datos.rechazo = rechazoSuite(
                QStringLiteral("No se encuentra la base de datos de la suite Ardomi (%1). "
                               "El ingreso al sistema se debe realizar por medio del módulo "
                               "Ardomi.")
                    .arg(mostrada));
        } else {
            datos.rechazo = rechazoSuite(
                QStringLiteral("No se puede leer la base de datos de la suite Ardomi (%1). %2")
                    .arg(mostrada, e.message()));
        }
        return datos;
    }

    try {
        // Both tables are checked first, so a missing one gets its own message instead of a
        // generic query failure.
        for (const char* tabla : {"contribs", "domicilio"}) {
            if (!base.hasTable(QString::fromLatin1(tabla))) {
                datos.rechazo = rechazoSuite(
                    QStringLiteral("La base de datos de la suite Ardomi (%1) no tiene la tabla "
                                   "%2.")
                        .arg(mostrada, QString::fromLatin1(tabla)));
                return datos;
            }
        }

        // The informant, by the command line exactly as received. The host suite's engine
        // compares texts ignoring trailing blanks, and so does this look-up.
        db::Statement contrib = base.prepare(QStringLiteral(
            "SELECT descrip, ncontrib FROM contribs WHERE rtrim(cuit) = rtrim(?) LIMIT 1"));
        contrib.bind(1, linea);
        // No matching CUIT: the box has no title and no icon and quotes the line exactly as typed.
        if (!contrib.next()) {
            datos.rechazo = rechazo(QString(), kMensajeSinContribuyente + linea,
                                    IconoRechazo::Ninguno);
            return datos;
        }
        // When both are NULL, the message names the missing name.
        if (contrib.isNull(0) || contrib.isNull(1)) {
            datos.rechazo = rechazoSuite(
                QStringLiteral("Los datos del contribuyente %1 en la base de datos de la suite "
                               "Ardomi están incompletos: falta su %2.")
                    .arg(linea, contrib.isNull(0) ? QStringLiteral("nombre")
                                                  : QStringLiteral("número interno")));
            return datos;
        }
        datos.nombre = contrib.text(0);
        datos.numero = qint32(contrib.value(1).toLongLong());
        // The contribs statement is replaced by an empty one before the domicilio query is
        // prepared.
        contrib = {};

        QStringList columnas;
        for (const char* c : kColumnasDomicilio)
            columnas << QString::fromLatin1(c);
        db::Statement domicilio = base.prepare(
            QStringLiteral("SELECT %1 FROM domicilio WHERE ncontrib = ? LIMIT 1")
                .arg(columnas.join(QStringLiteral(", "))));
        // The address is found by the internal number just read, not by the CUIT.
        domicilio.bind(1, datos.numero);
        if (!domicilio.next()) {
            // Unlike the contribs miss, this message shows the CUIT formatted from its digits, so
            // a line "20123456789" appears as "20-12345678-9".
            datos.rechazo = rechazo(QString(), kMensajeSinContribuyente + FormatoCuit(cuitTexto),
                                    IconoRechazo::Ninguno);
            return datos;
        }
        std::vector<QVariant> valores;
        for (int i = 0; i < 12; ++i)
            valores.push_back(domicilio.value(i));
        datos.domicilio = ArmoDomicilio(valores);
    } catch (const db::DbError& e) {
        datos.rechazo = rechazoSuite(
            QStringLiteral("No se pudieron leer los datos del contribuyente en la base de datos "
                           "de la suite Ardomi (%1). %2")
                .arg(mostrada, e.message()));
    }
    return datos;
}

}  // namespace

QString LineaComandos(const QStringList& argumentosPrograma)
{
    // For example, the arguments {"20-12345678-9"} give that text unchanged, and {"a", "b"} give
    // "a b".
    return argumentosPrograma.join(u' ');
}

std::optional<QString> CuitDeLinea(const QString& linea)
{
    QString cuit = linea;
    // Example: "20-12345678-9" has 13 characters with dashes at indexes 2 and 11, giving "20" +
    // "12345678" + "9". A line "20123456789" fails the test and is kept whole.
    if (linea.size() >= 12 && linea.at(2) == u'-' && linea.at(11) == u'-')
        cuit = linea.mid(0, 2) + linea.mid(3, 8) + linea.mid(12, 1);
    // The CUIT keys every declaration and is written in the presentation file with 11
    // digits: a number of any other length is no CUIT.
    if (cuit.size() != 11 || !EsNumerico(cuit))
        return std::nullopt;
    return cuit;
}

QString ArmoDomicilio(const std::vector<QVariant>& columnas)
{
    QString domicilio;
    // Example: the columns "Mitre", NULL, "1000" give "Mitre  1000": the NULL adds nothing, but
    // its blank stays.
    for (std::size_t i = 0; i < columnas.size(); ++i) {
        const QVariant& v = columnas[i];
        if (!v.isNull())
            domicilio += v.toString();
        // A blank follows each column except the last, whether or not the column was NULL.
        if (i + 1 < columnas.size())
            domicilio += u' ';
    }
    return domicilio;
}

QString CarpetaSistemaOperativo()
{
#ifdef Q_OS_WIN
    // If SystemRoot is unset, the usual Windows folder is used instead.
    QString carpeta = qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows"));
    carpeta = carpeta.toLower();
    // Trailing blanks are dropped before the separator test, so "C:\WINDOWS " ends as
    // "c:\windows\".
    while (carpeta.endsWith(u' '))
        carpeta.chop(1);
    return carpeta.endsWith(u'\\') ? carpeta : carpeta + u'\\';
#else
    return QStringLiteral("/usr/");
#endif
}

ResultadoArranque Arranco(const ParametrosArranque& parametros)
{
    ContextoEjecucion ctx;
    // A relative folder is resolved against the working directory and then given a trailing '/'.
    ctx.CarpetaPrograma = conSeparador(QDir(parametros.carpetaPrograma).absolutePath());

    // The password keys every database; without it nothing can be opened or made.
    QString errorClave;
    const std::optional<QString> clave = db::LeoClaveBaseDatos(ctx.CarpetaPrograma, &errorClave);
    // The text LeoClaveBaseDatos wrote into errorClave becomes the refusal, under the error title.
    if (!clave)
        return rechazoSuite(errorClave);
    ctx.ClaveBaseDatos = *clave;

    // Quelnor.MDB is made when missing and its stored queries rebuilt, before the command
    // line is looked at.
    ResultadoArranque resultado;
    try {
        // The rebuild notice goes only into resultado, which is returned only when every later
        // step succeeds.
        db::PreparoBaseLocal(ctx.CarpetaPrograma, ctx.ClaveBaseDatos, &resultado.aviso);
    } catch (const db::DbError& e) {
        // The database in use, a damaged database and any other creation failure each get their
        // own message.
        if (e.code() == db::kEnUso)
            return rechazo(db::kTituloEnUso, db::kMensajeEnUso);
        if (e.code() == db::DbError::kDamaged)
            return rechazoSuite(e.message());
        return rechazoSuite(QStringLiteral("No se pudo crear la base de datos %1. %2")
                                .arg(QDir::toNativeSeparators(db::RutaLocal(ctx.CarpetaPrograma)),
                                     e.message()));
    }

    const QString& linea = parametros.lineaComandos;
    // An empty line is refused with the error title and the instruction to enter through Ardomi.
    if (linea.isEmpty())
        return rechazo(kTituloSinLinea, kMensajeSinLinea);

    // The suite folder is the program folder's parent, written relatively; this depends on
    // CarpetaPrograma ending in '/'.
    ctx.CarpetaSuite = ctx.CarpetaPrograma + QStringLiteral("../");
    // No output of this run may replace the program's or the suite's own files.
    ProtejoCarpetas(ctx.CarpetaPrograma, ctx.CarpetaSuite);

    const std::optional<QString> cuit = CuitDeLinea(linea);
    // The refusal quotes the line, then repeats the instruction to enter through Ardomi.
    if (!cuit) {
        return rechazo(kTituloSinLinea,
                       QStringLiteral("La línea de comandos \"%1\" no contiene una C.U.I.T. "
                                      "válida (11 dígitos, con o sin guiones). ")
                               .arg(linea) +
                           kMensajeSinLinea);
    }
    ctx.CuitTexto = *cuit;
    // An 11-digit number is below 2^53, so the double holds the CUIT exactly.
    ctx.CuitContribuyente = cuit->toDouble();

    // The suite database is read with the command line as received, for the lookup, and with the
    // CUIT digits, for the address-miss message.
    const DatosSuite suite = LeoSuite(ctx.CarpetaSuite + QString::fromLatin1(kArchivoKavrel),
                                      ctx.ClaveBaseDatos, linea, ctx.CuitTexto);
    if (suite.rechazo)
        return *suite.rechazo;
    ctx.NombreContribuyente = suite.nombre;
    ctx.NroContribuyente = suite.numero;
    ctx.DomicilioContribuyente = suite.domicilio;

    ctx.CarpetaWindows = CarpetaSistemaOperativo();
    ctx.SecuenciaActiva = QStringLiteral("00");

    // contexto is set only here, so only a start that passed every step is accepted.
    resultado.contexto = std::move(ctx);
    return resultado;
}

}  // namespace quelnor
