// The import through its core, on a real program folder: a clean file of each type replaces
// the period's records (and only the period's), what each column stores, a faulty file that
// leaves the stored records untouched and lists every line's errors, line lengths and line
// ends, amounts, duplicates, the subject look-up, the replace question, cancelling, files that
// are not text, the replace as one transaction, and the layout the screen loads.

#include "base/Reloj.h"
#include "import/core/Importacion.h"
#include "tests/import/EntornoImportacion.h"
#include "validation/ListaErrores.h"
#include "validation/MotorValidacion.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace quelnor;
using importacion::Estado;
using importacion::Tipo;
using test::FilaError;

namespace {

// The fixture runs the whole import as the screen would: Importo first loads the layout with
// CargoDisenio, then builds a Pedido whose confirmo records each replace question and answers with
// si, and then calls importacion::Importo on the test databases. Each test checks the Resultado
// (estado, counts, message, notices) against the error rows written and the NIFs left in each
// table. Tests that need the orphan question or a changed layout build the Pedido themselves.
// Ancho, Una and Mostrar build expected values and print the error rows when a check fails. s
// turns UTF-8 literals into QString.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A text as a fixed-width field stores it: left-justified and blank-filled.
QString Ancho(const char* texto, int ancho)
{
    // For example, Ancho("N1", 20) gives "N1" followed by 18 blanks. A longer text is not cut,
    // because leftJustified does not truncate by default.
    return s(texto).leftJustified(ancho, u' ');
}

// The error list holding one row.
std::vector<FilaError> Una(double registro, const QString& mensaje)
{
    // Register 0 is where the tests expect findings that belong to no single line, such as
    // duplicates or a file that cannot be opened.
    return {{registro, mensaje}};
}

// One row per line, with the register number cut to a whole number. It is only used as the failure
// message of the checks.
std::string Mostrar(const std::vector<FilaError>& filas)
{
    std::string texto;
    for (const auto& [n, m] : filas)
        texto += std::to_string(qint64(n)) + " " + m.toStdString() + "\n";
    return texto;
}

// preguntas builds up across every Importo call in a test, so a test sees all the questions asked,
// in order.
class Importacion : public ::testing::Test {
protected:
    // Loads the layout as the screen does when it opens, then imports; `si` answers the replace
    // question.
    importacion::Resultado Importo(Tipo tipo, const QString& ruta, bool si = true,
                                   importacion::Avance* avance = nullptr, bool cargoDisenio = true)
    {
        // Passing false lets a test import with a layout table it has changed, as the
        // incomplete-layout test does.
        if (cargoDisenio) {
            // An empty string means the layout loaded without error.
            EXPECT_EQ(importacion::CargoDisenio(e.local(), e.tablas(), tipo), QString());
        }
        importacion::Pedido pedido;
        pedido.tipo = tipo;
        pedido.ruta = ruta;
        // Records the question before answering, so tests can check both that it was asked and its
        // exact text.
        pedido.confirmo = [this, si](const QString& pregunta) {
            preguntas << pregunta;
            return si;
        };
        // May be null, meaning no progress reports and no cancelling.
        pedido.avance = avance;
        return importacion::Importo(e.local(), e.tablas(), e.contexto, pedido);
    }

    // One valid subject line for each NIF, in the order given.
    QString Sujetos(const QStringList& nifs)
    {
        QStringList lineas;
        for (const QString& nif : nifs)
            lineas << e.Linea(Tipo::Sujetos, test::SujetoValido(nif));
        return e.Archivo(QStringLiteral("sujetos.txt"), lineas);
    }

    // The table name is pasted into the SQL text, so only fixed table names are passed here.
    qint64 Filas(const char* tabla)
    {
        return e.local()
            .scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(tabla))
            .toLongLong();
    }

    test::EntornoImportacion e;
    QStringList preguntas;
};

// ------------------------------------------------------------------ clean files, stored values

struct CasoTipo {
    // Each import type paired with the table its records fill.
    Tipo tipo;
    const char* tabla;
};

class ArchivoLimpio : public Importacion, public ::testing::WithParamInterface<CasoTipo> {};

TEST_P(ArchivoLimpio, ReemplazaTodosLosRegistrosDelPeriodoYSoloLosDelPeriodo)
{
    const CasoTipo c = GetParam();
    const QString tabla = QString::fromLatin1(c.tabla);
    // N1 and N2 are stored so that retribution and placement lines can find their subject. For the
    // subjects type they are simply part of the period being replaced.
    e.GuardoSujeto(QStringLiteral("N1"));
    e.GuardoSujeto(QStringLiteral("N2"));
    auto guardo = [&](const QString& nif, const QString& periodo) {
        switch (c.tipo) {
        case Tipo::Sujetos:
            e.GuardoSujeto(nif, periodo);
            break;
        case Tipo::Retribuciones:
            e.GuardoRetribucion(nif, periodo);
            break;
        case Tipo::Colocaciones:
            e.GuardoColocacion(nif, periodo);
            break;
        }
    };
    guardo(QStringLiteral("VIEJO"), test::kPeriodoPrueba);  // not in the file
    // A record of another period, which must survive the replace.
    guardo(QStringLiteral("OTRO"), QStringLiteral("201401"));

    QStringList lineas;
    for (const char* nif : {"N1", "N2"}) {
        const QString n = QString::fromLatin1(nif);
        switch (c.tipo) {
        case Tipo::Sujetos:
            // One natural and one juridical subject, so both kinds of person go through.
            lineas << e.Linea(c.tipo, n == QStringLiteral("N1") ? test::SujetoValido(n)
                                                                : test::SujetoJuridico(n));
            break;
        case Tipo::Retribuciones:
            lineas << e.Linea(c.tipo, test::RetribucionValida(n));
            break;
        case Tipo::Colocaciones:
            lineas << e.Linea(c.tipo, test::ColocacionValida(n));
            break;
        }
    }
    const importacion::Resultado r =
        Importo(c.tipo, e.Archivo(QStringLiteral("limpio.txt"), lineas));

    EXPECT_EQ(r.estado, Estado::Exito) << Mostrar(e.Errores()) << r.mensaje.toStdString();
    EXPECT_EQ(r.registros, 2);
    EXPECT_EQ(r.errores, 0);
    // Exactly one question, because the period already held records of the type.
    EXPECT_EQ(preguntas, QStringList{importacion::PreguntaReemplazo(c.tipo)});
    QStringList guardados;
    // The stored NIF may be blank-padded (see the retributions test), so it is trimmed before the
    // comparison.
    for (const QString& nif : e.Nifs(tabla))
        guardados << nif.trimmed();
    EXPECT_EQ(guardados, (QStringList{QStringLiteral("N1"), QStringLiteral("N2")}));
    // The replace touched only its own period.
    EXPECT_EQ(e.Nifs(tabla, QStringLiteral("201401")), QStringList{QStringLiteral("OTRO")});
    // The account numbers and investment keys of the file hold a "-", which the cleaning turns
    // blank: the list holds those notes alone.
    const std::vector<test::FilaError> filas = e.Errores();
    for (const auto& [n, m] : filas)
        EXPECT_TRUE(m.startsWith(kPrefijoNota)) << m.toStdString();
    EXPECT_EQ(r.notas, qint64(filas.size()));
    // A subject line has no field with a '-' to clean. Each retribution or placement line gets one
    // note, so two lines give 2.
    EXPECT_EQ(r.notas, c.tipo == Tipo::Sujetos ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Tipos, ArchivoLimpio,
                         ::testing::Values(CasoTipo{Tipo::Sujetos, "R2_Sujetos"},
                                           CasoTipo{Tipo::Retribuciones, "R3_Retribuciones"},
                                           CasoTipo{Tipo::Colocaciones, "R4_Colocaciones"}));

TEST_F(Importacion, UnSujetoSeGuardaLimpioConLasColumnasComoLasGuardaElSistema)
{
    // A leading blank, a hyphen and lowercase letters, all to be cleaned.
    test::Valores v = test::SujetoValido(s(" ab-12"));
    v[2] = s("O'Brien, Ñandú");  // apostrophe, comma and accents in the file
    v[4] = s(" AB-123 ");
    // The accent must be removed, as the expected "CORDOBA" shows.
    v[8] = s("Córdoba");
    v[14] = s("20301234563");  // a CDI with a valid check digit
    v[16] = QString();         // no representative: blanks
    const importacion::Resultado r =
        Importo(Tipo::Sujetos, e.Archivo(s("uno.txt"), {e.Linea(Tipo::Sujetos, v)}));
    ASSERT_EQ(r.estado, Estado::Exito) << Mostrar(e.Errores());

    db::Statement st = e.local().prepare(
        s("SELECT CUIT, Periodo, TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, NroDoc_Descripcion, "
          "PaisExpidio, EstadoProvincia, Direccion, FechaNacimiento_Constitucion, CDI, "
          "CUITRepresentante, ApynRepresentante FROM R2_Sujetos"));
    ASSERT_TRUE(st.next());
    // Worked case: " ab-12" turns the hyphen into a blank, is trimmed and is upper-cased, giving
    // "AB 12". "O'Brien, Ñandú" turns the apostrophe and the comma into blanks and removes the
    // accents, giving "O BRIEN  NANDU" with two blanks, padded to 30.
    const std::vector<std::pair<const char*, QVariant>> esperado = {
        {"CUIT", test::kCuitPrueba},
        {"Periodo", 201402.0},
        {"TipoPersona", 1.0},
        {"NIF", s("AB 12")},                        // cleaned, trimmed, capitals
        {"ApynRsoc", Ancho("O BRIEN  NANDU", 30)},  // cleaned, capitals, as cut
        {"TipoDoc_Ent", s("01")},
        {"NroDoc_Descripcion", s("AB 123")},  // trimmed
        {"PaisExpidio", s("840")},
        {"EstadoProvincia", Ancho("CORDOBA", 30)},
        {"Direccion", Ancho("5TH AVENUE 1234", 50)},
        {"FechaNacimiento_Constitucion", s("19750412")},
        {"CDI", s("20301234563")},
        {"CUITRepresentante", 0.0},  // a blank numeric field stores zero
        {"ApynRepresentante", QString(30, u' ')},
    };
    for (const auto& [columna, valor] : esperado)
        EXPECT_EQ(st.value(QString::fromLatin1(columna)), valor) << columna;
    // The file had one line, so exactly one row was stored.
    EXPECT_FALSE(st.next());
}

TEST_F(Importacion, LosImportesVienenEnCentavosYElNifSeGuardaComoSeCorto)
{
    // The subject is stored in capitals while the file names it "ab12", so the look-up must ignore
    // letter case.
    e.GuardoSujeto(s("AB12"));
    const importacion::Resultado r =
        Importo(Tipo::Retribuciones,
                e.Archivo(s("ret.txt"),
                          {e.Linea(Tipo::Retribuciones, test::RetribucionValida(s("ab12")))}));
    ASSERT_EQ(r.estado, Estado::Exito) << Mostrar(e.Errores());

    db::Statement st = e.local().prepare(
        s("SELECT NIF, MontoPesos, MontoMonedaOriginal, ImpuestoRetenido, TipoCuenta, FechaPago "
          "FROM R3_Retribuciones"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(0), Ancho("ab12", 20));  // as cut: found although stored as "AB12"
    // The amount is read as cents: 12345 / 100 = 123.45.
    EXPECT_DOUBLE_EQ(st.number(1), 123.45);    // "000000000012345"
    EXPECT_DOUBLE_EQ(st.number(2), 15.0);
    EXPECT_DOUBLE_EQ(st.number(3), 10.0);
    EXPECT_EQ(st.text(4), Ancho("CORRIENTE", 30));
    // The date is stored as yyyyMMdd text.
    EXPECT_EQ(st.text(5), s("20140215"));
}

TEST_F(Importacion, UnImporteConSignoOCeroSeRechaza)
{
    struct Caso {
        const char* montoPesos;
        std::vector<FilaError> filas;
    };
    // Three ways to spoil the amount: a minus sign, all zeros, a plus sign. Signs fail the digits
    // rule, and zero fails the greater-than-zero rule.
    const std::vector<Caso> casos = {
        // The sign becomes a blank when the line is cleaned: no longer digits.
        {"0000000000-1234",
         {{1, s("EL CAMPO MONTO EN PESOS DEBE SER COMPLETADO ÚNICAMENTE CON NÚMEROS")}}},
        {"000000000000000", {{1, s("EL CAMPO MONTO EN PESOS DEBE SER MAYOR A CERO")}}},
        {"+00000000001234",
         {{1, s("EL CAMPO MONTO EN PESOS DEBE SER COMPLETADO ÚNICAMENTE CON NÚMEROS")}}},
    };
    e.GuardoSujeto(s("N1"));
    for (const Caso& c : casos) {
        test::Valores v = test::RetribucionValida(s("N1"));
        // Field 3 of a retribution line holds the amount in pesos.
        v[3] = s(c.montoPesos);
        const importacion::Resultado r = Importo(
            Tipo::Retribuciones, e.Archivo(s("ret.txt"), {e.Linea(Tipo::Retribuciones, v)}));
        EXPECT_EQ(r.estado, Estado::ConErrores) << c.montoPesos;
        EXPECT_EQ(e.Errores(), c.filas) << c.montoPesos << "\n" << Mostrar(e.Errores());
        // The file failed, so nothing was stored.
        EXPECT_EQ(Filas("R3_Retribuciones"), 0) << c.montoPesos;
    }
}

// ------------------------------------------------------------------------------ faulty files

TEST_F(Importacion, UnArchivoConErroresNoTocaLoGuardadoYListaLosErroresDeCadaLinea)
{
    e.GuardoSujeto(s("VIEJO1"));
    e.GuardoSujeto(s("VIEJO2"));
    test::Valores ceroSinDireccion = test::SujetoValido(s("N2"));
    ceroSinDireccion[0] = s("0");
    ceroSinDireccion[10] = QString();
    test::Valores juridicaConPais = test::SujetoJuridico(s("N5"));
    // A juridical subject that gives a country where the rule wants zeros.
    juridicaConPais[5] = s("840");
    const QStringList lineas = {
        e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1"))),
        e.Linea(Tipo::Sujetos, ceroSinDireccion),
        e.Linea(Tipo::Sujetos, test::SujetoValido(s("N3"))),
        s("1ABC"),
        e.Linea(Tipo::Sujetos, juridicaConPais),
        e.Linea(Tipo::Sujetos, test::SujetoValido(s("n1"))),  // a duplicate: not looked for
    };
    const importacion::Resultado r = Importo(Tipo::Sujetos, e.Archivo(s("malo.txt"), lineas));

    EXPECT_EQ(r.estado, Estado::ConErrores);
    // Every line read is counted, failing ones included.
    EXPECT_EQ(r.registros, 6);
    const std::vector<FilaError> esperado = {
        {2, s("EL CAMPO TIPO PERSONA NO PUEDE SER CERO (0)")},
        {2, s("EL CAMPO DIRECCIÓN DEBE SER INFORMADO")},
        {4, importacion::kLongitudDistinta},
        {5, s("EL CAMPO PAÍS QUE EXPIDIÓ EL DOCUMENTO DEBE SER COMPLETADO CON CEROS (0) PARA EL "
              "TIPO DE PERSONA JURÍDICA")},
    };
    EXPECT_EQ(e.Errores(), esperado) << Mostrar(e.Errores());
    EXPECT_EQ(r.errores, 4);
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), (QStringList{s("VIEJO1"), s("VIEJO2")}));
    EXPECT_EQ(Filas("R2_Sujetos"), 2);
}

// The error rows of a discarded replace are kept aside while the replace is undone, never in
// the system's temporary folder (they hold NIFs and names, unencrypted there): with that folder
// unusable the list still comes back whole, and nothing is left beside the database.
TEST_F(Importacion, LosErroresDeUnReemplazoDescartadoNoPasanPorLaCarpetaTemporal)
{
    e.GuardoSujeto(s("VIEJO1"));
    // The variable is saved here and restored right after the import, before any check runs.
    const QByteArray antes = qgetenv("TMPDIR");
    // Points the system's temporary folder at a path that does not exist.
    qputenv("TMPDIR", e.carpeta.path(s("no-existe/tampoco")).toUtf8());
    test::Valores cero = test::SujetoValido(s("N2"));
    cero[0] = s("0");
    const importacion::Resultado r = Importo(
        Tipo::Sujetos, e.Archivo(s("malo.txt"), {e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1"))),
                                                 e.Linea(Tipo::Sujetos, cero)}));
    qputenv("TMPDIR", antes);
    EXPECT_EQ(r.estado, Estado::ConErrores) << r.mensaje.toStdString();
    EXPECT_EQ(e.Errores(),
              (std::vector<FilaError>{{2, s("EL CAMPO TIPO PERSONA NO PUEDE SER CERO (0)")}}))
        << Mostrar(e.Errores());
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO1")});
    // Nothing matching *errores* may be left in the program folder.
    EXPECT_TRUE(QDir(e.programa).entryList({s("*errores*")}).isEmpty())
        << QDir(e.programa).entryList().join(u' ').toStdString();
}

// Findings the error list cannot keep never let the file through: the import fails, says why,
// and the stored records stay.
TEST_F(Importacion, UnaListaDeErroresQueNoSePuedeGrabarNoDejaReemplazarLosRegistros)
{
    e.GuardoSujeto(s("VIEJO1"));
    // A TEMP trigger that aborts every insert into the error list. It is dropped right after the
    // import.
    e.local().exec(s("CREATE TEMP TRIGGER NoGrabo BEFORE INSERT ON main.TblErrores "
                     "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    test::Valores cero = test::SujetoValido(s("N2"));
    cero[0] = s("0");
    const importacion::Resultado r = Importo(
        Tipo::Sujetos, e.Archivo(s("malo.txt"), {e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1"))),
                                                 e.Linea(Tipo::Sujetos, cero)}));
    e.local().exec(s("DROP TRIGGER temp.NoGrabo"));
    // The failure to write the list shows as Falla, not ConErrores, so the file cannot pass.
    EXPECT_EQ(r.estado, Estado::Falla);
    EXPECT_TRUE(r.mensaje.contains(s("No se pudo grabar la lista de errores"))) << r.mensaje.toStdString();
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO1")});
}

// The rule engine only judges: the import writes each finding, in capitals, with its line.
// A rule that meets a run-time failure (here the host suite's exception list, gone) fails its
// field with the failure's text, listed on every line it happens, and the user is told it once.
TEST_F(Importacion, UnaReglaQueNoSePuedeAplicarSeListaEnCadaLineaYSeAvisaUnaVez)
{
    // Without this database, the rule that looks at its lists fails at run time.
    ASSERT_TRUE(QFile::remove(e.carpeta.path(s("sistema.mdb"))));
    test::Valores cdiSinLista = test::SujetoValido(s("N1"));
    cdiSinLista[14] = s("20301234560");  // a wrong check digit: the lists are looked at
    test::Valores otro = cdiSinLista;
    // The second line differs from the first only in its NIF, so the two are not duplicates and
    // each meets the same failure.
    otro[1] = s("N2");
    const importacion::Resultado r =
        Importo(Tipo::Sujetos, e.Archivo(s("cdi.txt"), {e.Linea(Tipo::Sujetos, cdiSinLista),
                                                         e.Linea(Tipo::Sujetos, otro)}));

    EXPECT_EQ(r.estado, Estado::ConErrores);
    EXPECT_TRUE(r.avisoReglas.startsWith(s("No se encuentra la base de datos ")))
        << r.avisoReglas.toStdString();
    // The notice ends with the missing file's name and the code -1.
    EXPECT_TRUE(r.avisoReglas.endsWith(s("sistema.mdb. (-1)"))) << r.avisoReglas.toStdString();
    // The same notice, in capitals, appears once for each line where the failure happened.
    const std::vector<FilaError> esperado = {{1, r.avisoReglas.toUpper()},
                                             {2, r.avisoReglas.toUpper()}};
    EXPECT_EQ(e.Errores(), esperado) << Mostrar(e.Errores());
}

// When the error list refuses a finding's row, the user is told the refusal, as for a rule
// that met a run-time failure.
TEST_F(Importacion, UnaFilaQueLaListaDeErroresRechazaSeAvisa)
{
    // The trigger refuses only the rows whose text starts with that finding, so other inserts
    // still work.
    e.local().exec(
        s("CREATE TRIGGER sin_lugar BEFORE INSERT ON TblErrores "
          "WHEN NEW.DESC_ERR LIKE 'EL CAMPO TIPO PERSONA%' "
          "BEGIN SELECT RAISE(ABORT, 'sin lugar'); END"));
    QString esperado;
    // Runs the very insert the trigger refuses, to capture the database's exact message and code,
    // formatted as the import formats them.
    try {
        e.local().exec(
            s("INSERT INTO TblErrores (NREG_ERR, DESC_ERR) VALUES (1, 'EL CAMPO TIPO PERSONA')"));
    } catch (const db::DbError& error) {
        esperado = TextoErrorEjecucion(error.message(), error.code(), e.contexto.SeparadorMiles);
    }
    ASSERT_FALSE(esperado.isEmpty());
    test::Valores cero = test::SujetoValido(s("N1"));
    cero[0] = s("0");
    const importacion::Resultado r =
        Importo(Tipo::Sujetos, e.Archivo(s("cero.txt"), {e.Linea(Tipo::Sujetos, cero)}));

    EXPECT_EQ(r.avisoReglas, esperado);
    // The refused row is missing, and no other row was written.
    EXPECT_TRUE(e.Errores().empty()) << Mostrar(e.Errores());
}

// Today's date is read once, when the import starts: the date rules of every line compare with
// it even if the clock moves on meanwhile.
TEST_F(Importacion, LaFechaDeHoyEsLaDelComienzoDeLaImportacion)
{
    // On every progress report it moves the clock ahead to 28 February. Returning false means it
    // never cancels.
    class MueveElReloj final : public importacion::Avance {
    public:
        bool Informo(double, qint64, qint64) override
        {
            Reloj::fijar(QDateTime(QDate(2014, 2, 28), QTime(9, 0)));
            return false;
        }
    } avance;
    e.GuardoSujeto(s("N1"));
    test::Valores pago = test::RetribucionValida(s("N1"));
    // A payment dated 20 February: after the start date (15 February) but before the date the
    // clock is moved to (28 February). The error proves the date read at the start is the one
    // used.
    pago[2] = s("20140220");
    Reloj::fijar(QDateTime(QDate(2014, 2, 15), QTime(9, 0)));
    const importacion::Resultado r = Importo(
        Tipo::Retribuciones, e.Archivo(s("pago.txt"), {e.Linea(Tipo::Retribuciones, pago)}), true,
        &avance);

    EXPECT_EQ(r.estado, Estado::ConErrores);
    EXPECT_EQ(e.Errores(), Una(1, s("EL CAMPO FECHA DE PAGO NO PUEDE SER MAYOR A LA FECHA ACTUAL")))
        << Mostrar(e.Errores());
}

TEST_F(Importacion, LasLineasMasCortasQueElDisenioNoSeImportan)
{
    const QString completa = e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1")));
    const importacion::Resultado r = Importo(
        Tipo::Sujetos,
        e.Archivo(s("cortas.txt"), {completa.left(completa.size() - 1), s("1N2"), completa}));
    EXPECT_EQ(r.estado, Estado::ConErrores);
    EXPECT_EQ(e.Errores(), (std::vector<FilaError>{{1, importacion::kLongitudDistinta},
                                                   {2, importacion::kLongitudDistinta}}));
    EXPECT_EQ(Filas("R2_Sujetos"), 0);
}

TEST_F(Importacion, UnaLineaMasLargaQueElDisenioSeAcepta)
{
    // Extra text after the last field of the layout is ignored.
    const QString linea = e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1"))) + s("RESTO 123");
    EXPECT_EQ(Importo(Tipo::Sujetos, e.Archivo(s("larga.txt"), {linea})).estado, Estado::Exito);
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("N1")});
}

TEST_F(Importacion, UnaLineaVaciaAlFinalEsUnRegistroDeLargoCero)
{
    // "...N2\r\n\r\n": the last line is empty.
    const importacion::Resultado r = Importo(
        Tipo::Sujetos, e.Archivo(s("vacia.txt"),
                                 {e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1"))),
                                  e.Linea(Tipo::Sujetos, test::SujetoValido(s("N2"))), QString()}));
    EXPECT_EQ(r.estado, Estado::ConErrores);
    // The empty last line counts as register 3.
    EXPECT_EQ(e.Errores(), Una(3, importacion::kLongitudDistinta));
    EXPECT_EQ(Filas("R2_Sujetos"), 0);
}

TEST_F(Importacion, LF_CR_Y_CRLF_TerminanUnaLinea)
{
    const QStringList lineas = {e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1"))),
                                e.Linea(Tipo::Sujetos, test::SujetoValido(s("N2"))),
                                e.Linea(Tipo::Sujetos, test::SujetoValido(s("N3")))};
    const QStringList nifs = {s("N1"), s("N2"), s("N3")};
    // Each line end is tried with and without a final one, and every variant must give the same
    // three records.
    for (const QByteArray& fin : {QByteArray("\n"), QByteArray("\r"), QByteArray("\r\n")}) {
        for (bool finAlUltimo : {true, false}) {
            const importacion::Resultado r =
                Importo(Tipo::Sujetos, e.Archivo(s("fines.txt"), lineas, fin, finAlUltimo));
            EXPECT_EQ(r.estado, Estado::Exito) << fin.toHex().constData() << finAlUltimo;
            EXPECT_EQ(r.registros, 3);
            EXPECT_EQ(e.Nifs(s("R2_Sujetos")), nifs) << fin.toHex().constData();
        }
    }
    // One file mixing the three.
    const QByteArray mezcla =
        lineas[0].toLatin1() + "\r\n" + lineas[1].toLatin1() + "\n" + lineas[2].toLatin1() + "\r";
    const importacion::Resultado r =
        Importo(Tipo::Sujetos, e.carpeta.EscriboArchivo(s("mezcla.txt"), mezcla));
    EXPECT_EQ(r.estado, Estado::Exito);
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), nifs);
}

// ------------------------------------------------------------------------------- duplicates

TEST_F(Importacion, LosSujetosRepetidosSeInformanSoloSiNingunaLineaFallo)
{
    e.GuardoSujeto(s("VIEJO"));
    // "ab12" and "AB12  " are the same NIF once letter case and trailing blanks are ignored, even
    // though one subject is natural and the other juridical.
    const QStringList repetidos = {e.Linea(Tipo::Sujetos, test::SujetoValido(s("ab12"))),
                                   e.Linea(Tipo::Sujetos, test::SujetoValido(s("N2"))),
                                   e.Linea(Tipo::Sujetos, test::SujetoJuridico(s("AB12  ")))};
    importacion::Resultado r = Importo(Tipo::Sujetos, e.Archivo(s("rep.txt"), repetidos));
    EXPECT_EQ(r.estado, Estado::ConErrores);
    // The duplicate is reported at register 0 with the NIF in capitals and without the blanks.
    EXPECT_EQ(e.Errores(), Una(0, s("SUJETO NO RESIDENTE DUPLICADO (NIF) AB12")));
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")});

    // With a failing line as well, only that line is reported.
    test::Valores malo = test::SujetoValido(s("N4"));
    // A letter where digits are required.
    malo[0] = s("X");
    r = Importo(Tipo::Sujetos,
                e.Archivo(s("rep.txt"), repetidos + QStringList{e.Linea(Tipo::Sujetos, malo)}));
    EXPECT_EQ(r.estado, Estado::ConErrores);
    EXPECT_EQ(e.Errores(),
              Una(4, s("EL CAMPO TIPO PERSONA DEBE SER COMPLETADO ÚNICAMENTE CON NÚMEROS")));
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")});
}

TEST_F(Importacion, LasOperacionesRepetidasSeInformanConSusClaves)
{
    e.GuardoSujeto(s("N1"));
    const QString retribucion = e.Linea(Tipo::Retribuciones, test::RetribucionValida(s("N1")));
    test::Valores otraCuenta = test::RetribucionValida(s("N1"));
    // Field 9 changes, so this line's key differs from the first and it is not a duplicate.
    otraCuenta[9] = s("OTRA");
    importacion::Resultado r = Importo(
        Tipo::Retribuciones,
        e.Archivo(s("ret.txt"),
                  {retribucion, e.Linea(Tipo::Retribuciones, otraCuenta), retribucion.toLower()}));
    EXPECT_EQ(r.estado, Estado::ConErrores);
    // The key is shown with its fields joined by '/'. The payment date appears as 15/02/2014 here,
    // while it is stored as 20140215.
    EXPECT_EQ(e.Errores(),
              Una(0, s("OPERACION DUPLICADA (NIF/TIPO RET/FECHA PAGO/PAIS DESTINO/TIPO CUENTA/Nº "
                       "CUENTA) ") +
                         Ancho("N1", 20) + s("/001/15/02/2014/840/") + Ancho("CORRIENTE", 30) +
                         u'/' + Ancho("ACC N1", 30)))
        << Mostrar(e.Errores());
    EXPECT_EQ(Filas("R3_Retribuciones"), 0);

    const QString colocacion = e.Linea(Tipo::Colocaciones, test::ColocacionValida(s("N1")));
    r = Importo(Tipo::Colocaciones, e.Archivo(s("col.txt"), {colocacion, colocacion}));
    EXPECT_EQ(r.estado, Estado::ConErrores);
    EXPECT_EQ(e.Errores(), Una(0, s("OPERACION DUPLICADA (NIF/TIPO INV/CLAVE IDENT) ") +
                                      Ancho("N1", 20) + s("/01/CLAVE N1")))
        << Mostrar(e.Errores());
    EXPECT_EQ(Filas("R4_Colocaciones"), 0);
}

// -------------------------------------------------------------------------- subject look-up

TEST_F(Importacion, UnaOperacionSinSujetoDeclaradoSeInformaConLosDemasErroresDeSuLinea)
{
    e.GuardoSujeto(s("AB12"));
    // Existing comment aside, this makes ZZ99 a subject only of period 201401, so it is not found
    // for the file's period.
    e.GuardoSujeto(s("ZZ99"), s("201401"));  // another period's subject does not count
    test::Valores sinSujeto = test::RetribucionValida(s("ZZ99"));
    // Field 1 is the retribution kind. 999 is rejected by the kind rule.
    sinSujeto[1] = s("999");
    const importacion::Resultado r = Importo(
        Tipo::Retribuciones,
        e.Archivo(s("ret.txt"), {e.Linea(Tipo::Retribuciones, test::RetribucionValida(s("ab12"))),
                                 e.Linea(Tipo::Retribuciones, sinSujeto)}));
    EXPECT_EQ(r.estado, Estado::ConErrores);
    // The missing-subject row comes before the field errors of the same line.
    EXPECT_EQ(e.Errores(),
              (std::vector<FilaError>{
                  {2, importacion::kSujetoInexistente},
                  {2, s("EL CAMPO TIPO DE RETRIBUCIÓN, GANANCIA O ENRIQUECIMIENTO PAGADO ES "
                        "INVÁLIDO O NO EXISTE")}}))
        << Mostrar(e.Errores());

    // A placement for the same subject, also not found.
    const importacion::Resultado c = Importo(
        Tipo::Colocaciones,
        e.Archivo(s("col.txt"), {e.Linea(Tipo::Colocaciones, test::ColocacionValida(s("ZZ99")))}));
    EXPECT_EQ(c.estado, Estado::ConErrores);
    EXPECT_EQ(e.Errores(), Una(1, importacion::kSujetoInexistente));
}

// A placement of kind "04" must describe its holding with a code of the holdings table: the
// import refuses any other description before storing anything.
TEST_F(Importacion, UnaCustodiaSinDescripcionDeLaTablaSeRechaza)
{
    e.GuardoSujeto(s("AB12"));
    e.GuardoColocacion(s("AB12"));
    const char* const descripciones[] = {"01", "O'", "XX", "77", "  "};
    QStringList lineas;
    for (const char* d : descripciones) {
        test::Valores v = test::ColocacionValida(s("AB12"));
        v[1] = s("04");
        v[2] = s(d);
        // Each line gets its own key, so none of them is a duplicate.
        v[4] = s("CLAVE-") + s(d);
        lineas << e.Linea(Tipo::Colocaciones, v);
    }
    const importacion::Resultado r = Importo(Tipo::Colocaciones, e.Archivo(s("col.txt"), lineas));

    EXPECT_EQ(r.estado, Estado::ConErrores);
    const QString campo = s("EL CAMPO DESCRIPCIÓN TENENCIA Y/O CUSTODIA DE VALORES");
    // "O'" fails the digits rule, "77" is not in the table, and blanks count as not given.
    const std::vector<FilaError> esperado = {
        {2, campo + s(" DEBE SER COMPLETADO ÚNICAMENTE CON NÚMEROS")},
        {3, campo + s(" DEBE SER COMPLETADO ÚNICAMENTE CON NÚMEROS")},
        {4, campo + s(" ES INVÁLIDO O NO EXISTE")},
        {5, campo + s(" DEBE SER INFORMADO")},
    };
    EXPECT_EQ(e.Errores(), esperado) << Mostrar(e.Errores());
    EXPECT_EQ(Filas("R4_Colocaciones"), 1) << "what was stored stays";
}

// ------------------------------------------------- the question, cancelling, failures, atomicity

TEST_F(Importacion, LaPreguntaRespondidaNoNoCambiaNada)
{
    e.GuardoSujeto(s("VIEJO"));
    // false answers No.
    const importacion::Resultado r = Importo(Tipo::Sujetos, Sujetos({s("N1")}), false);
    EXPECT_EQ(r.estado, Estado::NoConfirmada);
    EXPECT_EQ(preguntas, QStringList{s("Exite información de Sujetos No Residentes cargada en el "
                                       "período, la misma será reemplazada con el resultado de la "
                                       "importación. ¿Desea continuar con este proceso?")});
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")});

    // Nothing stored of the type: nothing to ask.
    preguntas.clear();
    // No retributions are stored, so there is nothing to ask. The import succeeds even though the
    // answer would have been No.
    EXPECT_EQ(Importo(Tipo::Retribuciones,
                      e.Archivo(s("r.txt"), {e.Linea(Tipo::Retribuciones,
                                                     test::RetribucionValida(s("VIEJO")))}),
                      false)
                  .estado,
              Estado::Exito);
    EXPECT_TRUE(preguntas.isEmpty());
}

// Returns true, asking to cancel, on the call whose number it was given. -1 never matches, so that
// instance never cancels.
class CancelaEn final : public importacion::Avance {
public:
    explicit CancelaEn(int llamada) : llamada_(llamada) {}
    bool Informo(double registro, qint64 leidos, qint64 total) override
    {
        registros.push_back(registro);
        // The bytes read never pass the total.
        EXPECT_LE(leidos, total);
        return ++llamadas_ == llamada_;
    }
    std::vector<double> registros;

private:
    int llamada_;
    int llamadas_ = 0;
};

TEST_F(Importacion, CancelarDejaLosRegistrosComoEstaban)
{
    e.GuardoSujeto(s("VIEJO"));
    QStringList nifs;
    for (int i = 0; i < 600; ++i)
        nifs << QStringLiteral("N%1").arg(i);
    const QString archivo = Sujetos(nifs);

    CancelaEn cancela(2);  // after 255 lines were staged
    importacion::Resultado r = Importo(Tipo::Sujetos, archivo, true, &cancela);
    EXPECT_EQ(r.estado, Estado::Cancelada);
    // Progress is reported at record 1 and record 256, and the second report cancels.
    EXPECT_EQ(cancela.registros, (std::vector<double>{1, 256}));
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")});
    EXPECT_EQ(Filas("R2_Sujetos"), 1);
    EXPECT_TRUE(e.Errores().empty());

    // Not cancelled, the same file goes through, and the progress reaches the last line.
    CancelaEn nunca(-1);
    r = Importo(Tipo::Sujetos, archivo, true, &nunca);
    EXPECT_EQ(r.estado, Estado::Exito);
    // Without cancelling, the reports come at records 1, 256, 512 and at the last record, 600.
    EXPECT_EQ(nunca.registros, (std::vector<double>{1, 256, 512, 600}));
    EXPECT_EQ(Filas("R2_Sujetos"), 600);
}

TEST_F(Importacion, UnArchivoQueNoEsTextoNoReemplazaNadaYSeInforma)
{
    struct Caso {
        const char* nombre;
        QByteArray basura;
    };
    e.GuardoSujeto(s("VIEJO"));
    test::Valores malo = test::SujetoValido(s("N2"));
    malo[0] = s("X");
    const QByteArray buena =
        e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1"))).toLatin1() + "\r\n";
    const QByteArray mala = e.Linea(Tipo::Sujetos, malo).toLatin1() + "\r\n";
    // Two bytes the import must not take for text: a NUL, and the byte of the "indefinido" case.
    for (const Caso& c : {Caso{"nul", QByteArray("AB\0CD", 5)}, Caso{"indefinido", "AB\x81"}}) {
        const QString ruta =
            e.carpeta.EscriboArchivo(QStringLiteral("%1.txt").arg(QString::fromLatin1(c.nombre)),
                                     buena + mala + c.basura + "\r\n" + buena);
        const importacion::Resultado r = Importo(Tipo::Sujetos, ruta);
        EXPECT_EQ(r.estado, Estado::FormatoInvalido) << c.nombre;
        EXPECT_EQ(r.mensaje, s("El Archivo seleccionado tiene formato inválido."));
        EXPECT_EQ(e.Errores(),
                  (std::vector<FilaError>{
                      {2, s("EL CAMPO TIPO PERSONA DEBE SER COMPLETADO ÚNICAMENTE CON NÚMEROS")},
                      {3, s("EL ARCHIVO SELECCIONADO TIENE FORMATO INVÁLIDO.")}}))
            << c.nombre << "\n"
            << Mostrar(e.Errores());
        EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")}) << c.nombre;
    }

    // Only valid lines before the bad byte: the records read so far are not kept either.
    const QString ruta = e.carpeta.EscriboArchivo(s("corto.txt"), buena + "\x8d");
    // Even a file whose lines before the bad byte are all valid stores nothing.
    EXPECT_EQ(Importo(Tipo::Sujetos, ruta).estado, Estado::FormatoInvalido);
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")});
}

TEST_F(Importacion, UnArchivoQueNoSePuedeAbrirSeInforma)
{
    e.GuardoSujeto(s("VIEJO"));
    const importacion::Resultado r = Importo(Tipo::Sujetos, e.carpeta.path(s("no-existe.txt")));
    EXPECT_EQ(r.estado, Estado::Falla);
    // The message carries a number and a text. Its uppercase copy becomes the only error row, at
    // register 0.
    EXPECT_EQ(r.mensaje, s("53 - No se encontró el archivo."));
    EXPECT_EQ(e.Errores(), Una(0, s("53 - NO SE ENCONTRÓ EL ARCHIVO.")));
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")});
}

TEST_F(Importacion, ElReemplazoEsTodoONada)
{
    // The delete of the period's previous records fails after the new ones were staged: none
    // of the new ones may remain, and the old ones stay.
    e.GuardoSujeto(s("VIEJO"));
    // Refuses to delete VIEJO, so the replace fails after the new records were staged.
    e.local().exec(
        s("CREATE TRIGGER impide BEFORE DELETE ON R2_Sujetos WHEN old.NIF = 'VIEJO' "
          "BEGIN SELECT RAISE(ABORT, 'borrado impedido'); END"));
    const importacion::Resultado r = Importo(Tipo::Sujetos, Sujetos({s("N1"), s("N2")}));
    EXPECT_EQ(r.estado, Estado::Falla);
    EXPECT_TRUE(r.mensaje.startsWith(s("Ocurrió el error "))) << r.mensaje.toStdString();
    EXPECT_TRUE(r.mensaje.contains(s("borrado impedido"))) << r.mensaje.toStdString();
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")});
    EXPECT_EQ(Filas("R2_Sujetos"), 1);
    ASSERT_EQ(e.Errores().size(), 1u);
    // The single error row is the failure message in capitals.
    EXPECT_EQ(e.Errores()[0].second, r.mensaje.toUpper());
}

TEST_F(Importacion, ElReemplazoBorraSoloLaDeclaracionSeaCualSeaElRestoDeLaTabla)
{
    // The old records go whole when they are all the table holds and one by one otherwise:
    // either way exactly the declaration's rows are replaced, every other row stays, and an
    // import that fails after the delete leaves the old ones in place.
    const struct {
        const char* caso;
        const char* otra;  // another row of the table, or none
    } casos[] = {
        {"solo la declaracion", nullptr},
        {"otro periodo",
         "INSERT INTO R2_Sujetos (CUIT, Periodo, NIF) VALUES (30712345671, "
         "201401, 'OTRA')"},
        {"otro informante",
         "INSERT INTO R2_Sujetos (CUIT, Periodo, NIF) VALUES (20111111112, "
         "201402, 'OTRA')"},
        {"informante mayor",
         "INSERT INTO R2_Sujetos (CUIT, Periodo, NIF) VALUES (99999999999, "
         "201402, 'OTRA')"},
        {"sin CUIT ni periodo", "INSERT INTO R2_Sujetos (NIF) VALUES ('OTRA')"},
    };
    const QString limpio = Sujetos({s("N1"), s("N2")});
    // A record the database refuses after the old ones were deleted: the delete is undone.
    const QString fallido = e.Archivo(QStringLiteral("fallido.txt"),
                                      {e.Linea(Tipo::Sujetos, test::SujetoValido(s("N3"))),
                                       e.Linea(Tipo::Sujetos, test::SujetoValido(s("N4")))});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Every case starts from the same table: VIEJO1, VIEJO2 and, depending on the case, one
        // other row.
        e.local().exec(s("DELETE FROM R2_Sujetos"));
        e.GuardoSujeto(s("VIEJO1"));
        e.GuardoSujeto(s("VIEJO2"));
        if (c.otra)
            e.local().exec(s(c.otra));
        const qint64 otras = c.otra ? 1 : 0;

        // N3 is accepted and N4 refused, so the failure comes after the old records are gone and a
        // new one is in.
        e.local().exec(
            s("CREATE TRIGGER rechaza BEFORE INSERT ON R2_Sujetos WHEN new.NIF = 'N4' "
              "BEGIN SELECT RAISE(ABORT, 'registro rechazado'); END"));
        EXPECT_EQ(Importo(Tipo::Sujetos, fallido).estado, Estado::Falla);
        // Dropped so that the clean import below can pass.
        e.local().exec(s("DROP TRIGGER rechaza"));
        EXPECT_EQ(e.Nifs(s("R2_Sujetos")), (QStringList{s("VIEJO1"), s("VIEJO2")}));
        // The undo brings back the two old rows and keeps the other row.
        EXPECT_EQ(Filas("R2_Sujetos"), 2 + otras);

        const importacion::Resultado r = Importo(Tipo::Sujetos, limpio);
        EXPECT_EQ(r.estado, Estado::Exito) << Mostrar(e.Errores()) << r.mensaje.toStdString();
        QStringList guardados;
        for (const QString& nif : e.Nifs(s("R2_Sujetos")))
            guardados << nif.trimmed();
        EXPECT_EQ(guardados, (QStringList{s("N1"), s("N2")}));
        // The two new rows replaced the two old ones, and the other row is still there.
        EXPECT_EQ(Filas("R2_Sujetos"), 2 + otras);
        EXPECT_EQ(
            e.local().scalar(s("SELECT count(*) FROM R2_Sujetos WHERE NIF = 'OTRA'")).toLongLong(),
            otras);
    }
}

TEST_F(Importacion, UnRegistroQueLaBaseRechazaNoDejaNadaAMedias)
{
    // The database refuses one record well inside the file, after others were staged.
    e.GuardoSujeto(s("VIEJO"));
    // Refuses N700, well after other records of the 1000-line file were staged.
    e.local().exec(
        s("CREATE TRIGGER rechaza BEFORE INSERT ON R2_Sujetos WHEN new.NIF = 'N700' "
          "BEGIN SELECT RAISE(ABORT, 'registro rechazado'); END"));
    QStringList nifs;
    for (int i = 1; i <= 1000; ++i)
        nifs << QStringLiteral("N%1").arg(i);
    const importacion::Resultado r = Importo(Tipo::Sujetos, Sujetos(nifs));
    EXPECT_EQ(r.estado, Estado::Falla);
    EXPECT_TRUE(r.mensaje.contains(s(" - "))) << r.mensaje.toStdString();
    EXPECT_TRUE(r.mensaje.contains(s("registro rechazado"))) << r.mensaje.toStdString();
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")});
    EXPECT_EQ(Filas("R2_Sujetos"), 1);
    // The error row is placed at register 700, the refused line, with the message in capitals.
    EXPECT_EQ(e.Errores(), Una(700, r.mensaje.toUpper()));
}

TEST_F(Importacion, SoloSeImportanArchivosTxtOPrnYConRuta)
{
    const struct {
        const char* ruta;
        Estado estado;
    } casos[] = {
        {"", Estado::SinArchivo},
        {"datos.csv", Estado::ExtensionInvalida},
        {"datos.tx", Estado::ExtensionInvalida},
        {"datos", Estado::ExtensionInvalida},
        {"DATOS.TXT", Estado::Falla},
        {"datos.Prn", Estado::Falla},
    };
    e.GuardoSujeto(s("VIEJO"));
    for (const auto& c : casos) {
        // An empty literal gives an empty path, which stands for no file chosen.
        const QString ruta = *c.ruta ? e.carpeta.path(s(c.ruta)) : QString();
        const importacion::Resultado r = Importo(Tipo::Sujetos, ruta);
        EXPECT_EQ(r.estado, c.estado) << c.ruta;  // accepted ones then fail: they do not exist
        // Only the refused extensions get this message.
        if (c.estado == Estado::ExtensionInvalida) {
            EXPECT_EQ(r.mensaje, s("Debe seleccionar un archivo TXT, PRN o CSV."));
        }
    }
    EXPECT_EQ(preguntas.size(), 2);  // only the two accepted paths get as far as the question
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")});
}

// ------------------------------------------------------------ records left without their subject

// Replacing the subjects leaves the retributions and placements of NIFs no longer present;
// the import counts them (NIFs compared without letter case and trailing blanks, only the
// declaration's) and deletes them, in its own transaction, only when the answer is Yes.
TEST_F(Importacion, LosRegistrosQueQuedanSinSujetoSeCuentanYSeEliminanSiSeResponde)
{
    // SinPregunta leaves eliminoHuerfanos unset: the counts are still reported, but nothing is
    // deleted.
    enum class Respuesta { SinPregunta, No, Si };
    for (const Respuesta respuesta : {Respuesta::SinPregunta, Respuesta::No, Respuesta::Si}) {
        SCOPED_TRACE(int(respuesta));
        for (const char* t : {"R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones"})
            e.local().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        e.GuardoSujeto(s("N1"));
        e.GuardoSujeto(s("VIEJO"));
        e.GuardoRetribucion(s("n1  "));  // still a subject's, as the program compares NIFs
        e.GuardoRetribucion(s("VIEJO"));
        e.GuardoRetribucion(s("VIEJO"));
        e.GuardoColocacion(s("VIEJO"));
        e.GuardoColocacion(s("VIEJO"), s("201401"));  // another declaration's: not counted
        // Another period's retribution, which is neither counted nor deleted.
        e.GuardoRetribucion(s("OTRO"), s("201401"));

        importacion::Pedido pedido;
        pedido.tipo = Tipo::Sujetos;
        pedido.ruta = Sujetos({s("N1"), s("N2")});
        pedido.confirmo = [](const QString&) { return true; };
        std::vector<importacion::Huerfanos> preguntadas;
        qint64 sujetosAlPreguntar = -1;
        if (respuesta != Respuesta::SinPregunta) {
            pedido.eliminoHuerfanos = [&](const importacion::Huerfanos& h) {
                preguntadas.push_back(h);
                // Counts the subjects at the moment the question is asked, to show the replace had
                // already happened.
                sujetosAlPreguntar = Filas("R2_Sujetos");
                return respuesta == Respuesta::Si;
            };
        }
        ASSERT_EQ(importacion::CargoDisenio(e.local(), e.tablas(), Tipo::Sujetos), QString());
        const importacion::Resultado r =
            importacion::Importo(e.local(), e.tablas(), e.contexto, pedido);

        ASSERT_EQ(r.estado, Estado::Exito) << r.mensaje.toStdString();
        // The two VIEJO retributions are counted. "n1  " still has its subject, and the 201401
        // rows are not looked at.
        EXPECT_EQ(r.huerfanos.retribuciones, 2);
        EXPECT_EQ(r.huerfanos.colocaciones, 1);
        // eliminados is true only when the answer was Yes.
        EXPECT_EQ(r.huerfanos.eliminados, respuesta == Respuesta::Si);
        if (respuesta != Respuesta::SinPregunta) {
            ASSERT_EQ(preguntadas.size(), 1u);
            EXPECT_EQ(preguntadas[0].retribuciones, 2);
            EXPECT_EQ(preguntadas[0].colocaciones, 1);
            EXPECT_EQ(sujetosAlPreguntar, 2) << "asked once the subjects are replaced";
        }
        EXPECT_EQ(e.Nifs(s("R2_Sujetos")), (QStringList{s("N1"), s("N2")}));
        if (respuesta == Respuesta::Si) {
            EXPECT_EQ(e.Nifs(s("R3_Retribuciones")), QStringList{s("n1  ")});
            EXPECT_TRUE(e.Nifs(s("R4_Colocaciones")).isEmpty());
        } else {
            EXPECT_EQ(e.Nifs(s("R3_Retribuciones")),
                      (QStringList{s("n1  "), s("VIEJO"), s("VIEJO")}));
            EXPECT_EQ(e.Nifs(s("R4_Colocaciones")), QStringList{s("VIEJO")});
        }
        EXPECT_EQ(e.Nifs(s("R4_Colocaciones"), s("201401")), QStringList{s("VIEJO")});
        EXPECT_EQ(e.Nifs(s("R3_Retribuciones"), s("201401")), QStringList{s("OTRO")});
    }
}

// The question comes only after a subjects import that replaced the subjects: not when the
// file failed, and not when nothing was left without its subject.
TEST_F(Importacion, SinRegistrosHuerfanosOConErroresNoSePregunta)
{
    e.GuardoSujeto(s("VIEJO"));
    e.GuardoRetribucion(s("VIEJO"));
    int preguntas = 0;
    auto importo = [&](const QString& ruta) {
        importacion::Pedido pedido;
        pedido.tipo = Tipo::Sujetos;
        pedido.ruta = ruta;
        pedido.confirmo = [](const QString&) { return true; };
        pedido.eliminoHuerfanos = [&](const importacion::Huerfanos&) {
            ++preguntas;
            return true;
        };
        EXPECT_EQ(importacion::CargoDisenio(e.local(), e.tablas(), Tipo::Sujetos), QString());
        return importacion::Importo(e.local(), e.tablas(), e.contexto, pedido);
    };
    test::Valores malo = test::SujetoValido(s("N1"));
    malo[0] = s("0");
    // A failed subjects file asks nothing.
    EXPECT_EQ(importo(e.Archivo(s("malo.txt"), {e.Linea(Tipo::Sujetos, malo)})).estado,
              Estado::ConErrores);
    // VIEJO is kept, so its retribution still has its subject and nothing is orphaned.
    const importacion::Resultado r = importo(Sujetos({s("VIEJO"), s("N2")}));
    EXPECT_EQ(r.estado, Estado::Exito);
    EXPECT_EQ(r.huerfanos.Total(), 0);
    EXPECT_EQ(preguntas, 0);
    EXPECT_EQ(e.Nifs(s("R3_Retribuciones")), QStringList{s("VIEJO")});
}

TEST(TextoHuerfanos, DiceLasCantidadesEnSingularOPlural)
{
    const struct {
        importacion::Huerfanos h;
        const char* texto;
    } casos[] = {
        {{0, 0, false}, "No quedaron Retribuciones ni Colocaciones sin su Sujeto No Residente en "
                        "el período."},
        {{1, 0, false}, "Quedó 1 registro de Retribuciones sin su Sujeto No Residente en el "
                        "período."},
        {{2, 1, false}, "Quedaron 2 registros de Retribuciones y 1 registro de Colocaciones sin "
                        "su Sujeto No Residente en el período."},
        {{0, 3, true}, "Se eliminaron 3 registros de Colocaciones que quedaron sin su Sujeto No "
                       "Residente en el período."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(importacion::TextoHuerfanos(c.h), s(c.texto));
    // The question is the plain count sentence with " ¿Desea eliminarlos?" added.
    EXPECT_EQ(importacion::PreguntaHuerfanos({2, 1, false}),
              s("Quedaron 2 registros de Retribuciones y 1 registro de Colocaciones sin su "
                "Sujeto No Residente en el período. ¿Desea eliminarlos?"));
}

// ----------------------------------------------------------------------------------- layout

TEST_F(Importacion, ElDisenioTieneLasFilasDelTipoSinLasDeOrdenCero)
{
    const struct {
        Tipo tipo;
        qint64 filas;
        const char* primera;
    } casos[] = {{Tipo::Sujetos, 17, "Tipo Persona"},
                 {Tipo::Retribuciones, 11,
                  "Número de Identificación Tributaria en el país de "
                  "Residencia (NIF)"},
                 {Tipo::Colocaciones, 9,
                  "Número de Identificación Tributaria en el país de "
                  "Residencia (NIF)"}};
    for (int vez = 0; vez < 2; ++vez) {  // opening the screen again rebuilds both tables
        for (const auto& c : casos) {
            ASSERT_EQ(importacion::CargoDisenio(e.local(), e.tablas(), c.tipo), QString());
            EXPECT_EQ(Filas("tmpImportacion"), c.filas);
            // No row may have an Orden of 0 or below, and none may belong to another type.
            EXPECT_EQ(e.local()
                          .scalar(s("SELECT count(*) FROM tmpImportacion WHERE Orden <= 0 OR "
                                    "Tipo <> ?"),
                                  {importacion::CodigoDisenio(c.tipo)})
                          .toLongLong(),
                      0);
            // scalar takes the first row the query returns.
            EXPECT_EQ(e.local().scalar(s("SELECT Descripcion FROM tmpImportacion")).toString(),
                      s(c.primera));
            const importacion::Disenio d = importacion::LeoDisenio(e.local());
            ASSERT_EQ(qint64(d.campos.size()), c.filas);
            // The first field starts at column 1.
            EXPECT_EQ(d.campos[0].desde, 1);
        }
    }
    EXPECT_EQ(importacion::LeoDisenio(e.local()).largoTotal, 139);  // the placements' line
}

TEST_F(Importacion, UnDisenioIncompletoNoImportaNada)
{
    e.GuardoSujeto(s("VIEJO"));
    ASSERT_EQ(importacion::CargoDisenio(e.local(), e.tablas(), Tipo::Sujetos), QString());
    // Keeps the fields with Orden up to 10, so 10 of the 17 remain.
    e.local().exec(s("DELETE FROM tmpImportacion WHERE Orden > 10"));
    const importacion::Resultado r =
        Importo(Tipo::Sujetos, Sujetos({s("N1")}), true, nullptr, false);
    EXPECT_EQ(r.estado, Estado::Falla);
    // The message gives both counts: the fields found and the fields required.
    EXPECT_TRUE(r.mensaje.contains(s("tiene 10 campos y debe tener 17")))
        << r.mensaje.toStdString();
    EXPECT_EQ(e.Nifs(s("R2_Sujetos")), QStringList{s("VIEJO")});
}

}  // namespace
