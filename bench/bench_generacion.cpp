// The generation benchmark's helper (bench/generate.sh runs it):
//
//   bench_generacion datos CARPETA_PROGRAMA N
//       makes Quelnor.MDB in the program folder (replacing one there) with the demo
//       informant's declaration of February 2015, with movements: N subjects, N retributions
//       and N placements, one of each per subject, their texts filled to realistic widths.
//   bench_generacion generar CARPETA_PROGRAMA
//       generates that declaration as the batch command's order `generar` does: the start
//       sequence for the demo informant, the checks, the presentation file; prints the
//       presentation file's path.
//
// The database password is the program folder's (Quelnor.ini or QUELNOR_CLAVE_BD).

#include "base/Arranque.h"
#include "db/Apertura.h"
#include "db/Configuracion.h"
#include "generation/core/FlujoGeneracion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace quelnor;

namespace {

// The demo informant's CUIT is bound as a double wherever a CUIT column takes a placeholder.
// generar passes the same digits with dashes as its command line.
const double kCuit = 30712345671.0;
// This is the period as text. datos binds the same period as the number 201502.0, so the two must
// change together.
const char* const kPeriodo = "201502";

int datos(const QString& programa, qint64 n, const QString& clave)
{
    // Removing the file first makes PreparoBaseLocal start from nothing, so a repeated run does
    // not add rows to an earlier database. A missing file only makes remove return false.
    QFile::remove(db::RutaLocal(programa));
    db::PreparoBaseLocal(programa, clave);
    db::Bases b = db::AbroBases(programa, clave);
    db::Database& d = b.local;
    // One transaction covers the header row and all 3·N inserts, and it is committed once after
    // the loop.
    db::Transaction tx(d);
    // This is the header row of the declaration, with sequence '00' and 'N' in SinMovimientos, as
    // the rows below are its movements.
    d.exec(QStringLiteral("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, "
                          "SinMovimientos) VALUES (?, ?, '00', '00000000', 'N')"),
           {kCuit, 201502.0});
    // The three statements are prepared once and re-bound for each subject. Only the per-subject
    // columns are placeholders; every other column is a literal shared by all rows.
    db::Statement r2 = d.prepare(QStringLiteral(
        "INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, "
        "NroDoc_Descripcion, PaisExpidio, Nacionalidad, PaisResidencia, EstadoProvincia, "
        "CiudadLocalidad, Direccion, LugarNacimiento_Constitucion, FechaNacimiento_Constitucion, "
        "ResidenciaTributaria, CDI, CUITRepresentante, ApynRepresentante) VALUES "
        "(?, ?, ?, ?, ?, '01', ?, '840', '840', '840', 'California', 'Los Angeles', ?, '840', "
        "'19750614', '840', '12345678901', 20123456786, 'Representante Legal S.A.')"));
    db::Statement r3 = d.prepare(QStringLiteral(
        "INSERT INTO R3_Retribuciones (CUIT, Periodo, NIF, TipoRetribucion, FechaPago, "
        "MontoPesos, TipoMoneda, MontoMonedaOriginal, ImpuestoRetenido, PaisDestino, "
        "DenominacionEntidad, TipoCuenta, NumeroCuenta) VALUES (?, ?, ?, '010', '20150215', ?, "
        "'USD', ?, ?, '840', 'Bank of America N.A.', 'Checking account', ?)"));
    db::Statement r4 = d.prepare(QStringLiteral(
        "INSERT INTO R4_Colocaciones (CUIT, Periodo, NIF, TipoInversion, DescripcionTenencia, "
        "DetalleOtrosActivos, ClaveIdentificacionInversion, ValorFinal, ValorRenta, "
        "ValorDividendos, ValorOtrasRentas) VALUES (?, ?, ?, '01', '02', 'Acciones ordinarias', "
        "?, ?, 12.5, 0, 3.75)"));
    // Subject i gets a NIF of US- followed by i padded to 12 digits: i = 42 gives US-000000000042.
    // The same NIF links the subject's R2, R3 and R4 rows.
    for (qint64 i = 0; i < n; ++i) {
        const QString nif = QStringLiteral("US-%1").arg(i, 12, 10, QLatin1Char('0'));
        // The statement is reset before it is bound again and run for the next subject.
        r2.reset();
        // TipoPersona alternates between 1 and 2 with the parity of i. The document is P plus i
        // padded to 9 digits (P000000042), and the street number wraps at 10000.
        r2.bindAll({kCuit, 201502.0, double(1 + i % 2), nif,
                    QStringLiteral("Sujeto No Residente %1").arg(i),
                    QStringLiteral("P%1").arg(i, 9, 10, QLatin1Char('0')),
                    QStringLiteral("%1 Wilshire Boulevard, Suite 300").arg(i % 10000)});
        r2.exec();
        r3.reset();
        // MontoPesos counts up from 1000 in hundredths and wraps every 100000 subjects: i = 12345
        // gives 1000 + 123.45 = 1123.45. The account number is 0001 followed by i padded to 16
        // digits.
        r3.bindAll({kCuit, 201502.0, nif, 1000.0 + double(i % 100000) / 100.0, 250.5, 12.34,
                    QStringLiteral("0001%1").arg(i, 16, 10, QLatin1Char('0'))});
        r3.exec();
        r4.reset();
        // The investment key is US plus i padded to 10 digits (US0000000042). ValorFinal grows by
        // one per subject, starting at 50000.
        r4.bindAll({kCuit, 201502.0, nif, QStringLiteral("US%1").arg(i, 10, 10, QLatin1Char('0')),
                    50000.0 + double(i)});
        r4.exec();
    }
    tx.commit();
    return 0;
}

// Runs the batch order generar in-process. It starts up with the demo CUIT as the command line,
// activates the period, then generates with a default request.
int generar(const QString& programa)
{
    ParametrosArranque p;
    p.carpetaPrograma = programa;
    p.lineaComandos = QStringLiteral("30-71234567-1");
    // Arranco builds the execution context from the program folder. A rejection prints
    // rechazo.texto and exits with code 2, the same code used for usage errors and database
    // errors.
    ResultadoArranque a = Arranco(p);
    if (!a.aceptado()) {
        std::fprintf(stderr, "%s\n", qPrintable(a.rechazo.texto));
        return 2;
    }
    ContextoEjecucion& ctx = *a.contexto;
    db::Bases b = db::AbroBases(ctx.CarpetaPrograma, ctx.ClaveBaseDatos);
    // ActivoDeclaracion returns an error text when the period cannot be made active. An empty
    // result means the declaration can go on to generation.
    if (auto e = generacion::ActivoDeclaracion(ctx, b.local, QString::fromLatin1(kPeriodo))) {
        std::fprintf(stderr, "%s\n", qPrintable(*e));
        return 2;
    }
    generacion::PedidoGeneracion pedido;
    const generacion::ResultadoGeneracion r = generacion::GeneroDeclaracion(ctx, b.local, pedido);
    // Any state other than Generada exits with 1, which keeps a failed check apart from a setup
    // failure (2). The error is printed first, then the findings, one per line.
    if (r.estado != generacion::ResultadoGeneracion::Estado::Generada) {
        std::fprintf(stderr, "%s%s\n", qPrintable(r.error), qPrintable(r.hallazgos.join(u'\n')));
        return 1;
    }
    // This is the only output on stdout: the presentation file's path, written with the platform's
    // native separators.
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(r.archivoPresentacion)));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The program name is dropped, so args[0] is the order and args[1] the program folder.
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "uso: bench_generacion datos CARPETA_PROGRAMA N | generar CARPETA_PROGRAMA\n");
        return 2;
    }
    // The folder is made absolute so that every later call gets the same folder whatever the
    // working directory.
    const QString programa = QDir(args[1]).absolutePath();
    QString error;
    // The password is read before either order runs, so both orders exit with code 2 when it
    // cannot be obtained.
    const std::optional<QString> clave = db::LeoClaveBaseDatos(programa, &error);
    if (!clave) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    // A database error from either order prints its message and exits with 2. No other exception
    // type is caught here.
    try {
        // datos needs exactly three arguments. A non-numeric N converts to 0, so only the header
        // row is written.
        if (args[0] == QStringLiteral("datos") && args.size() == 3)
            return datos(programa, args[2].toLongLong(), *clave);
        if (args[0] == QStringLiteral("generar"))
            return generar(programa);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
    // This is reached for an unknown order, and for datos with the wrong number of arguments.
    std::fprintf(stderr, "orden desconocida\n");
    return 2;
}
