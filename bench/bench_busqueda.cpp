// The search and sort benchmark of the entry screens' grids, through the real subjects grid
// pieces (the query model, the search box and its counts) on the offscreen platform:
//
//   bench_busqueda datos CARPETA_PROGRAMA N
//       makes Quelnor.MDB in the program folder (replacing one there) with the demo
//       informant's declaration of February 2015 holding N subjects, their names drawn from
//       Spanish surnames and first names (some with accents) so a search finds many or few.
//   bench_busqueda medir CARPETA_PROGRAMA
//       opens the grid as the subjects screen does and times the search index made ahead
//       (parts made between events until it is whole, as the screen does while the user has
//       not typed), then, one after another, the search texts of a user typing (each as one
//       keystroke answered: the grid read again, its first rows fetched, the rows found
//       counted), a search that finds nothing, a sort by name each way and by NIF with the
//       current record found again wherever the order puts it, and the whole count; prints
//       each time, the current record's row, and the process's peak memory.
//
// The database password is the program folder's (Quelnor.ini or QUELNOR_CLAVE_BD). Nothing
// here asserts: the figures are read by a person.

#include "db/Apertura.h"
#include "db/Configuracion.h"
#include "db/InsercionMasiva.h"
#include "entry/core/FrmCgaSujetosDatos.h"
#include "entry/ui/BuscadorGrilla.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

using namespace quelnor;

namespace {

const double kCuit = 30712345671.0;

int datos(const QString& programa, qint64 n, const QString& clave)
{
    const char* apellidos[] = {"PÉREZ",  "GÓMEZ",   "RODRÍGUEZ", "FERNÁNDEZ", "LÓPEZ",   "MARTÍNEZ",
                               "SMITH",  "JOHNSON", "MÜLLER",    "ROSSI",     "DUBOIS",  "SILVA",
                               "GARCÍA", "NÚÑEZ",   "IBÁÑEZ",    "O'BRIEN",   "KOWALSKI"};
    const char* nombres[] = {"JOSÉ", "ANA",    "LUIS",  "MARÍA", "JOHN",  "ÁNGEL", "PETER",
                             "INÉS", "JÜRGEN", "CHLOÉ", "MARCO", "SOFÍA", "RAÚL"};
    QFile::remove(db::RutaLocal(programa));
    db::PreparoBaseLocal(programa, clave);
    db::Bases b = db::AbroBases(programa, clave);
    db::Database& d = b.local;
    db::Transaction tx(d);
    d.exec(QStringLiteral("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, "
                          "SinMovimientos) VALUES (?, ?, '00', '00000000', 'N')"),
           {kCuit, 201502.0});
    db::InsercionMasiva r2(
        d, QStringLiteral(
               "INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, "
               "NroDoc_Descripcion, PaisExpidio, Nacionalidad, PaisResidencia, EstadoProvincia, "
               "CiudadLocalidad, Direccion, LugarNacimiento_Constitucion, "
               "FechaNacimiento_Constitucion, "
               "ResidenciaTributaria, CDI, CUITRepresentante, ApynRepresentante) VALUES "
               "(?, ?, 1, ?, ?, '01', ?, '840', '840', '840', 'CALIFORNIA', 'LOS ANGELES', "
               "'SUNSET BOULEVARD 1200 PISO 3', '840', '19750614', '840', '0', 0, '')"));
    quint64 semilla = 88172645463325252ull;
    auto azar = [&semilla] {
        semilla ^= semilla << 13;
        semilla ^= semilla >> 7;
        semilla ^= semilla << 17;
        return semilla;
    };
    for (qint64 i = 0; i < n; ++i) {
        const QString nif =
            QStringLiteral("US-%1").arg(azar() % 1000000000000ull, 12, 10, QLatin1Char('0'));
        const QString nombre = QString::fromUtf8(apellidos[azar() % std::size(apellidos)]) + u' ' +
                               QString::fromUtf8(apellidos[azar() % std::size(apellidos)]) + u' ' +
                               QString::fromUtf8(nombres[azar() % std::size(nombres)]);
        r2.Numero(1, kCuit);
        r2.Numero(2, 201502.0);
        r2.Texto(3, nif);
        r2.Texto(4, nombre.left(30));
        r2.Texto(5, QStringLiteral("P%1").arg(i));
        r2.Ejecuto();
    }
    tx.commit();
    std::printf("%lld sujetos en %s\n", static_cast<long long>(n),
                qPrintable(db::RutaLocal(programa)));
    return 0;
}

// Processor time used by the process so far, in seconds: unlike the wall clock, it does not
// grow with the other work of a shared machine.
double Cpu()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

long PicoKiB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

int medir(const QString& programa, const QString& clave)
{
    db::Database base = db::Database::open(db::RutaLocal(programa), clave);
    ContextoEjecucion ctx;
    ctx.CuitContribuyente = kCuit;
    ctx.PeriodoActivo = QStringLiteral("201502");

    QTableView grilla;
    QElapsedTimer reloj;
    reloj.start();
    auto* modelo = new ModeloConsulta(base, registros::Consulta(sujetos::PartesGrilla(), {}),
                                      ctx.ParametrosDeclaracion(), &grilla);
    modelo->setFormato(sujetos::kFormatoGrilla);
    grilla.setModel(modelo);
    BuscadorGrilla buscador(
        base, &grilla, modelo, sujetos::PartesGrilla(),
        [&ctx] { return ctx.ParametrosDeclaracion(); }, u'.', nullptr);
    buscador.Refresco();
    std::printf("%-44s %8.3f s  %s\n", "apertura de la grilla y cuenta total",
                double(reloj.nsecsElapsed()) / 1e9, qPrintable(buscador.lblRegistros->text()));
    {
        reloj.restart();
        const double cpu = Cpu();
        while (!buscador.IndiceListo())
            QCoreApplication::processEvents();
        std::printf("%-44s %8.3f s (cpu %6.3f s)\n", "índice de búsqueda hecho de antemano",
                    double(reloj.nsecsElapsed()) / 1e9, Cpu() - cpu);
    }
    grilla.selectionModel()->setCurrentIndex(
        modelo->index(3, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    auto tecla = [&](const QString& texto) {
        reloj.restart();
        const double cpu = Cpu();
        buscador.txtBuscar->setText(texto);
        buscador.AplicoYa();
        std::printf("%-44s %8.3f s (cpu %6.3f s)  %s\n",
                    qPrintable(QStringLiteral("tecla: \"%1\"").arg(texto)),
                    double(reloj.nsecsElapsed()) / 1e9, Cpu() - cpu,
                    qPrintable(buscador.lblRegistros->text()));
    };
    for (const char* texto : {"p", "pe", "per", "pere", "perez", "perez jo", "perez jose",
                              "núñez ángel", "us-0000", "no-existe-en-ninguno", ""})
        tecla(QString::fromUtf8(texto));

    auto orden = [&](const char* que, int columna) {
        reloj.restart();
        const double cpu = Cpu();
        QHeaderView* h = grilla.horizontalHeader();
        Q_EMIT h->sectionClicked(columna);
        std::printf("%-44s %8.3f s (cpu %6.3f s)  primera fila: %s; actual en la fila %d\n",
                    que, double(reloj.nsecsElapsed()) / 1e9, Cpu() - cpu,
                    qPrintable(modelo->index(0, 2).data().toString()),
                    grilla.currentIndex().row());
    };
    grilla.setEnabled(true);
    orden("orden por nombre, ascendente", 2);
    orden("orden por nombre, descendente", 2);
    orden("orden por NIF", 1);
    tecla(QStringLiteral("gomez"));
    orden("orden por NIF, buscando \"gomez\"", 1);
    std::printf("filas leídas por la grilla: %d\n", modelo->rowCount());
    std::printf("memoria pico del proceso: %ld MiB\n", PicoKiB() / 1024);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "uso: bench_busqueda datos CARPETA_PROGRAMA N | medir "
                     "CARPETA_PROGRAMA\n");
        return 2;
    }
    const QString programa = args[1];
    QString error;
    const std::optional<QString> clave = db::LeoClaveBaseDatos(programa, &error);
    if (!clave) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    try {
        if (args[0] == QStringLiteral("datos") && args.size() == 3)
            return datos(programa, args[2].toLongLong(), *clave);
        if (args[0] == QStringLiteral("medir"))
            return medir(programa, *clave);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::fprintf(stderr, "orden desconocida\n");
    return 2;
}
