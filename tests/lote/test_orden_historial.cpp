// The batch orders over the filed versions, with the generation itself run by the batch
// command: `historial` lists each generation, `diferencias` compares the rectifying
// declaration with the original (and the other way round), `exportar-presentacion` writes the
// filed file again byte for byte; each wrong or impossible request ends with its status
// (1 nothing to compare or no such version, 2 wrong usage or a system failure).

#include "db/Apertura.h"
#include "lote/ComandoLote.h"
#include "tests/import/EntornoImportacion.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace quelnor;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct Salida {
    int estado = -1;
    QString salida;
    QString errores;
};

class OrdenHistorial : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each subject gets a retribution too, so the comparisons also show record 03 lines for
        // the subjects that come and go.
        Sujeto("NIF-UNO");
        Sujeto("NIF-DOS");
        // Closed so the batch runs can take the exclusive use.
        e.CierroBases();
    }

    // A natural person every rule accepts.
    void Sujeto(const char* nif, const char* nombre = "SMITH JOHN")
    {
        // Runs on the fixture's connection, so it needs the databases open: SetUp, or between
        // AbroBases and CierroBases in DosVersiones.
        e.local().exec(
            s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, "
              "NroDoc_Descripcion, PaisExpidio, Nacionalidad, PaisResidencia, EstadoProvincia, "
              "CiudadLocalidad, Direccion, LugarNacimiento_Constitucion, "
              "FechaNacimiento_Constitucion, ResidenciaTributaria, CDI, CUITRepresentante, "
              "ApynRepresentante) VALUES (30712345671, 201402, 1, ?, ?, '01', '123', '840', "
              "'840', '840', 'TEXAS', 'AUSTIN', 'MAIN 1', '840', '19800101', '840', '0', 0, '')"),
            {s(nif), s(nombre)});
        e.GuardoRetribucion(s(nif));
    }

    Salida Corro(const QStringList& resto)
    {
        Salida r;
        QTextStream salida(&r.salida);
        QTextStream errores(&r.errores);
        r.estado = lote::EjecutoLote(
            QStringList{s("--cuit"), s("30712345671"), s("--carpeta"), e.programa} + resto,
            e.programa, salida, errores);
        return r;
    }

    // The original generated, then its rectifying declaration 01 without NIF-DOS, with
    // NIF-TRES and with NIF-UNO's name changed, generated too.
    void DosVersiones()
    {
        // The first generation becomes sequence 00, which historial later lists second.
        const Salida g = Corro({s("generar"), s("--periodo=201402"), s("--sin-colocaciones")});
        ASSERT_EQ(g.estado, lote::kHecho)
            << g.errores.toStdString() << Corro({s("errores")}).salida.toStdString();
        // Opens rectifying sequence 01. The direct edits below then change its data before the
        // second generation.
        const Salida d = Corro({s("declarar"), s("--periodo=201402"), s("--secuencia=01")});
        ASSERT_EQ(d.estado, lote::kHecho) << d.errores.toStdString();
        e.AbroBases();
        // NIF-DOS's retribution goes together with its subject, so the comparison reports both
        // record 02 and record 03 removals.
        e.local().exec(s("DELETE FROM R3_Retribuciones WHERE NIF = 'NIF-DOS'"));
        e.local().exec(s("DELETE FROM R2_Sujetos WHERE NIF = 'NIF-DOS'"));
        e.local().exec(s("UPDATE R2_Sujetos SET ApynRsoc = 'SMITH JANE' WHERE NIF = 'NIF-UNO'"));
        Sujeto("NIF-TRES");
        e.CierroBases();
        const Salida g2 = Corro({s("generar"), s("--periodo=201402"), s("--sin-colocaciones")});
        ASSERT_EQ(g2.estado, lote::kHecho) << g2.errores.toStdString();
        // generar prints the path of the file it wrote. Tests read it back and compare it with
        // historial and the export.
        archivo01 = g2.salida.trimmed();
    }

    // The lines of the output about subjects (record 02).
    static QString Sujetos(const QString& salida)
    {
        QString r;
        // Keeps a line only when its second tab field is "02". For example, "BAJA\t02\tNIF-DOS" is
        // kept and "BAJA\t03\tNIF-DOS/…" is dropped.
        for (const QString& l : salida.split(u'\n', Qt::SkipEmptyParts)) {
            if (l.section(u'\t', 1, 1) == QStringLiteral("02"))
                r += l + u'\n';
        }
        return r;
    }

    test::EntornoImportacion e;  // declares 02/2014 with movements
    QString archivo01;
};

TEST_F(OrdenHistorial, ListsEachGenerationAndComparesTheRectificationWithTheOriginal)
{
    // Before any generation historial succeeds with empty output, so no history is not a refusal.
    const Salida vacio = Corro({s("historial")});
    EXPECT_EQ(vacio.estado, lote::kHecho);
    EXPECT_EQ(vacio.salida, QString());

    DosVersiones();

    const Salida h = Corro({s("historial"), s("--periodo=201402")});
    ASSERT_EQ(h.estado, lote::kHecho) << h.errores.toStdString();
    const QStringList lineas = h.salida.split(u'\n', Qt::SkipEmptyParts);
    // One line per generation, newest first: sequence 01 at index 0, sequence 00 at index 1.
    ASSERT_EQ(lineas.size(), 2) << h.salida.toStdString();
    const QStringList ultima = lineas[0].split(u'\t');
    ASSERT_EQ(ultima.size(), 8) << lineas[0].toStdString();
    EXPECT_EQ(ultima[0], s("201402"));
    EXPECT_EQ(ultima[1], s("01"));
    // Sequence 01 has NIF-UNO and NIF-TRES, so it lists 2 subjects even though one left and one
    // arrived.
    EXPECT_EQ(ultima[4], s("2"));  // subjects
    EXPECT_TRUE(archivo01.contains(ultima[3])) << archivo01.toStdString();
    QFile f(archivo01);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last field must be the hex SHA-256 of the bytes of the generated file, read back from
    // disk.
    EXPECT_EQ(ultima[7],
              QString::fromLatin1(
                  QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()));
    EXPECT_TRUE(lineas[1].startsWith(s("201402\t00\t")));

    // By default, the latest sequence against the one before it.
    const Salida d = Corro({s("diferencias"), s("--periodo=201402")});
    ASSERT_EQ(d.estado, lote::kHecho) << d.errores.toStdString();
    // Removals, then changes, then additions. The change line gives the field title, the old value
    // and the new one.
    EXPECT_EQ(Sujetos(d.salida),
              s("BAJA\t02\tNIF-DOS\n"
                "CAMBIO\t02\tNIF-UNO\tApellido y Nombre / Denominación o Razón Social\t"
                "SMITH JOHN\tSMITH JANE\n"
                "ALTA\t02\tNIF-TRES\n"));
    // The subject's retribution went and came with it.
    EXPECT_TRUE(d.salida.contains(s("BAJA\t03\tNIF-DOS/")));
    EXPECT_TRUE(d.salida.contains(s("ALTA\t03\tNIF-TRES/")));
    // 2 additions (NIF-TRES and its retribution), 2 removals (NIF-DOS and its retribution), and 1
    // change (NIF-UNO's name).
    EXPECT_TRUE(d.errores.contains(s("2 altas, 2 bajas, 1 registros cambiados")))
        << d.errores.toStdString();
    EXPECT_TRUE(d.errores.contains(s("Sujetos: antes 2, después 2")));

    // Explicit sequences reversed: additions and removals swap, and the change runs from SMITH
    // JANE back to SMITH JOHN.
    const Salida inversa =
        Corro({s("diferencias"), s("--periodo=201402"), s("--secuencia=00"), s("--contra=01")});
    ASSERT_EQ(inversa.estado, lote::kHecho) << inversa.errores.toStdString();
    EXPECT_EQ(Sujetos(inversa.salida),
              s("BAJA\t02\tNIF-TRES\n"
                "CAMBIO\t02\tNIF-UNO\tApellido y Nombre / Denominación o Razón Social\t"
                "SMITH JANE\tSMITH JOHN\n"
                "ALTA\t02\tNIF-DOS\n"));
}

TEST_F(OrdenHistorial, ExportWritesTheFiledFileAgainByteForByte)
{
    DosVersiones();
    QFile original(archivo01);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    // The generated file is deleted before exporting, so matching bytes show the export doesn't
    // read that file from disk.
    QFile::remove(archivo01);

    // A folder name with blanks checks that the destination goes through as a single argument.
    const QString destino = e.carpeta.path(s("destino con blancos"));
    QDir().mkpath(destino);
    const Salida x = Corro({s("exportar-presentacion"), s("--periodo=201402"), s("--secuencia=01"),
                            s("--destino"), destino});
    ASSERT_EQ(x.estado, lote::kHecho) << x.errores.toStdString();
    const QString ruta = x.salida.trimmed();
    // The printed path must lie directly in the destination folder.
    EXPECT_EQ(QFileInfo(ruta).absolutePath(), QFileInfo(destino).absoluteFilePath());
    QFile copia(ruta);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), bytes);
}

TEST_F(OrdenHistorial, NothingToCompareIsOneAndWrongRequestsAreTwo)
{
    // Nothing filed yet, then only the original.
    EXPECT_EQ(Corro({s("diferencias"), s("--periodo=201402")}).estado, lote::kRechazado);
    ASSERT_EQ(Corro({s("generar"), s("--periodo=201402"), s("--sin-colocaciones")}).estado,
              lote::kHecho);
    const Salida una = Corro({s("diferencias"), s("--periodo=201402")});
    EXPECT_EQ(una.estado, lote::kRechazado);
    EXPECT_TRUE(una.errores.contains(s("con la cual comparar"))) << una.errores.toStdString();

    const QString destino = e.carpeta.path(s("d"));
    QDir().mkpath(destino);
    const struct {
        QStringList orden;
        int estado;
        const char* mensaje;
    } casos[] = {
        {{s("diferencias"), s("--periodo=201402"), s("--secuencia=05")},
         lote::kRechazado,
         "con la secuencia 05"},
        {{s("diferencias"), s("--periodo=201402"), s("--contra=00")},
         lote::kRechazado,
         "las dos secuencias son la misma"},
        {{s("diferencias"), s("--periodo=201402"), s("--contra=7")}, lote::kFalla, "forma NN"},
        {{s("diferencias"), s("--periodo=2014-2")}, lote::kFalla, "forma AAAAMM"},
        {{s("diferencias")}, lote::kFalla, "requiere la opción --periodo"},
        {{s("historial"), s("--contra=00")}, lote::kFalla, "no admite la opción --contra"},
        {{s("exportar-presentacion"), s("--periodo=201402"), s("--secuencia=03"), s("--destino"),
          destino},
         lote::kRechazado,
         "con la secuencia 03"},
        {{s("exportar-presentacion"), s("--periodo=201402"), s("--secuencia=00"), s("--destino"),
          e.carpeta.path(s("no existe"))},
         lote::kFalla,
         "no existe"},
        {{s("exportar-presentacion"), s("--periodo=201402"), s("--destino"), destino},
         lote::kFalla,
         "requiere la opción --secuencia"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.orden.join(u' ').toStdString());
        const Salida r = Corro(caso.orden);
        EXPECT_EQ(r.estado, caso.estado) << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(s(caso.mensaje))) << r.errores.toStdString();
        // No failing request prints anything on salida.
        EXPECT_EQ(r.salida, QString());
    }
    // No failed export left a file in the existing destination folder.
    EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty());
}

}  // namespace
