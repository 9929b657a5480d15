// The presentation file, byte for byte: golden files (one folder per case under golden/,
// with the declaration as input and the whole expected file), the fields read back at the
// positions of the record layouts, the choice of records by period, and the failures that
// must leave no file behind and the header not generated.
//
// Golden case folder:
//   contexto.tsv     key <TAB> value: Periodo, Secuencia, SinMovimientos, Nombre, Domicilio,
//                    Sujetos, Retribuciones, Colocaciones (the counts the writer is given),
//                    Version (the version label, optional)
//   R2_Sujetos.tsv, R3_Retribuciones.tsv, R4_Colocaciones.tsv (optional): a header line of
//                    column names, then rows; \N is NULL, \r \n \t \\ are escapes
//   esperado.txt     the expected file (Windows-1252, CR LF)
// The clock and the program file's date are fixed (DeclaracionPrueba.h) and the shipped
// naming component is deterministic, so every byte is compared, the verification number and
// the time included. QUELNOR_ACTUALIZO_GOLDEN=1 rewrites esperado.txt from the output, to be
// read and checked by hand before committing.

#include "DeclaracionPrueba.h"
#include "base/Windows1252.h"
#include "generation/core/EscritorPresentacion.h"
#include "generation/core/FlujoGeneracion.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace quelnor;
using namespace quelnor::generacion;
using namespace quelnor::test;

namespace {

const QString kGolden = QStringLiteral(QUELNOR_GOLDEN_DIR);

QString desescapo(const QString& v)
{
    if (v == QStringLiteral("\\N"))
        return QString();
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) == u'\\' && i + 1 < v.size()) {
            const QChar n = v.at(++i);
            out.append(n == u'r'   ? QChar(u'\r')
                       : n == u'n' ? QChar(u'\n')
                       : n == u't' ? QChar(u'\t')
                                   : n);
        } else {
            out.append(v.at(i));
        }
    }
    return out;
}

// Reads a UTF-8 text file as lines, dropping a trailing CR from each so LF and CR LF files read
// alike. Blank lines are skipped. A file that cannot be opened gives an empty list, which callers
// treat as "no such file".
QStringList lineasUtf8(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray& l : f.readAll().split('\n')) {
        QByteArray t = l;
        if (t.endsWith('\r'))
            t.chop(1);
        if (!t.isEmpty())
            out << QString::fromUtf8(t);
    }
    return out;
}

// Where two files first differ, for a readable failure.
std::string diferencia(const QByteArray& esperado, const QByteArray& obtenido)
{
    // Splitting on LF keeps any CR at the line ends, so a CR LF difference shows up as a byte
    // difference at the end of a line.
    const QList<QByteArray> a = esperado.split('\n');
    const QList<QByteArray> b = obtenido.split('\n');
    // Runs to the longer of the two line lists, so a file that is merely shorter is reported at
    // its first missing line, shown as "<sin línea>".
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray la = i < a.size() ? a[i] : QByteArray("<sin línea>");
        const QByteArray lb = i < b.size() ? b[i] : QByteArray("<sin línea>");
        if (la != lb) {
            // p counts the common prefix; the report is 1-based, so lines "ABC" and "ABX" give
            // "posición 3".
            qsizetype p = 0;
            while (p < la.size() && p < lb.size() && la[p] == lb[p])
                ++p;
            return QStringLiteral("línea %1, posición %2:\n esperado: %3\n obtenido: %4")
                .arg(i + 1)
                .arg(p + 1)
                .arg(DesdeWindows1252(la), DesdeWindows1252(lb))
                .toStdString();
        }
    }
    // Reached only when every line matches; the callers print this only after the byte comparison
    // has already failed.
    return "iguales";
}

// The parameter is the name of a case folder under kGolden; each instance loads that folder's
// tables and context into the fixture's database.
class Golden : public DeclaracionPrueba, public ::testing::WithParamInterface<const char*> {
protected:
    QString caso() const { return QDir(kGolden).filePath(QString::fromLatin1(GetParam())); }

    // Loads one table from its optional TSV. The first line names the columns and each following
    // line is one row. A cell whose column is declared Double in the local table definition is
    // stored as a number, and any other cell as text. A NULL cell is stored as an invalid
    // QVariant. A row with fewer cells than columns gets NULL for the missing ones.
    void cargoTabla(const QString& tabla)
    {
        const QStringList lineas =
            lineasUtf8(QDir(caso()).filePath(tabla + QStringLiteral(".tsv")));
        // No file, or a file with no lines, leaves the table as the fixture created it.
        if (lineas.isEmpty())
            return;
        const QStringList columnas = lineas.front().split(u'\t');
        const db::TableDef& def = db::TablaLocal(tabla);
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const QStringList celdas = lineas[i].split(u'\t');
            std::vector<std::pair<QString, QVariant>> valores;
            for (qsizetype c = 0; c < columnas.size(); ++c) {
                const QString v = desescapo(celdas.value(c));
                bool doble = false;
                // The column is looked up by name in the table definition; a TSV column not in the
                // definition is stored as text.
                for (const db::ColumnDef& cd : def.columns)
                    doble |= cd.name == columnas[c] && cd.kind == db::ColumnKind::Double;
                valores.emplace_back(columnas[c], v.isNull() ? QVariant()
                                                  : doble    ? QVariant(v.toDouble())
                                                             : QVariant(v));
            }
            inserto(tabla, valores);
        }
    }
};

TEST_P(Golden, FileIsByteForByteTheExpectedOne)
{
    QMap<QString, QString> c;
    // Each line is key, tab, value. A line without a tab yields indexOf -1, so both the key and
    // the value are the whole line.
    for (const QString& l : lineasUtf8(QDir(caso()).filePath(QStringLiteral("contexto.tsv")))) {
        const qsizetype tab = l.indexOf(u'\t');
        c.insert(l.left(tab), desescapo(l.mid(tab + 1)));
    }
    ASSERT_FALSE(c.isEmpty()) << "sin contexto.tsv en " << caso().toStdString();
    // Missing keys read as empty strings, so the period, sequence and no-movement flag must be
    // present for the case to mean anything.
    declaracion(c.value(QStringLiteral("Periodo")), c.value(QStringLiteral("Secuencia")),
                c.value(QStringLiteral("SinMovimientos")));
    ctx.NombreContribuyente = c.value(QStringLiteral("Nombre"));
    ctx.DomicilioContribuyente = c.value(QStringLiteral("Domicilio"));
    for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"})
        cargoTabla(QString::fromLatin1(t));

    // The writer is given these counts as they stand and does not count the rows itself; the
    // file's totals follow them.
    Cantidades cant;
    cant.sujetos = c.value(QStringLiteral("Sujetos")).toLongLong();
    cant.retribuciones = c.value(QStringLiteral("Retribuciones")).toLongLong();
    cant.colocaciones = c.value(QStringLiteral("Colocaciones")).toLongLong();
    OpcionesPresentacion op = opciones();
    if (c.contains(QStringLiteral("Version")))
        op.etiquetaVersion = c.value(QStringLiteral("Version"));

    // The direct writer is run first, then the batch generation below must produce the same bytes
    // at the same path.
    const ResultadoPresentacion r = GeneroPresentacion(ctx, base(), cant, op);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The file name is the verification number returned by the naming component followed by
    // F4500.TXT.
    EXPECT_EQ(QFileInfo(r.ruta).fileName(), ctx.NroVerificador + QStringLiteral("F4500.TXT"));
    EXPECT_EQ(ctx.ArchivoPresentacion, QFileInfo(r.ruta).fileName());
    // A successful write marks the period's header with the generation date, which comes from the
    // fixed clock.
    EXPECT_EQ(fechaGeneracion(ctx.PeriodoActivo), QStringLiteral("20150310"));

    QFile f(r.ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray obtenido = f.readAll();
    const QString esperadoRuta = QDir(caso()).filePath(QStringLiteral("esperado.txt"));
    // In rewrite mode the output becomes the expected file and the test is skipped, so neither the
    // comparison nor the batch check below runs.
    if (qEnvironmentVariableIsSet("QUELNOR_ACTUALIZO_GOLDEN")) {
        QFile e(esperadoRuta);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        e.write(obtenido);
        GTEST_SKIP() << "reescrito " << esperadoRuta.toStdString();
    }
    QFile e(esperadoRuta);
    ASSERT_TRUE(e.open(QIODevice::ReadOnly)) << esperadoRuta.toStdString();
    const QByteArray esperado = e.readAll();
    EXPECT_TRUE(obtenido == esperado) << diferencia(esperado, obtenido);

    // The batch generation, whose checks write the detail records as they read the tables,
    // gives the same file.
    f.close();
    // The direct file is removed so the batch run has to create it again rather than leave the
    // earlier one in place.
    QFile::remove(r.ruta);
    PedidoGeneracion pedido;
    pedido.presentacion = op;
    const ResultadoGeneracion g = GeneroDeclaracion(ctx, base(), pedido);
    ASSERT_EQ(g.estado, ResultadoGeneracion::Estado::Generada)
        << g.error.toStdString() << g.hallazgos.join(u'\n').toStdString();
    EXPECT_EQ(g.archivoPresentacion, r.ruta);
    QFile lote(g.archivoPresentacion);
    ASSERT_TRUE(lote.open(QIODevice::ReadOnly));
    const QByteArray porLote = lote.readAll();
    EXPECT_TRUE(porLote == esperado) << diferencia(esperado, porLote);
    // No temporary file may remain in the folder after a successful batch generation.
    EXPECT_EQ(archivos(QStringLiteral("*.tmp")), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Casos, Golden,
                         ::testing::Values("sin_movimientos", "marzo_con_movimientos",
                                           "febrero_2014"));

// ---------------------------------------------------------------------------------------------
// The fields at the positions of the record layouts, read back from a generated file: a
// check of the layout that does not rest on the golden files.

class Posiciones : public DeclaracionPrueba {
protected:
    // Generates with the given counts and returns the lines without their CR LF. It also checks
    // that every line, the last included, ends in exactly one CR LF and contains no other CR.
    QList<QByteArray> genero(const Cantidades& cant, OpcionesPresentacion op = {})
    {
        // An empty program-file option is filled with the fixture's program file, so callers may
        // pass default options.
        if (op.archivoPrograma.isEmpty())
            op.archivoPrograma = archivoPrograma;
        const ResultadoPresentacion r = GeneroPresentacion(ctx, base(), cant, op);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        QFile f(r.ruta);
        // An open failure is not asserted; it leaves the content empty, and the CR LF expectation
        // below then fails.
        f.open(QIODevice::ReadOnly);
        const QByteArray todo = f.readAll();
        EXPECT_TRUE(todo.endsWith("\r\n"));
        QList<QByteArray> lineas = todo.split('\n');
        // The file ends in LF, so the split leaves one empty element after it.
        lineas.removeLast();  // after the last CR LF
        for (QByteArray& l : lineas) {
            EXPECT_TRUE(l.endsWith('\r'));
            l.chop(1);
            EXPECT_FALSE(l.contains('\r'));
        }
        return lineas;
    }
};

// Positions are 1-based and inclusive, as in the layouts.
QByteArray campo(const QByteArray& linea, int desde, int hasta)
{
    // Converts the layout's 1-based, inclusive range to mid's offset and length: positions 3 to 13
    // become mid(2, 11), eleven bytes.
    return linea.mid(desde - 1, hasta - desde + 1);
}

TEST_F(Posiciones, EveryRecordOfAFebruaryDeclarationHasItsFieldsInPlace)
{
    // A February of 2014, the case in which the 04 placement records are written, so every record
    // type appears once.
    declaracion(QStringLiteral("201402"), QStringLiteral("03"));
    ctx.NombreContribuyente = s("PEÑA & CÍA");
    ctx.DomicilioContribuyente = s("Güemes 2870");
    inserto(QStringLiteral("R2_Sujetos"),
            {{QStringLiteral("TipoPersona"), 2.0},
             {QStringLiteral("NIF"), s("ÑU-77")},
             {QStringLiteral("ApynRsoc"), s("Núñez & Cía")},
             {QStringLiteral("TipoDoc_Ent"), QStringLiteral("7")},
             {QStringLiteral("NroDoc_Descripcion"), QStringLiteral("DOC 1")},
             {QStringLiteral("PaisExpidio"), QStringLiteral("840")},
             {QStringLiteral("Nacionalidad"), QStringLiteral("32")},
             {QStringLiteral("PaisResidencia"), QStringLiteral("724")},
             {QStringLiteral("EstadoProvincia"), QStringLiteral("Madrid")},
             {QStringLiteral("CiudadLocalidad"), QStringLiteral("Madrid")},
             {QStringLiteral("Direccion"), QStringLiteral("Calle Mayor 1")},
             {QStringLiteral("LugarNacimiento_Constitucion"), QStringLiteral("724")},
             {QStringLiteral("FechaNacimiento_Constitucion"), QStringLiteral("19700102")},
             {QStringLiteral("ResidenciaTributaria"), QStringLiteral("724")},
             {QStringLiteral("CDI"), QStringLiteral("1234")},
             {QStringLiteral("CUITRepresentante"), 20123456786.0},
             {QStringLiteral("ApynRepresentante"), QStringLiteral("Rep Legal")}});
    inserto(QStringLiteral("R3_Retribuciones"),
            {{QStringLiteral("NIF"), s("ÑU-77")},
             {QStringLiteral("TipoRetribucion"), QStringLiteral("5")},
             {QStringLiteral("FechaPago"), QStringLiteral("20140131")},
             {QStringLiteral("MontoPesos"), 1234.5},
             {QStringLiteral("TipoMoneda"), QStringLiteral("USD")},
             {QStringLiteral("MontoMonedaOriginal"), 0.0},
             {QStringLiteral("ImpuestoRetenido"), 0.01},
             {QStringLiteral("DenominacionEntidad"), QStringLiteral("Banco")},
             {QStringLiteral("TipoCuenta"), QStringLiteral("CC")},
             {QStringLiteral("NumeroCuenta"), QStringLiteral("0001")},
             {QStringLiteral("PaisDestino"), QStringLiteral("840")}});
    inserto(QStringLiteral("R4_Colocaciones"),
            {{QStringLiteral("NIF"), s("ÑU-77")},
             {QStringLiteral("TipoInversion"), QStringLiteral("3")},
             {QStringLiteral("DescripcionTenencia"), QStringLiteral("12")},
             {QStringLiteral("DetalleOtrosActivos"), QStringLiteral("Acciones")},
             {QStringLiteral("ClaveIdentificacionInversion"), QStringLiteral("ISIN X")},
             {QStringLiteral("ValorFinal"), 99999999999.99},
             {QStringLiteral("ValorRenta"), 0.0},
             {QStringLiteral("ValorDividendos"), 1.0},
             {QStringLiteral("ValorOtrasRentas"), 0.5}});

    // One subject, one payment and one placement give header, 01, 02, 03, 04 and 90: six lines.
    const QList<QByteArray> l = genero({1, 1, 1});
    ASSERT_EQ(l.size(), 6);
    const QByteArray nro = AWindows1252(ctx.NroVerificador);

    // The header's last figure is the number of lines after it: 01, 02, 03, 04 and 90 make 000005.
    EXPECT_EQ(l[0], QByteArray("HEAD10 01 01 000005"));

    const QByteArray& r01 = l[1];
    // Record 01 is 234 fixed bytes, then the verification number, then 17 more bytes (4 + 5 + 2 +
    // 6), so its length is 251 plus the number's length.
    EXPECT_EQ(r01.size(), 251 + nro.size());
    EXPECT_EQ(campo(r01, 1, 2), "01");
    EXPECT_EQ(campo(r01, 3, 13), "30712345671");
    EXPECT_EQ(campo(r01, 14, 19), "201402");
    EXPECT_EQ(campo(r01, 20, 21), "03");
    // The name in record 01 is 200 wide. "PEÑA & CÍA" is written as "PENA   CIA": accented letters
    // lose their accent and the ampersand becomes a space. Record 02 below keeps the Windows-1252
    // letters.
    EXPECT_EQ(campo(r01, 22, 221), QByteArray("PENA   CIA") + QByteArray(190, ' '));
    // This six-digit field is the time text that the naming component receives as its fourth
    // argument.
    EXPECT_EQ(campo(r01, 222, 227), "142536");
    EXPECT_EQ(campo(r01, 228, 234), "0103010");
    // The verification number starts right after position 234, at byte offset 234.
    EXPECT_EQ(r01.mid(234, nro.size()), nro);
    // The last six digits count the detail records: one each of 02, 03 and 04 makes 000003.
    EXPECT_EQ(r01.mid(234 + nro.size()),
              "4500"
              "00100"
              "00"
              "000003");

    const QByteArray& r02 = l[2];
    EXPECT_EQ(r02.size(), 270);
    EXPECT_EQ(campo(r02, 1, 2), "02");
    // The numeric TipoPersona stored as 2.0 is written as the single digit 2.
    EXPECT_EQ(campo(r02, 3, 3), "2");
    // The NIF is 20 wide, left-aligned, padded with spaces, and written as Windows-1252 bytes.
    EXPECT_EQ(campo(r02, 4, 23), QByteArray("\xD1U-77") + QByteArray(15, ' '));
    EXPECT_EQ(campo(r02, 24, 53), QByteArray("N\xFA\xF1"
                                             "ez & C\xED"
                                             "a") +
                                      QByteArray(19, ' '));
    // Numeric codes are right-aligned with zeros: "7" becomes "07" in two places and "32" becomes
    // "032" in three.
    EXPECT_EQ(campo(r02, 54, 55), "07");
    EXPECT_EQ(campo(r02, 56, 85).trimmed(), "DOC 1");
    EXPECT_EQ(campo(r02, 86, 88), "840");
    EXPECT_EQ(campo(r02, 89, 91), "032");
    EXPECT_EQ(campo(r02, 92, 94), "724");
    EXPECT_EQ(campo(r02, 95, 124).trimmed(), "Madrid");
    EXPECT_EQ(campo(r02, 125, 154).trimmed(), "Madrid");
    EXPECT_EQ(campo(r02, 155, 204).trimmed(), "Calle Mayor 1");
    EXPECT_EQ(campo(r02, 205, 207), "724");
    EXPECT_EQ(campo(r02, 208, 215), "19700102");
    EXPECT_EQ(campo(r02, 216, 218), "724");
    // CDI "1234" is zero-padded to eleven digits.
    EXPECT_EQ(campo(r02, 219, 229), "00000001234");
    EXPECT_EQ(campo(r02, 230, 259), QByteArray("Rep Legal") + QByteArray(21, ' '));
    // The representative's CUIT, stored as the double 20123456786.0, is written as its eleven
    // digits with no decimals.
    EXPECT_EQ(campo(r02, 260, 270), "20123456786");

    const QByteArray& r03 = l[3];
    EXPECT_EQ(r03.size(), 174);
    EXPECT_EQ(campo(r03, 1, 2), "03");
    EXPECT_EQ(campo(r03, 3, 22), QByteArray("\xD1U-77") + QByteArray(15, ' '));
    EXPECT_EQ(campo(r03, 23, 25), "005");
    EXPECT_EQ(campo(r03, 26, 33), "20140131");
    // Amounts are written in cents over 15 digits: 1234.5 gives 123450, padded to 000000000123450.
    EXPECT_EQ(campo(r03, 34, 48), "000000000123450");
    EXPECT_EQ(campo(r03, 49, 51), "USD");
    EXPECT_EQ(campo(r03, 52, 66), "000000000000000");
    // 0.01 is one cent, written as 000000000000001.
    EXPECT_EQ(campo(r03, 67, 81), "000000000000001");
    EXPECT_EQ(campo(r03, 82, 111).trimmed(), "Banco");
    EXPECT_EQ(campo(r03, 112, 141).trimmed(), "CC");
    EXPECT_EQ(campo(r03, 142, 171), QByteArray("0001") + QByteArray(26, ' '));
    EXPECT_EQ(campo(r03, 172, 174), "840");

    const QByteArray& r04 = l[4];
    EXPECT_EQ(r04.size(), 141);
    EXPECT_EQ(campo(r04, 1, 2), "04");
    EXPECT_EQ(campo(r04, 3, 22), QByteArray("\xD1U-77") + QByteArray(15, ' '));
    EXPECT_EQ(campo(r04, 23, 24), "03");
    EXPECT_EQ(campo(r04, 25, 26), "12");
    EXPECT_EQ(campo(r04, 27, 51), QByteArray("Acciones") + QByteArray(17, ' '));
    EXPECT_EQ(campo(r04, 52, 81).trimmed(), "ISIN X");
    // 99999999999.99 is 9999999999999 cents, thirteen digits, padded with two zeros.
    EXPECT_EQ(campo(r04, 82, 96), "009999999999999");
    EXPECT_EQ(campo(r04, 97, 111), "000000000000000");
    // 1.0 gives 100 cents and 0.5 gives 50.
    EXPECT_EQ(campo(r04, 112, 126), "000000000000100");
    EXPECT_EQ(campo(r04, 127, 141), "000000000000050");

    const QByteArray& r90 = l[5];
    EXPECT_EQ(r90.size(), 198);
    EXPECT_EQ(campo(r90, 1, 2), "90");
    // The address in record 90 is 150 wide, with its Windows-1252 letters kept.
    EXPECT_EQ(campo(r90, 3, 152), QByteArray("G\xFC"
                                             "emes 2870") +
                                      QByteArray(139, ' '));
    // The three six-digit counts are the ones given to the writer. The first holds the subjects
    // and the last the placements, as the tests below show.
    EXPECT_EQ(campo(r90, 153, 158), "000001");
    EXPECT_EQ(campo(r90, 159, 164), "000001");
    EXPECT_EQ(campo(r90, 165, 170), "000001");
    EXPECT_EQ(campo(r90, 171, 190), "02/01/2015 08:30:00 ");
    // The same date that was read back from the header as its generation date.
    EXPECT_EQ(campo(r90, 191, 198), "20150310");
}

// The 04 records and their count exist only in a February of a year after 2013, whatever rows
// the table holds.
TEST_F(Posiciones, PlacementsOnlyInAFebruaryAfter2013)
{
    struct Caso {
        const char* periodo;
        bool conColocaciones;
    };
    // Only February periods from 2014 onward expect 04 records; every other month, and February
    // 2013, expect none.
    const Caso casos[] = {{"201302", false}, {"201402", true},  {"201502", true},
                          {"201403", false}, {"201401", false}, {"201312", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.periodo);
        declaracion(QString::fromLatin1(c.periodo));
        // Each period gets two placement rows, so any 04 records that appear come from the table,
        // whatever the period.
        sujeto(QStringLiteral("A1"));
        retribucion(QStringLiteral("A1"));
        colocacion(QStringLiteral("A1"));
        colocacion(QStringLiteral("A1"));
        // The placements count given is 2 where 04 records are expected and 0 elsewhere, matching
        // the two rows.
        const QList<QByteArray> l = genero({1, 1, c.conColocaciones ? 2 : 0});
        QByteArray tipos;
        for (const QByteArray& x : l)
            tipos += x.left(2) + ' ';
        EXPECT_EQ(tipos, c.conColocaciones ? QByteArray("HE 01 02 03 04 04 90 ")
                                           : QByteArray("HE 01 02 03 90 "));
        EXPECT_EQ(l.front(), c.conColocaciones ? QByteArray("HEAD10 01 01 000006")
                                               : QByteArray("HEAD10 01 01 000004"));
        EXPECT_EQ(campo(l.back(), 165, 170), c.conColocaciones ? "000002" : "000000");
        // The counts are the ones given, even a placements count outside February is not
        // written.
        const QList<QByteArray> otra = genero({1, 1, 5});
        // The count written is the one given (5, not the two rows) in a February after 2013, and
        // zero in any other period.
        EXPECT_EQ(campo(otra.back(), 165, 170), c.conColocaciones ? "000005" : "000000");
        // Emptying the tables, the header included, lets the next period's declaration start from
        // an empty database.
        base().exec(QStringLiteral("DELETE FROM R2_Sujetos"));
        base().exec(QStringLiteral("DELETE FROM R3_Retribuciones"));
        base().exec(QStringLiteral("DELETE FROM R4_Colocaciones"));
        base().exec(QStringLiteral("DELETE FROM Cabecera"));
    }
}

TEST_F(Posiciones, CountsOfAMillionOrMoreKeepAllTheirDigitsAndABetaBuildIsMarked)
{
    // A declaration with no movements.
    declaracion(QStringLiteral("201403"), QStringLiteral("00"), QStringLiteral("S"));
    OpcionesPresentacion op = opciones();
    // The label has surrounding spaces and an accented letter.
    op.etiquetaVersion = s(" Versión 1.00 BETA ");
    const QList<QByteArray> sin = genero({}, op);
    // With no movements only header, 01 and 90 are written: three lines and a header count of
    // 000002.
    ASSERT_EQ(sin.size(), 3);
    EXPECT_EQ(sin[0], "HEAD10 01 01 000002");
    // The five bytes after 4500 read B0100 for this beta label, where the earlier February case
    // wrote 00100. The detail count is 000000.
    EXPECT_TRUE(sin[1].endsWith("4500B010000000000"));

    // Counts are the caller's; 999 999 detail records and 2 make a seven-digit header count.
    ctx.SinMovimientosActivo = QStringLiteral("N");
    // The stored header flag is set to match the context, so both say there are movements.
    base().exec(QStringLiteral("UPDATE Cabecera SET SinMovimientos = 'N'"));
    // 999999 subjects with no rows behind them: the counts are not checked against the tables.
    const QList<QByteArray> con = genero({999999, 0, 0});
    // 999999 detail records plus 01 and 90 make 1000001 lines. That needs seven digits, and the
    // header widens to carry all of them.
    EXPECT_EQ(con[0], "HEAD10 01 01 1000001");
    EXPECT_TRUE(
        con[1].endsWith("450000100"
                        "00"
                        "999999"));
    EXPECT_EQ(campo(con.back(), 153, 158), "999999");
}

TEST_F(Posiciones, EmptyNumericCodesAreZerosAndTextsOfOtherScriptsKeepTheirWidth)
{
    declaracion(QStringLiteral("201403"));
    // Codes stored as empty text or NULL; texts with characters outside Windows-1252, one
    // outside the basic plane, control characters, and a NULL text.
    inserto(QStringLiteral("R2_Sujetos"),
            {{QStringLiteral("NIF"), s("Ł\xF0\x9F\x98\x80X")},
             {QStringLiteral("ApynRsoc"), s("Ωmega\r\nLtd €")},
             {QStringLiteral("TipoDoc_Ent"), QString(QStringLiteral(""))},
             {QStringLiteral("PaisExpidio"), QVariant()},
             {QStringLiteral("CDI"), QStringLiteral("   ")},
             {QStringLiteral("FechaNacimiento_Constitucion"), QStringLiteral("")},
             {QStringLiteral("NroDoc_Descripcion"), QVariant()}});
    inserto(QStringLiteral("R3_Retribuciones"),
            {{QStringLiteral("NIF"), s("Ł\xF0\x9F\x98\x80X")},
             {QStringLiteral("TipoMoneda"), QStringLiteral("P")},
             {QStringLiteral("MontoPesos"), QVariant()}});
    // One subject and one payment with no placements in March give header, 01, 02, 03 and 90.
    const QList<QByteArray> l = genero({1, 1, 0});
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[2].size(), 270);
    // Each character that Windows-1252 cannot carry becomes one space, the surrogate pair
    // included, so the NIF stays 20 wide.
    EXPECT_EQ(campo(l[2], 4, 23), QByteArray("  X") + QByteArray(17, ' '));
    // CR and LF each become a space, and the euro sign keeps its Windows-1252 byte.
    EXPECT_EQ(campo(l[2], 24, 53), QByteArray(" mega  Ltd \x80") + QByteArray(18, ' '));
    // Empty, NULL and blank numeric codes and dates are all written as zeros at their full width.
    EXPECT_EQ(campo(l[2], 54, 55), "00");
    // A NULL text is written as spaces.
    EXPECT_EQ(campo(l[2], 56, 85), QByteArray(30, ' '));
    EXPECT_EQ(campo(l[2], 86, 88), "000");
    EXPECT_EQ(campo(l[2], 208, 215), "00000000");
    EXPECT_EQ(campo(l[2], 219, 229), "00000000000");
    EXPECT_EQ(l[3].size(), 174);
    EXPECT_EQ(campo(l[3], 34, 48), "000000000000000");
    // A one-letter currency is left-aligned and padded with spaces.
    EXPECT_EQ(campo(l[3], 49, 51), "P  ");
}

// ---------------------------------------------------------------------------------------------
// Failures: a value the file cannot carry, a folder that cannot be written, a header that
// cannot be marked, an unusable verification number. None leaves a file, and the header
// stays not generated.

class Fallas : public DeclaracionPrueba {
protected:
    // Every failure starts from a February declaration with two subjects and one payment for A-1.
    // A second payment therefore becomes record 03 number 2.
    void SetUp() override
    {
        DeclaracionPrueba::SetUp();
        declaracion(QStringLiteral("201402"));
        sujeto(QStringLiteral("B-2"));
        sujeto(QStringLiteral("A-1"));
        retribucion(QStringLiteral("A-1"));
    }

    // Checks that the call failed, that no presentation file exists, and that the header's
    // generation date is still 00000000. Also checks that the context holds neither a file name
    // nor a verification number.
    void sinArchivoNiMarca(const ResultadoPresentacion& r)
    {
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(archivos(QStringLiteral("*F4500*")).isEmpty())
            << archivos(QStringLiteral("*")).join(u' ').toStdString();
        EXPECT_EQ(fechaGeneracion(QStringLiteral("201402")), QStringLiteral("00000000"));
        EXPECT_TRUE(ctx.ArchivoPresentacion.isEmpty());
        EXPECT_TRUE(ctx.NroVerificador.isEmpty());
    }
};

TEST_F(Fallas, AValueTheFileCannotCarryIsRefusedNamingItsRecord)
{
    struct Caso {
        const char* tabla;
        const char* columna;
        QVariant valor;
        const char* mensaje;
    };
    // 10000000000000.0 is 10^15 cents, sixteen digits, one more than the field holds. A negative
    // amount, 1e20 in a placement, and a non-numeric code are refused as well. Each message names
    // the field, the record, its position and the NIF.
    const Caso casos[] = {
        {"R3_Retribuciones", "MontoPesos", 10000000000000.0,
         "El campo \"Monto en Pesos\" del registro 03 número 2 (NIF A-1) tiene un importe que no "
         "cabe en 15 dígitos: 10.000.000.000.000,00. No se generó la presentación."},
        {"R3_Retribuciones", "ImpuestoRetenido", -0.01,
         "El campo \"Impuesto a las Ganancias Retenido\" del registro 03 número 2 (NIF A-1) tiene "
         "un valor negativo: -0,01. No se generó la presentación."},
        {"R4_Colocaciones", "ValorDividendos", 1e20,
         "El campo \"Valor Dividendos\" del registro 04 número 1 (NIF A-1) tiene un importe que "
         "no cabe en 15 dígitos: 100.000.000.000.000.000.000,00. No se generó la presentación."},
        {"R3_Retribuciones", "TipoRetribucion", QStringLiteral("X1"),
         "El campo \"Tipo de Retribución, Ganancia o Enriquecimiento pagado\" del registro 03 "
         "número 2 (NIF A-1) no tiene un valor numérico: \"X1\". No se generó la presentación."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.columna);
        const QString tabla = QString::fromLatin1(c.tabla);
        inserto(tabla, {{QStringLiteral("NIF"), QStringLiteral("A-1")},
                        {QString::fromLatin1(c.columna), c.valor}});
        // Counts cover the added row: two subjects, two payments, and one placement only when the
        // row is a placement.
        Cantidades cant{2, 2, tabla == QStringLiteral("R4_Colocaciones") ? 1 : 0};
        const ResultadoPresentacion r = GeneroPresentacion(ctx, base(), cant, opciones());
        sinArchivoNiMarca(r);
        EXPECT_EQ(r.error, s(c.mensaje));
        // Restores the single original row of the table, and empties the placements, before the
        // next case.
        base().exec(QStringLiteral("DELETE FROM %1 WHERE rowid > 1").arg(tabla));
        base().exec(QStringLiteral("DELETE FROM R4_Colocaciones"));
    }
    // The last amount that fits.
    retribucion(QStringLiteral("A-1"), 9999999999999.99);
    const ResultadoPresentacion r = GeneroPresentacion(ctx, base(), {2, 2, 0}, opciones());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
}

TEST_F(Fallas, AProgramFolderThatCannotBeWrittenLeavesTheHeaderNotGenerated)
{
    // The program folder is a file: nothing can be created in it.
    ctx.CarpetaPrograma = carpeta.EscriboArchivo(QStringLiteral("noescarpeta"), "x") + u'/';
    const ResultadoPresentacion r = GeneroPresentacion(ctx, base(), {2, 1, 0}, opciones());
    sinArchivoNiMarca(r);
    EXPECT_TRUE(r.error.startsWith(s("No se puede crear el archivo de la presentación ")))
        << r.error.toStdString();
}

TEST_F(Fallas, AMissingHeaderRemovesTheFileWritten)
{
    // With the header row gone, the file is written but the date cannot be marked, and the written
    // file must then be removed.
    base().exec(QStringLiteral("DELETE FROM Cabecera"));
    const ResultadoPresentacion r = GeneroPresentacion(ctx, base(), {2, 1, 0}, opciones());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(archivos(QStringLiteral("*F4500*")).isEmpty());
    EXPECT_TRUE(r.error.contains(s("No se encontró la cabecera"))) << r.error.toStdString();
}

TEST_F(Fallas, AVerificationNumberThatCannotBeginAFileNameIsRefused)
{
    class Componente : public ComponenteNombre {
    public:
        explicit Componente(QString nro) : nro_(std::move(nro)) {}
        QString NroVerificador(const QString&, const QString&, const QString&,
                               const QString&) override
        {
            return nro_;
        }
        QString nro_;
    };
    // Each of these numbers is refused before any file is named: empty, containing a path
    // separator, a drive colon or a newline, or equal to "..".
    for (const char* nro : {"", "../x", "a/b", "c:d", "..", "a\nb"}) {
        SCOPED_TRACE(nro);
        OpcionesPresentacion op = opciones();
        // The lambda copies the pointer; it points at a string literal, so the text outlives the
        // loop.
        op.fabricaNombre = [nro] { return std::make_unique<Componente>(QString::fromUtf8(nro)); };
        sinArchivoNiMarca(GeneroPresentacion(ctx, base(), {2, 1, 0}, op));
    }
}

// ---------------------------------------------------------------------------------------------

TEST_F(DeclaracionPrueba, TheNamingComponentGetsItsFourTextsAndAnExistingFileIsReplaced)
{
    declaracion(QStringLiteral("201402"), QStringLiteral("02"));
    sujeto(QStringLiteral("A-1"));
    retribucion(QStringLiteral("A-1"));
    // One subject and two payments make three detail records, the count the naming component
    // receives.
    retribucion(QStringLiteral("A-1"));
    QStringList recibidos;
    int creados = 0;
    class Registro : public ComponenteNombre {
    public:
        explicit Registro(QStringList& r) : r_(r) {}
        QString NroVerificador(const QString& a, const QString& b, const QString& c,
                               const QString& d) override
        {
            // Records the four texts it receives and always answers 0042, so the file name is
            // known in advance.
            r_ = {a, b, c, d};
            return QStringLiteral("0042");
        }
        QStringList& r_;
    };
    OpcionesPresentacion op = opciones();
    op.fabricaNombre = [&] {
        ++creados;
        return std::make_unique<Registro>(recibidos);
    };
    // A five-byte file already sits at the name that will be produced.
    carpeta.EscriboArchivo(QStringLiteral("Quelnor/0042F4500.TXT"), "viejo");
    std::vector<int> avance;
    op.avance = [&](int p) { avance.push_back(p); };
    const ResultadoPresentacion r = GeneroPresentacion(ctx, base(), {1, 2, 0}, op);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(creados, 1);
    // The component receives the CUIT with dashes, the period followed by the sequence, the detail
    // count as text, and the time.
    EXPECT_EQ(recibidos, QStringList({QStringLiteral("30-71234567-1"), QStringLiteral("20140202"),
                                      QStringLiteral("3"), QStringLiteral("142536")}));
    EXPECT_EQ(ctx.NroVerificador, QStringLiteral("0042"));
    EXPECT_EQ(archivos(QStringLiteral("*")).filter(QStringLiteral("F4500")),
              QStringList{QStringLiteral("0042F4500.TXT")});
    // Larger than the five bytes of the old file, so the old file was replaced rather than kept.
    EXPECT_GT(QFileInfo(r.ruta).size(), 5);
    // Progress is reported at the start and once per record group, ending at 100.
    EXPECT_EQ(avance, (std::vector<int>{0, 33, 66, 100}));

    // No detail records: the count is an empty text.
    declaracion(QStringLiteral("201403"), QStringLiteral("00"), QStringLiteral("S"));
    ASSERT_TRUE(GeneroPresentacion(ctx, base(), {}, op).ok);
    // With no detail records the count text is empty rather than "0".
    EXPECT_EQ(recibidos[2], QString());
}

TEST(NombreDigesto, IsDeterministicDigitsAndChangesWithTheTime)
{
    NombreDigesto n;
    const QString a = n.NroVerificador(QStringLiteral("30-71234567-1"), QStringLiteral("20140200"),
                                       QStringLiteral("3"), QStringLiteral("142536"));
    EXPECT_EQ(a, n.NroVerificador(QStringLiteral("30-71234567-1"), QStringLiteral("20140200"),
                                  QStringLiteral("3"), QStringLiteral("142536")));
    // The number has exactly kDigitos characters, all digits, and passes the same validity check
    // the writer applies.
    EXPECT_EQ(a.size(), NombreDigesto::kDigitos);
    EXPECT_TRUE(EsNroVerificadorValido(a));
    for (QChar c : a)
        EXPECT_TRUE(c.isDigit());
    EXPECT_NE(a, n.NroVerificador(QStringLiteral("30-71234567-1"), QStringLiteral("20140200"),
                                  QStringLiteral("3"), QStringLiteral("142537")));
    // The texts are kept apart: moving a character from one to the next changes the number.
    EXPECT_NE(n.NroVerificador(QStringLiteral("1"), QStringLiteral("23"), QString(), QString()),
              n.NroVerificador(QStringLiteral("12"), QStringLiteral("3"), QString(), QString()));
}

}  // namespace

int main(int argc, char** argv)
{
    // The Qt application object exists before any test starts and lasts for the whole run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
