// The batch orders over spreadsheets: `importar --formato csv` with the exit statuses of the
// fixed-width import (done, refused with the error list naming column and row, refused
// question, wrong usage) and `exportar`, whose file the import reads back to the same records.

#include "import/core/Importacion.h"
#include "lote/ComandoLote.h"
#include "tests/import/EntornoImportacion.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

using namespace quelnor;
using importacion::Tipo;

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

class OrdenesPlanilla : public ::testing::Test {
protected:
    // Closes the fixture's databases so each run can take the exclusive use.
    void SetUp() override { e.CierroBases(); }

    Salida Corro(const QStringList& resto)
    {
        Salida r;
        QTextStream salida(&r.salida);
        QTextStream errores(&r.errores);
        // Runs the batch command in-process with the fixture's CUIT and program folder, collecting
        // the status and both streams.
        r.estado = lote::EjecutoLote(
            QStringList{s("--cuit"), s("30712345671"), s("--carpeta"), e.programa} + resto,
            e.programa, salida, errores);
        return r;
    }

    // The declaration's subjects, every column, in stored order.
    QStringList Sujetos()
    {
        e.AbroBases();
        QStringList filas;
        db::Statement st =
            e.local().prepare(s("SELECT * FROM R2_Sujetos WHERE Periodo = 201402 ORDER BY rowid"));
        while (st.next()) {
            QStringList fila;
            for (int c = 0; c < st.columnCount(); ++c)
                fila << st.value(c).toString();
            filas << fila.join(u'|');
        }
        // Drops the prepared statement before CierroBases, so it doesn't outlive the open
        // databases.
        st = db::Statement();
        e.CierroBases();
        return filas;
    }

    test::EntornoImportacion e;
};

const QByteArray kTitulos =
    "TipoPersona;NIF;ApynRsoc;TipoDoc_Ent;NroDoc_Descripcion;PaisExpidio;"
    "Nacionalidad;PaisResidencia;LugarNacimiento_Constitucion;"
    "FechaNacimiento_Constitucion;ResidenciaTributaria;EstadoProvincia;"
    "CiudadLocalidad;Direccion\r\n";

TEST_F(OrdenesPlanilla, ImportarCsvConLosEstadosDeSalidaDeLaImportacion)
{
    const QStringList importar = {s("importar"), s("--periodo"), s("201402"), s("--tipo"),
                                  s("1"),        s("--formato"), s("csv"),    s("--archivo")};
    // Two rows, one natural person and one legal entity, with birth dates written as 12/04/1975
    // and 2001-03-15. Both are accepted, since the run must end with kHecho.
    const QString limpio = e.carpeta.EscriboArchivo(
        s("sujetos.csv"), kTitulos +
                              "1;0012;Pérez Juan;1;AB123456;840;724;840;76;"
                              "12/04/1975;840;New York;New York;5th Avenue 1\r\n"
                              "2;N2;Empresa SA;1;;0;0;840;840;2001-03-15;840;Delaware;"
                              "Wilmington;Orange St 1\r\n");
    Salida r = Corro(importar + QStringList{limpio});
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    EXPECT_TRUE(r.errores.contains(importacion::kMensajeExito));
    const QStringList guardados = Sujetos();
    ASSERT_EQ(guardados.size(), 2);
    // The stored NIF keeps its leading zeros, and the name is stored as "PEREZ JUAN", uppercase
    // and without the accent.
    EXPECT_TRUE(guardados[0].contains(s("|0012|PEREZ JUAN")));

    // Records are there and no --reemplazar: the question is answered No.
    r = Corro(importar + QStringList{limpio});
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_TRUE(r.errores.startsWith(importacion::PreguntaReemplazo(Tipo::Sujetos) + s(" No")));

    // A rule error: refused, the records stay, and the detail names the column and the row.
    const QString malo = e.carpeta.EscriboArchivo(
        s("malo.csv"), kTitulos + "0;N9;Otro;1;X;840;724;840;76;12/04/1975;840;A;B;C\r\n");
    // --reemplazar is given, so the refusal comes from the rules, not from the replace question;
    // errores names the file after the error title.
    r = Corro(importar + QStringList{malo, s("--reemplazar")});
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_TRUE(r.errores.contains(importacion::kTituloErrores + malo));
    r = Corro({s("errores"), s("--detalle")});
    EXPECT_EQ(r.estado, lote::kRechazado);
    // The detail line carries the message, the column name TipoPersona, the position and the value
    // 0.
    EXPECT_TRUE(
        r.salida.startsWith(s("1\tEL CAMPO TIPO PERSONA NO PUEDE SER CERO (0)\t"
                              "TipoPersona\t1-1\t0")))
        << r.salida.toStdString();
    // Sujetos opens the databases, so this comparison has to come after the errores run above.
    EXPECT_EQ(Sujetos(), guardados);  // (opening the databases empties the error list)

    // Wrong usage, a wrong extension, and the fixed-width import still the default.
    r = Corro(QStringList{s("importar"), s("--periodo"), s("201402"), s("--tipo"), s("1"),
                          s("--formato"), s("xls"), s("--archivo"), limpio});
    EXPECT_EQ(r.estado, lote::kFalla);
    EXPECT_EQ(r.errores.trimmed(), s("El formato \"xls\" debe ser fijo o csv."));
    r = Corro(importar + QStringList{e.carpeta.EscriboArchivo(s("s.prn"), kTitulos)});
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_EQ(r.errores.trimmed(), importacion::kMensajeExtensionPlanilla);
    // Without --formato the fixed-width import applies, so the .csv file is refused, and the
    // extension message is the last line of errores.
    r = Corro({s("importar"), s("--periodo"), s("201402"), s("--tipo"), s("1"), s("--archivo"),
               limpio, s("--reemplazar")});
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_EQ(r.errores.trimmed().section(u'\n', -1), importacion::kMensajeExtension);
}

TEST_F(OrdenesPlanilla, ExportarYVolverAImportarDaLosMismosRegistros)
{
    // Two fixed-width lines, a valid subject and a legal entity, imported the usual way, give the
    // records the export starts from.
    const QString ancho =
        e.Archivo(s("sujetos.txt"), {e.Linea(Tipo::Sujetos, test::SujetoValido(s("00N1"))),
                                     e.Linea(Tipo::Sujetos, test::SujetoJuridico(s("N2")))});
    ASSERT_EQ(Corro({s("importar"), s("--periodo"), s("201402"), s("--tipo"), s("1"),
                     s("--archivo"), ancho})
                  .estado,
              lote::kHecho);
    const QStringList antes = Sujetos();

    const QString csv = e.carpeta.raiz() + s("/sujetos.csv");
    Salida r = Corro(
        {s("exportar"), s("--periodo"), s("201402"), s("--tipo"), s("1"), s("--archivo"), csv});
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    // exportar prints the written path on salida and the record count, here 2, on errores.
    EXPECT_EQ(r.salida.trimmed(), csv);
    EXPECT_EQ(r.errores.trimmed(), s("Se exportaron 2 registros."));
    ASSERT_TRUE(QFile::exists(csv));

    // --reemplazar is needed because the declaration already has records; otherwise the replace
    // question would be answered No.
    r = Corro({s("importar"), s("--periodo"), s("201402"), s("--tipo"), s("1"), s("--formato"),
               s("csv"), s("--archivo"), csv, s("--reemplazar")});
    EXPECT_EQ(r.estado, lote::kHecho) << r.errores.toStdString();
    // Same rows, every column, in the same rowid order as before the export.
    EXPECT_EQ(Sujetos(), antes);

    // No declaration of the period: refused; a wrong type: usage.
    r = Corro(
        {s("exportar"), s("--periodo"), s("201403"), s("--tipo"), s("1"), s("--archivo"), csv});
    EXPECT_EQ(r.estado, lote::kRechazado);
    EXPECT_EQ(r.errores.trimmed(), s("No existe la declaración del período 03/2014."));
    r = Corro(
        {s("exportar"), s("--periodo"), s("201402"), s("--tipo"), s("4"), s("--archivo"), csv});
    EXPECT_EQ(r.estado, lote::kFalla);
}

}  // namespace
