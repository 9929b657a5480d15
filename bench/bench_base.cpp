// Bulk writing and reading of subjects in an encrypted Quelnor.MDB: how long it takes to
// stage N rows with one prepared statement in one transaction (as the import does), to read
// them back, and to compact the database.
//
//   bench_base [rows]        (default 200000)

#include "db/Compactacion.h"
#include "db/Esquema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace quelnor::db;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The row count defaults to 200000; atoi gives 0 for non-numeric text, and then no rows are
    // inserted.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    const QString clave = QStringLiteral("clave-de-banco");
    // The temporary folder and its database are removed when dir goes out of scope at exit.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quelnor.MDB"));
    GeneraMDB(path, clave);
    Database db = Database::open(path, clave);

    QElapsedTimer t;
    t.start();
    {
        // The enclosing scope ends the transaction object before the read is timed.
        Transaction tx(db);
        Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, PaisResidencia, "
            "Direccion) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < rows; ++i) {
            // Resetting before each bind lets the one prepared statement run again with new
            // values.
            insert.reset();
            insert.bindAll({30712345671.0, 201402.0, 1.0, QStringLiteral("NIF%1").arg(i),
                            QStringLiteral("Sujeto Ñandú %1").arg(i), QStringLiteral("840"),
                            QStringLiteral("Calle %1").arg(i)});
            insert.exec();
        }
        tx.commit();
    }
    const qint64 insertMs = t.restart();

    Statement read = db.prepare(QStringLiteral("SELECT NIF, ApynRsoc FROM R2_Sujetos WHERE CUIT = ? AND Periodo = ?"));
    read.bindAll({30712345671.0, 201402.0});
    qint64 count = 0;
    // Counts rows with a non-empty NIF among those matching the single CUIT and period, which is
    // every inserted row.
    while (read.next())
        count += read.text(0).size() > 0;
    const qint64 readMs = t.restart();
    // The statement is released and the database closed before CompactoBase works on the file by
    // its path.
    read = Statement();
    db.close();

    const qint64 size = QFileInfo(path).size();
    const ResultadoCompactacion r = CompactoBase(path, clave);
    const qint64 compactMs = t.elapsed();

    std::printf("filas: %d\n", rows);
    // Taking the maximum with 1 avoids a division by zero when the insert takes under a
    // millisecond.
    std::printf("insertar: %lld ms (%.0f filas/s)\n", insertMs, rows * 1000.0 / std::max<qint64>(1, insertMs));
    std::printf("leer: %lld ms (%lld filas)\n", readMs, count);
    std::printf("compactar %.1f MiB: %lld ms (%s)\n", size / 1048576.0, compactMs,
                r.ok ? "ok" : qPrintable(r.mensaje));
    // The exit status reflects only the compaction result.
    return r.ok ? 0 : 1;
}
