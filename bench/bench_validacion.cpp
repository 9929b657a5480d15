// The field rule engine as the import drives it: how many ValidoCampo calls per second a
// typical subject record (every field, import origin), a retribution record and a placement
// record take, and what writing the failures to the error list costs (as the import writes
// them: in capitals, with the record number), inside one transaction and without one.
//
//   bench_validacion [records]        (default 100000)

#include "base/ExcepcionesSistema.h"
#include "base/Reloj.h"
#include "db/Apertura.h"
#include "tools/ConstruyoTablas.h"
#include "tools/SuiteDemo.h"
#include "validation/ListaErrores.h"
#include "validation/MotorValidacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace quelnor;

namespace {

// One field as ValidoCampo receives it: the field code, its value, a related value that the rule
// checks against, and an amount.
struct Campo {
    int codigo;
    QString valor;
    QString relacionado;
    QString monto;
};
using Registro = std::vector<Campo>;

// Builds a QString from a UTF-8 literal, which keeps the record tables below short.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// Fields as the import cuts them (trailing blanks kept), in the import's order.
Registro SujetoFisico(int i)
{
    // The CDI changes with the parity of i and the representative every third record, so each
    // value goes through the rules. CuitRepresentante takes the CDI as its related value, and the
    // representative's name takes the representative's CUIT.
    const QString cdi = i % 2 ? s("27176543219") : s("00000000000");
    const QString representante = i % 3 ? s("20301234563") : s("00000000000");
    const QString nombreRl = i % 3 ? s("GOMEZ ANA                     ") : QString(30, u' ');
    return {
        {campo::TipoPersona, s("1"), {}, {}},
        {campo::NIF, QStringLiteral("NIF%1").arg(i, 17, 10, QChar(u'0')), {}, {}},
        {campo::ApellidoNombre, s("PEREZ JUAN CARLOS             "), {}, {}},
        {campo::TipoDocumento, s("01"), {}, {}},
        {campo::NumeroDocumento, QStringLiteral("AB%1").arg(i, 28, 10, QChar(u' ')), {}, {}},
        {campo::PaisExpidio, s("840"), {}, {}},
        {campo::Nacionalidad, s("724"), {}, {}},
        {campo::LugarNacimiento, s("076"), {}, {}},
        {campo::FechaNacimiento, s("19750412"), {}, {}},
        {campo::PaisResidencia, s("840"), {}, {}},
        {campo::EstadoProvincia, s("NEW YORK                      "), {}, {}},
        {campo::CiudadLocalidad, s("NEW YORK                      "), {}, {}},
        {campo::Direccion, s("5TH AVENUE 1234                                   "), {}, {}},
        {campo::ResidenciaTributaria, s("840"), {}, {}},
        {campo::CDI, cdi, {}, {}},
        {campo::CuitRepresentante, representante, cdi, {}},
        {campo::ApellidoNombreRepresentante, nombreRl, representante, {}},
    };
}

Registro SujetoJuridico(int i)
{
    // A subject with TipoPersona 2. The entity description takes the entity type 99 as its related
    // value, and the representative fields are the same for every i.
    return {
        {campo::TipoPersona, s("2"), {}, {}},
        {campo::NIF, QStringLiteral("EIN%1").arg(i, 17, 10, QChar(u'0')), {}, {}},
        {campo::Denominacion, s("ACME HOLDINGS INC             "), {}, {}},
        {campo::TipoEntidad, s("99"), {}, {}},
        {campo::DescripcionEntidad, s("LIMITED PARTNERSHIP           "), s("99"), {}},
        {campo::LugarConstitucion, s("840"), {}, {}},
        {campo::FechaConstitucion, s("19990101"), {}, {}},
        {campo::PaisResidencia, s("840"), {}, {}},
        {campo::EstadoProvincia, s("DELAWARE                      "), {}, {}},
        {campo::CiudadLocalidad, s("WILMINGTON                    "), {}, {}},
        {campo::Direccion, s("ORANGE STREET 1209                                "), {}, {}},
        {campo::ResidenciaTributaria, s("840"), {}, {}},
        {campo::CDI, s("00000000000"), {}, {}},
        {campo::CuitRepresentante, s("00000000000"), s("00000000000"), {}},
        {campo::ApellidoNombreRepresentante, QString(30, u' '), s("00000000000"), {}},
    };
}

Registro Retribucion(int i)
{
    // The pesos amount is 100000 + i mod 5000, padded to 15 digits: i = 7 gives 000000000100007.
    const QString pesos = QStringLiteral("%1").arg(100000 + i % 5000, 15, 10, QChar(u'0'));
    // Every fourth record is in PES, with the original amount equal to the pesos amount. The rest
    // are in USD with a fixed original amount. The original amount and the retained tax both take
    // the pesos amount as a related value.
    const bool enPesos = i % 4 == 0;
    // TipoRetribucion cycles from 001 to 025, and FechaPago from 20140201 to 20140209, all within
    // the active period 201402.
    return {
        {campo::NIF, QStringLiteral("NIF%1").arg(i, 17, 10, QChar(u'0')), {}, {}},
        {campo::TipoRetribucion, QStringLiteral("%1").arg(1 + i % 25, 3, 10, QChar(u'0')), {}, {}},
        {campo::FechaPago, QStringLiteral("201402%1").arg(1 + i % 9, 2, 10, QChar(u'0')), {}, {}},
        {campo::MontoPesos, pesos, {}, {}},
        {campo::TipoMoneda, enPesos ? s("PES") : s("USD"), {}, {}},
        {campo::MontoMonedaOriginal, enPesos ? pesos : s("000000000012345"),
         enPesos ? s("PES") : s("USD"), pesos},
        {campo::ImpuestoRetenido, s("000000000001000"), pesos, {}},
        {campo::DenominacionEntidad, s("BANK OF EXAMPLE               "), {}, {}},
        {campo::TipoCuenta, s("CHECKING                      "), {}, {}},
        {campo::NumeroCuenta, QStringLiteral("%1").arg(i, 30, 10, QChar(u' ')), {}, {}},
        {campo::PaisDestino, s("840"), {}, {}},
    };
}

Registro Colocacion(int i)
{
    // Every third record has investment type 04 with description 01; the rest have 02 with 00. The
    // description takes the type as its related value, and the other-assets detail takes the
    // description.
    const bool custodia = i % 3 == 0;
    const QString descripcion = custodia ? s("01") : s("00");
    return {
        {campo::NIF, QStringLiteral("NIF%1").arg(i, 17, 10, QChar(u'0')), {}, {}},
        {campo::TipoInversion, custodia ? s("04") : s("02"), {}, {}},
        {campo::DescripcionTenencia, descripcion, custodia ? s("04") : s("02"), {}},
        {campo::DetalleOtrosActivos, QString(25, u' '), descripcion, {}},
        {campo::ClaveInversion, QStringLiteral("CLAVE%1").arg(i, 25, 10, QChar(u' ')), {}, {}},
        {campo::ValorFinal, s("000000012345678"), {}, {}},
        {campo::ValorRenta, s("000000000001234"), {}, {}},
        {campo::ValorDividendos, s("000000000000000"), {}, {}},
        {campo::ValorOtrasRentas, s("000000000000000"), {}, {}},
    };
}

// The totals of one Mido run: calls to ValidoCampo, how many failed, and the elapsed milliseconds.
struct Resultado {
    qint64 llamadas = 0;
    qint64 fallas = 0;
    qint64 ms = 0;
};

// Runs `registros` records cycling through a pool built beforehand, so only the engine is
// timed.
Resultado Mido(MotorValidacion& motor, ListaErrores& errores, int registros,
               const std::function<Registro(int)>& arma)
{
    // The 1000 model records are built before the clock starts. Record n reuses model n % 1000, so
    // record 1500 repeats model 500.
    const int pool = 1000;
    std::vector<Registro> modelos;
    modelos.reserve(pool);
    for (int i = 0; i < pool; ++i)
        modelos.push_back(arma(i));
    Resultado r;
    QString mensaje;
    QElapsedTimer t;
    t.start();
    for (int n = 0; n < registros; ++n) {
        const Registro& registro = modelos[std::size_t(n % pool)];
        for (const Campo& c : registro) {
            // Each failure is written to the error list under its 1-based record number, with the
            // message upper-cased. The message variable is reused from call to call.
            if (!motor.ValidoCampo(c.codigo, c.valor, c.relacionado, c.monto,
                                   kOrigenImportacion, &mensaje)) {
                ++r.fallas;
                errores.GraboError(n + 1, mensaje.toUpper());
            }
            // Every call is counted, whether the field passed or failed.
            ++r.llamadas;
        }
    }
    // Floored at 1 ms so the rates in Informo never divide by zero.
    r.ms = std::max<qint64>(1, t.elapsed());
    return r;
}

void Informo(const char* nombre, int registros, const Resultado& r)
{
    // Both rates come from the same elapsed time. With 17 fields per subject record, 100000
    // records in 500 ms give 3400000 calls/s and 200000 records/s.
    std::printf("%-34s %8d registros %9lld llamadas %6lld ms  %10.0f llamadas/s  %9.0f registros/s"
                "  (%lld fallas)\n",
                nombre, registros, r.llamadas, r.ms, r.llamadas * 1000.0 / r.ms,
                registros * 1000.0 / r.ms, r.fallas);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi turns a non-numeric argument into 0, so no records are timed.
    const int registros = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QString clave = QStringLiteral("clave-de-banco");
    QTemporaryDir dir;
    // The program folder is a subfolder of the temporary directory. The demo suite and the system
    // exceptions use the temporary directory itself.
    const QString programa = QDir(dir.path()).filePath(QStringLiteral("Quelnor"));
    QDir().mkpath(programa);
    QString error;
    // The code tables are built from the data directory into the program's tables database, then
    // the demo suite is created. Either failure prints its message and exits with 1.
    if (!tools::ConstruyoTablas(QStringLiteral(QUELNOR_DATA_DIR), db::RutaTablas(programa), clave,
                                &error) ||
        !tools::CreoSuiteDemo(dir.path(), clave, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    db::PreparoBaseLocal(programa, clave);
    db::Bases bases = db::AbroBases(programa, clave);

    ContextoEjecucion contexto;
    contexto.CuitContribuyente = 30712345671.0;
    // The retribution dates fall in this period; the failing records below move FechaPago into
    // another month.
    contexto.PeriodoActivo = QStringLiteral("201402");
    contexto.SeparadorDecimal = u',';
    contexto.SeparadorMiles = u'.';
    ExcepcionesSistema excepciones(dir.path(), clave);
    // The engine validates against the tables database, the context, today's date and the system
    // exceptions. The error list writes to the local database.
    MotorValidacion motor(bases.tablas, contexto, Reloj::hoy(), &excepciones);
    ListaErrores errores(bases.local);

    // All runs share one engine and one error list, so rows written by earlier runs stay in
    // TblErrores.
    Informo("sujetos, persona física", registros, Mido(motor, errores, registros, SujetoFisico));
    Informo("sujetos, persona jurídica", registros,
            Mido(motor, errores, registros, SujetoJuridico));
    Informo("retribuciones", registros, Mido(motor, errores, registros, Retribucion));
    Informo("colocaciones", registros, Mido(motor, errores, registros, Colocacion));

    // Failing records: three fields fail in every retribution, so three rows per record.
    const auto fallida = [](int i) {
        // Indices 1, 2 and 10 are TipoRetribucion, FechaPago and PaisDestino in Retribucion's
        // field order. Reordering those fields changes which fields fail.
        Registro r = Retribucion(i);
        r[1].valor = s("998");       // no such kind
        r[2].valor = s("20140315");  // another month
        r[10].valor = s("999");      // no such country
        return r;
    };
    // A tenth of the record count, at least 1: 100000 gives 10000 failing records and so 30000
    // error rows.
    const int conErrores = std::max(1, registros / 10);
    Resultado r;
    {
        // All the error rows of this run go into one transaction, committed once at the end.
        db::Transaction tx(bases.local);
        r = Mido(motor, errores, conErrores, fallida);
        tx.commit();
    }
    Informo("retribuciones con 3 errores (tx)", conErrores, r);
    // The run without a transaction is capped at 200 records.
    const int sinTx = std::min(conErrores, 200);
    Informo("retribuciones con 3 errores (sin tx)", sinTx,
            Mido(motor, errores, sinTx, fallida));
    // This counts every error row written in the run, from both failing runs and any earlier
    // failures.
    std::printf("filas en TblErrores: %lld\n", errores.Cantidad());
    return 0;
}
