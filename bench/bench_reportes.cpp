// How long the subjects' listing takes for a large declaration: the work table, the report
// laid out and written as PDF, and the same report laid out into the preview.
//
//   QT_QPA_PLATFORM=offscreen bench_reportes [subjects]     (default 20000)

#include "base/ContextoEjecucion.h"
#include "db/Esquema.h"
#include "reports/core/Listados.h"
#include "reports/ui/MotorReportesPantalla.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

using namespace quelnor;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int filas = argc > 1 ? std::atoi(argv[1]) : 20000;
    const QString clave = QStringLiteral("clave-de-banco");
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("Quelnor.MDB"));
    db::GeneraMDB(base, clave);
    db::Database db = db::Database::open(base, clave);
    db::ArmoConsultas(db);
    QFile::copy(QStringLiteral(QUELNOR_PLANTILLAS_DIR "/Sujetos.rpt"), dir.filePath(QStringLiteral("Sujetos.rpt")));

    ContextoEjecucion c;
    c.CuitContribuyente = 30712345671.0;
    c.PeriodoActivo = QStringLiteral("201402");
    {
        db::Transaction tx(db);
        db::Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, PaisResidencia, Direccion, "
            "CiudadLocalidad, FechaNacimiento_Constitucion) VALUES (?, ?, 1, ?, ?, '840', ?, 'BOSTON', '19700101')"));
        for (int i = 0; i < filas; ++i) {
            insert.reset();
            insert.bindAll({c.CuitContribuyente, 201402.0, QStringLiteral("NIF%1").arg(i),
                            QStringLiteral("SUJETO ÑANDÚ %1").arg(i), QStringLiteral("CALLE %1").arg(i)});
            insert.exec();
        }
        tx.commit();
    }

    QElapsedTimer t;
    t.start();
    reportes::ArmoTablaTrabajo(db, c, reportes::TipoListado::Sujetos);
    std::printf("tabla de trabajo: %lld ms\n", t.restart());

    reportes::MotorReportesPantalla motor;
    motor.setArchivoReporte(dir.filePath(QStringLiteral("Sujetos.rpt")));
    motor.setArchivoDatos(0, base);
    motor.setClave(clave);
    motor.setDestino(2);
    motor.setArchivoSalida(dir.filePath(QStringLiteral("Sujetos.pdf")));
    int estado = motor.imprimir();
    std::printf("PDF: %lld ms, estado %d, %zu páginas, %lld bytes\n", t.restart(), estado,
                motor.ultimoDocumento() ? motor.ultimoDocumento()->paginas.size() : size_t(0),
                QFile(dir.filePath(QStringLiteral("Sujetos.pdf"))).size());

    QWidget ventana;
    ventana.resize(1200, 800);
    ventana.show();
    motor.setDestino(0);
    motor.setVentanaPadre(&ventana);
    estado = motor.imprimir();
    std::printf("vista previa: %lld ms, estado %d\n", t.restart(), estado);
    return 0;
}
