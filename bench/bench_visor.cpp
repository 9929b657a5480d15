// The file viewer on a large file: the time until the screen shows the file's first lines,
// the time until every line is indexed, the time to read back 10 000 random rows as the grid
// paints them, and the process's peak memory. Run by bench/visor.sh.
//
//   bench_visor CARPETA_PROGRAMA ARCHIVO

#include "comun/FrmVisor.h"
#include "db/Apertura.h"
#include "db/Configuracion.h"
#include "verification/core/ModeloArchivo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTableView>

#include <cstdio>

using namespace quelnor;

namespace {

// Reads the peak resident memory in KiB from the VmHWM line of /proc/self/status. It returns 0
// when that cannot be read, so the printed figure is then 0 MiB.
long PicoKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n')) {
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The variable is set before QApplication is built, because the platform plugin is chosen at
    // that point. The viewer then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "uso: bench_visor CARPETA_PROGRAMA ARCHIVO\n");
        return 2;
    }
    const QString programa = args[0];
    QString error;
    const std::optional<QString> clave = db::LeoClaveBaseDatos(programa, &error);
    if (!clave) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    try {
        // The local database is created only when it is absent; otherwise the existing one is
        // reused.
        if (!QFile::exists(db::RutaLocal(programa)))
            db::PreparoBaseLocal(programa, *clave);
        db::Bases b = db::AbroBases(programa, *clave);
        // The session points at the databases in b, which is declared before sesion and frm and so
        // outlives both.
        Sesion sesion;
        sesion.contexto.CarpetaPrograma = programa;
        sesion.BaseLocal = &b.local;
        sesion.BaseTablas = &b.tablas;
        std::printf("memoria antes de abrir: %ld MiB\n", PicoKiB() / 1024);

        FrmVisor frm(sesion);
        frm.show();
        QElapsedTimer reloj;
        reloj.start();
        frm.AbroArchivo(args[1]);
        // One pass of the event loop lets the viewer show its first lines. rowCount then reports
        // only the lines indexed so far.
        QCoreApplication::processEvents();
        const qint64 primeras = reloj.elapsed();
        verificacion::ModeloArchivo* m = frm.modelo();
        std::printf("primeras líneas en pantalla: %lld ms (%d líneas indexadas)\n",
                    static_cast<long long>(primeras), m->rowCount());
        // IndexoTodo indexes the rest of the file before it returns. The clock was not restarted,
        // so the time printed next includes the first phase.
        frm.IndexoTodo();
        const qint64 todas = reloj.elapsed();
        std::printf("archivo indexado entero: %lld ms (%d líneas, %lld MiB)\n",
                    static_cast<long long>(todas), m->rowCount(),
                    static_cast<long long>(m->bytesTotal() / 1048576));

        // The fixed seed makes every run read the same rows. Each row is read through data() for
        // all its columns, as painting the grid would read it.
        QRandomGenerator azar(19);
        reloj.restart();
        qint64 caracteres = 0;
        for (int i = 0; i < 10000; ++i) {
            const int fila = int(azar.bounded(m->rowCount()));
            for (int c = 0; c < m->columnCount(); ++c)
                caracteres += m->data(m->index(fila, c)).toString().size();
        }
        std::printf(
            "10 000 filas al azar leídas con todas sus columnas: %lld ms (%lld "
            "caracteres)\n",
            static_cast<long long>(reloj.elapsed()), static_cast<long long>(caracteres));
        // Jumps to the last line and processes events before the final peak memory is read.
        frm.VoyALinea(m->rowCount());
        QCoreApplication::processEvents();
        std::printf("memoria pico del proceso: %ld MiB\n", PicoKiB() / 1024);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
