// The spreadsheet import: the reading of cells (amounts, dates), small CSV files of each
// separator, encoding and line end read into the same values the fixed-width file holds, the
// row of names (captions, short names, any order, unknown, repeated and missing columns), and
// the import through the shared pipeline: the same records as the fixed-width import, rule
// errors named by column and row, nothing stored on a bad file; then the export read back.

#include "base/Rutinas.h"
#include "base/Windows1252.h"
#include "import/core/CamposLinea.h"
#include "import/core/ExportacionPlanilla.h"
#include "import/core/Importacion.h"
#include "import/core/LectorPlanilla.h"
#include "tests/import/EntornoImportacion.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

// Readable QStrings in the failures.
inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

using namespace quelnor;
using importacion::Estado;
using importacion::LectorPlanilla;
using importacion::Tipo;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(PlanillaCeldas, ImportesEnCentavosORechazados)
{
    struct Caso {
        const char* texto;
        qint64 centavos;  // -1: refused
        const char* error;
    };
    const Caso casos[] = {
        {"1234,56", 123456, ""},
        {"1234.56", 123456, ""},
        {"1.234,56", 123456, ""},
        {"1,234.56", 123456, ""},
        {"1 234,56", 123456, ""},
        {"1.234.567", 123456700, ""},
        {"1,234,567.5", 123456750, ""},
        {"  12,5 ", 1250, ""},
        {"0,05", 5, ""},
        {",05", 5, ""},
        {"7", 700, ""},
        {"+7", 700, ""},
        {"12,345", -1, "MÁS DE DOS DECIMALES"},
        {"1.234", -1, "MÁS DE DOS DECIMALES"},  // never taken for thousands by guess
        {"0,001", -1, "MÁS DE DOS DECIMALES"},
        {"-5,00", -1, "NEGATIVO"},
        {"12a", -1, "DÍGITOS"},
        {"1,2,3.4,5", -1, "MAL ESCRITO"},
        {"12.34.567", -1, "MAL ESCRITO"},
        {"1.2345.678", -1, "MAL ESCRITO"},
        {"1.234,5.6", -1, "MAL ESCRITO"},
        {"99999999999999", -1, "NO CABE"},
        // A sign or a separator with no digit is no zero.
        {"+", -1, "DÍGITOS"},
        {".", -1, "DÍGITOS"},
        {",", -1, "DÍGITOS"},
        {" + , ", -1, "DÍGITOS"},
        {"1.", 100, ""},
    };
    for (const Caso& c : casos) {
        QString error;
        const auto valor = importacion::LeoImporte(QByteArrayView(c.texto), error);
        if (c.centavos >= 0) {
            ASSERT_TRUE(valor.has_value()) << c.texto << " " << error.toStdString();
            EXPECT_EQ(*valor, c.centavos) << c.texto;
        } else {
            EXPECT_FALSE(valor.has_value()) << c.texto;
            EXPECT_TRUE(error.contains(s(c.error))) << c.texto << ": " << error.toStdString();
        }
    }
}

TEST(PlanillaCeldas, FechasEnSusTresFormas)
{
    const std::pair<const char*, const char*> casos[] = {
        {"15/02/2014", "20140215"}, {"5/2/2014", "20140205"}, {"2014-02-15", "20140215"},
        {"2014-2-5", "20140205"},   {"20140215", "20140215"}, {" 15/02/2014 ", "20140215"},
        {"15-02-2014", nullptr},    {"15/02/14", nullptr},    {"2014/02/15", nullptr},
        {"febrero", nullptr},       {"2014021", nullptr},
    };
    for (const auto& [texto, esperado] : casos) {
        const auto fecha = importacion::LeoFecha(QByteArrayView(texto));
        if (esperado)
            EXPECT_EQ(fecha.value_or(QString()), s(esperado)) << texto;
        else
            EXPECT_FALSE(fecha.has_value()) << texto;
    }
}

TEST(PlanillaCeldas, NombresComparablesYLetras)
{
    EXPECT_EQ(importacion::NombreComparable(s("  Fecha de Pago ")), s("fechadepago"));
    EXPECT_EQ(importacion::NombreComparable(s("Número de Identificación (NIF)")),
              s("numerodeidentificacionnif"));
    EXPECT_EQ(importacion::NombreComparable(s("FECHA_NACIMIENTO-constitución")),
              s("fechanacimientoconstitucion"));
    EXPECT_EQ(importacion::LetraColumna(1), s("A"));
    EXPECT_EQ(importacion::LetraColumna(26), s("Z"));
    EXPECT_EQ(importacion::LetraColumna(28), s("AB"));
}

class Planilla : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (Tipo t : {Tipo::Sujetos, Tipo::Retribuciones, Tipo::Colocaciones}) {
            ASSERT_EQ(importacion::CargoDisenio(e.local(), e.tablas(), t), QString());
            disenios[int(t) - 1] = importacion::LeoDisenio(e.local());
        }
    }

    const importacion::Disenio& Disenio(Tipo t) const { return disenios[int(t) - 1]; }

    // The cut fields are views of their line: copied before the line goes.
    static std::vector<QString> Copia(Tipo tipo, const importacion::Campos& campos)
    {
        std::vector<QString> copia;
        for (int i = 0; i < importacion::CamposDelTipo(tipo); ++i)
            copia.emplace_back(campos[std::size_t(i)].constData(), campos[std::size_t(i)].size());
        return copia;
    }

    // The records of a file of bytes: each one's fields as the layout cuts its line, and the
    // findings of every record.
    struct Leido {
        bool encabezado = false;
        std::vector<QString> problemas;
        std::vector<std::vector<QString>> registros;
        std::vector<QString> hallazgos;  // "registro campo MENSAJE"
        LectorPlanilla::Estado fin = LectorPlanilla::Estado::Fin;
        char separador = 0;
        QString codificacion;
        qint64 leidos = 0;  // bytes consumed when the reading ended
    };
    // An unreadable row's finding is listed as "ilegible MENSAJE"; the reading goes on.
    Leido Leo(Tipo tipo, const QByteArray& bytes,
              qint64 largoMaximo = LectorPlanilla::kLargoMaximoFila)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        LectorPlanilla lector(buffer, tipo, Disenio(tipo), largoMaximo);
        Leido r;
        r.encabezado = lector.LeoEncabezado();
        for (const auto& p : lector.ProblemasEncabezado())
            r.problemas.push_back(p.mensaje);
        r.separador = lector.Separador();
        if (!r.encabezado)
            return r;
        QString linea;
        for (;;) {
            r.fin = lector.Siguiente(linea);
            r.leidos = lector.Leidos();
            if (r.fin == LectorPlanilla::Estado::FilaIlegible) {
                for (const auto& h : lector.Hallazgos())
                    r.hallazgos.push_back(QStringLiteral("ilegible ") + h.mensaje);
                continue;
            }
            if (r.fin != LectorPlanilla::Estado::Registro)
                break;
            importacion::Campos campos;
            importacion::CortoCampos(Disenio(tipo), linea, campos);
            r.registros.push_back(Copia(tipo, campos));
            for (const auto& h : lector.Hallazgos())
                r.hallazgos.push_back(QString::number(r.registros.size()) + u' ' +
                                      QString::number(h.campo) + u' ' + h.mensaje);
        }
        r.codificacion = lector.Codificacion();
        return r;
    }

    // The fields of a record as the fixed-width file holds them (blank-filled, cleaned).
    std::vector<QString> Ancho(Tipo tipo, const test::Valores& valores)
    {
        importacion::Campos campos;
        const QString linea = e.Linea(tipo, valores);
        const QString limpia = LimpioTexto(linea);
        importacion::CortoCampos(Disenio(tipo), limpia, campos);
        return Copia(tipo, campos);
    }

    test::EntornoImportacion e;
    importacion::Disenio disenios[3];
};

// One retribution written every way a spreadsheet writes it reads into the very fields of
// the fixed-width line of the same values.
TEST_F(Planilla, CadaSeparadorCodificacionYFinDeLineaDaLosMismosCampos)
{
    test::Valores v = test::RetribucionValida(s("NIF-001"));
    v[7] = s("Español; \"Centro\"");
    const std::vector<QString> esperado = Ancho(Tipo::Retribuciones, v);

    const QByteArray captions = s("Número de Identificación Tributaria en el país de Residencia "
                                  "(NIF);Tipo de Retribución, Ganancia o Enriquecimiento pagado;"
                                  "Fecha de Pago;Monto en Pesos;Tipo de Moneda;Monto en Moneda "
                                  "Original;Impuesto a las Ganancias Retenido;Denominación "
                                  "Entidad Bancaria;Tipo de Cuenta;Número de Cuenta;País cuenta "
                                  "de destino")
                                    .toUtf8();
    // Captions hold commas: quoted when the separator is a comma.
    QByteArray captionsComa;
    for (const QByteArray& c : captions.split(';'))
        captionsComa += (captionsComa.isEmpty() ? "\"" : ",\"") + c + '"';
    const QByteArray fila =
        s("NIF-001;1;15/02/2014;123,45;USD;15,00;10;\"Español; \"\"Centro\"\"\";"
          "Corriente;ACC-NIF-001;840")
            .toUtf8();
    const QByteArray filaComa = s("NIF-001,001,2014-02-15,\"123,45\",USD,15.00,10.00,\"Español; "
                                  "\"\"Centro\"\"\",Corriente,ACC-NIF-001,840")
                                    .toUtf8();
    // Short names in another order, tab-separated.
    const QByteArray cortos =
        "TipoMoneda\tnif\tFECHAPAGO\tMonto Pesos\tMontoMonedaOriginal\t"
        "ImpuestoRetenido\tTipoRetribucion\tDenominacionEntidad\t"
        "TipoCuenta\tNumeroCuenta\tPaisDestino";
    const QByteArray filaCortos = s("USD\tNIF-001\t20140215\t123.45\t15\t10,00\t001\t\"Español; "
                                    "\"\"Centro\"\"\"\tCorriente\tACC-NIF-001\t"
                                    "840")
                                      .toUtf8();
    const auto w1252 = [](const QByteArray& utf8) { return AWindows1252(QString::fromUtf8(utf8)); };

    struct Caso {
        const char* nombre;
        QByteArray bytes;
        char separador;
        const char* codificacion;
    };
    const Caso casos[] = {
        {"; UTF-8 LF", captions + "\n" + fila + "\n", ';', "UTF-8"},
        {"; UTF-8 BOM CRLF", "\xEF\xBB\xBF" + captions + "\r\n" + fila + "\r\n", ';', "UTF-8"},
        {", UTF-8 CR sin fin", captionsComa + "\r" + filaComa, ',', "UTF-8"},
        {"; 1252 CRLF", w1252(captions) + "\r\n" + w1252(fila) + "\r\n", ';', "Windows-1252"},
        {"tab 1252 CR, cortos", w1252(cortos) + "\r" + w1252(filaCortos) + "\r", '\t',
         "Windows-1252"},
        {"tab UTF-8 BOM, fila vacía", "\xEF\xBB\xBF" + cortos + "\n\n" + filaCortos + "\n\t\t\n",
         '\t', "UTF-8"},
        // A first row "sep=X", as spreadsheet programs write it, names the separator.
        {"sep=; CRLF", "sep=;\r\n" + captions + "\r\n" + fila + "\r\n", ';', "UTF-8"},
        {"\"sep=,\" BOM LF", "\xEF\xBB\xBF\"sep=,\"\n" + captionsComa + "\n" + filaComa, ',',
         "UTF-8"},
        {"SEP=tab CR, cortos", "SEP=\t\r" + w1252(cortos) + "\r" + w1252(filaCortos) + "\r", '\t',
         "Windows-1252"},
    };
    for (const Caso& c : casos) {
        const Leido r = Leo(Tipo::Retribuciones, c.bytes);
        ASSERT_TRUE(r.encabezado) << c.nombre << " " << r.problemas.front().toStdString();
        EXPECT_EQ(r.separador, c.separador) << c.nombre;
        EXPECT_EQ(r.codificacion, s(c.codificacion)) << c.nombre;
        EXPECT_EQ(r.fin, LectorPlanilla::Estado::Fin) << c.nombre;
        EXPECT_TRUE(r.hallazgos.empty()) << c.nombre << " " << r.hallazgos.front().toStdString();
        ASSERT_EQ(r.registros.size(), 1u) << c.nombre;
        EXPECT_EQ(r.registros[0], esperado) << c.nombre;
    }
}

// A quoted cell keeps a line break (cleaned to a blank as every character that is not a letter
// or digit) and the next row still starts where it should.
TEST_F(Planilla, CeldaEntreComillasConSaltoDeLinea)
{
    const QByteArray bytes =
        "NIF;TipoRetribucion;FechaPago;MontoPesos;TipoMoneda;"
        "MontoMonedaOriginal;ImpuestoRetenido;DenominacionEntidad;"
        "TipoCuenta;NumeroCuenta;PaisDestino\r\n"
        "A1;1;15/02/2014;1;USD;1;0;\"Linea uno\r\nLinea dos\";C;N;840\r\n"
        "A2;1;15/02/2014;2;USD;2;0;B;C;N;840\r\n";
    const Leido r = Leo(Tipo::Retribuciones, bytes);
    ASSERT_EQ(r.registros.size(), 2u);
    EXPECT_EQ(r.registros[0][7], s("Linea uno  Linea dos").leftJustified(30));
    EXPECT_EQ(r.registros[1][0], s("A2").leftJustified(20));
    EXPECT_EQ(r.registros[1][3], s("000000000000200"));
}

// Codes and NIFs stay text: leading zeros kept, short codes padded to their width; an empty
// number is zero; values that do not fit are findings of their field, never cut.
TEST_F(Planilla, ValoresDeLaFilaYSusHallazgos)
{
    const QByteArray encabezado =
        "NIF;TipoRetribucion;FechaPago;MontoPesos;TipoMoneda;"
        "MontoMonedaOriginal;ImpuestoRetenido;DenominacionEntidad;"
        "TipoCuenta;NumeroCuenta;PaisDestino\n";
    const QByteArray bytes = encabezado +
                             "000123;32;15/02/2014;;PES;0;;;;;32\n"                   // 1
                             "X;0001;15/02/2014;12,345;USD;1;1;;;;840\n"              // 2
                             "X;1234;2014.02.15;1;USD;1;1;;;;840\n"                   // 3
                             "123456789012345678901;1;15/02/2014;1;USD;1;1;;;;840\n"  // 4
                             "X;1;15/02/2014;1;USD;1;1;;;;840;sobra;y;z\n"            // 5
                             "X;1;15/02/2014;+;USD;.;,;;;;840\n";                     // 6
    const Leido r = Leo(Tipo::Retribuciones, bytes);
    ASSERT_EQ(r.registros.size(), 6u);
    const QString sinDigitos =
        s("EL IMPORTE DEBE ESCRIBIRSE CON DÍGITOS, COMA O PUNTO DECIMAL Y, SI SE QUIERE, "
          "SEPARADOR DE MILES");
    EXPECT_EQ(r.registros[0][0], s("000123").leftJustified(20));
    EXPECT_EQ(r.registros[0][1], s("032"));
    EXPECT_EQ(r.registros[0][3], QString(15, u'0'));  // an empty amount is zero
    EXPECT_EQ(r.registros[0][5], QString(15, u'0'));
    EXPECT_EQ(r.registros[0][10], s("032"));
    EXPECT_EQ(r.registros[1][1], s("001"));  // zeros beyond the width are no digit
    const std::vector<QString> hallazgos = {
        s("2 3 EL IMPORTE TIENE MÁS DE DOS DECIMALES"),
        s("3 1 EL CÓDIGO TIENE 4 DÍGITOS Y EL CAMPO ADMITE 3"),
        s("3 2 LA FECHA DEBE ESCRIBIRSE DD/MM/AAAA, AAAA-MM-DD O AAAAMMDD"),
        s("4 0 EL VALOR TIENE 21 CARACTERES Y EL CAMPO ADMITE 20"),
        s("5 -1 LA FILA TIENE 14 CELDAS Y LA PLANILLA, 11 TÍTULOS"),  // once, not per cell
        // A lone sign or separator is a finding of its amount, never a zero.
        s("6 3 ") + sinDigitos,
        s("6 5 ") + sinDigitos,
        s("6 6 ") + sinDigitos,
    };
    EXPECT_EQ(r.hallazgos, hallazgos);
    EXPECT_EQ(r.registros[1][3], QString(15, u'0'));  // refused, never rounded
}

TEST_F(Planilla, FilaDeTitulosQueNoSirve)
{
    struct Caso {
        const char* nombre;
        QByteArray bytes;
        std::vector<const char*> problemas;
    };
    const Caso casos[] = {
        {"desconocida y faltante",
         "NIF;Tipo Retribucion;Fecha;MontoPesos;TipoMoneda;MontoMonedaOriginal;"
         "ImpuestoRetenido;PaisDestino;DenominacionEntidad;TipoCuenta;NumeroCuenta\n"
         "A;1;15/02/2014;1;USD;1;1;840;B;C;N\n",
         {"LA COLUMNA «FECHA» NO CORRESPONDE A NINGÚN CAMPO DEL REGISTRO",
          "FALTA LA COLUMNA «FECHA DE PAGO» (FechaPago)"}},
        {"repetida",
         "NIF;nif;TipoRetribucion;FechaPago;MontoPesos;TipoMoneda;MontoMonedaOriginal;"
         "ImpuestoRetenido;PaisDestino;DenominacionEntidad;TipoCuenta;NumeroCuenta\n",
         {"LA COLUMNA «NIF» REPITE EL CAMPO DE LA COLUMNA 1"}},
        {"vacía",
         "",
         {"LA PLANILLA ESTÁ VACÍA: LA PRIMERA FILA DEBE TENER LOS TÍTULOS DE LAS "
          "COLUMNAS"}},
        // A long name is cut in the message, which must fit the error list whole.
        {"nombre largo",
         "NIF;TipoRetribucion;FechaPago;MontoPesos;TipoMoneda;MontoMonedaOriginal;"
         "ImpuestoRetenido;PaisDestino;DenominacionEntidad;TipoCuenta;NumeroCuenta;" +
             QByteArray(300, 'n') + "\n",
         {"LA COLUMNA «NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN…» NO "
          "CORRESPONDE A NINGÚN CAMPO DEL REGISTRO"}},
        {"sep= sin separador",
         "sep=\nNIF;TipoRetribucion\n",
         {"LA PRIMERA FILA «SEP=» DEBE INDICAR EL SEPARADOR: UN SIGNO COMO ; , O UNA "
          "TABULACIÓN"}},
    };
    for (const Caso& c : casos) {
        const Leido r = Leo(Tipo::Retribuciones, c.bytes);
        EXPECT_FALSE(r.encabezado) << c.nombre;
        std::vector<QString> esperados;
        for (const char* p : c.problemas)
            esperados.push_back(s(p));
        EXPECT_EQ(r.problemas, esperados) << c.nombre;
    }
    // A column the layout lets be blank may be left out (the detail of other assets), and a
    // nameless empty column is ignored.
    const Leido r = Leo(Tipo::Colocaciones,
                        "NIF;TipoInversion;DescripcionTenencia;ClaveIdentificacionInversion;"
                        "ValorFinal;ValorRenta;ValorDividendos;ValorOtrasRentas;\n"
                        "A;1;0;K;1;0;0;0;\n");
    ASSERT_TRUE(r.encabezado);
    ASSERT_EQ(r.registros.size(), 1u);
    EXPECT_TRUE(r.hallazgos.empty());
    EXPECT_EQ(r.registros[0][3], QString(25, u' '));
    EXPECT_EQ(r.registros[0][1], s("01"));
}

// A row longer than the largest length, or a quote never closed, is one finding that names the
// row (and the quote); no cell of it is kept, and the rows after it are read as they are. The
// largest length is made small here; the batch command's test tries the real one on large
// files.
TEST_F(Planilla, FilasIlegiblesDanUnHallazgoYLaLecturaSigue)
{
    const QByteArray encabezado =
        "NIF;TipoRetribucion;FechaPago;MontoPesos;TipoMoneda;"
        "MontoMonedaOriginal;ImpuestoRetenido;DenominacionEntidad;"
        "TipoCuenta;NumeroCuenta;PaisDestino\n";
    const QByteArray buena = "B1;1;15/02/2014;1;USD;1;0;Banco;C;N;840\n";
    const QByteArray larga = QByteArray(300, 'x') + ";1;15/02/2014;1;USD;1;0;B;C;N;840\n";
    const QString masDe200 =
        s("LA FILA 2 DE LA PLANILLA TIENE MÁS DE 200 BYTES, EL LARGO "
          "MÁXIMO DE UNA FILA");
    struct Caso {
        const char* nombre;
        QByteArray bytes;
        std::vector<QString> hallazgos;
        std::size_t registros;
    };
    const Caso casos[] = {
        {"larga, luego una buena", encabezado + larga + buena, {s("ilegible ") + masDe200}, 1},
        {"larga sin fin de línea",
         encabezado + buena + QByteArray(5000, 'y'),
         {s("ilegible LA FILA 3 DE LA PLANILLA TIENE MÁS DE 200 BYTES, EL LARGO MÁXIMO DE UNA "
            "FILA")},
         1},
        // A quote that spans lines past the largest length, closed later: the next row starts
        // after it.
        {"comillas abiertas al llegar al largo",
         encabezado + "A;1;15/02/2014;1;USD;1;0;\"" + QByteArray(150, 'z') + "\n" +
             QByteArray(150, 'z') + "\";C;N;840\n" + buena,
         {s("ilegible ") + masDe200 +
          s(" (LAS COMILLAS QUE ABREN SU COLUMNA 8 (H) SIGUEN ABIERTAS)")},
         1},
        // Never closed: one finding that names the quote, not one per empty field.
        {"comillas sin cerrar",
         encabezado + buena + "A;1;15/02/2014;1;USD;1;0;\"Banco;C;N;840\n" + buena,
         {s("ilegible LAS COMILLAS QUE ABREN LA COLUMNA 8 (H) DE LA FILA 3 DE LA PLANILLA NO SE "
            "CIERRAN: EL RESTO DEL ARCHIVO QUEDARÍA DENTRO DE ESA CELDA")},
         1},
        // Exactly the largest length, its end aside (the amount's blanks are trimmed).
        {"justo en el largo",
         encabezado + "B1;1;15/02/2014;" + QByteArray(200 - 39, ' ') +
             "1;USD;1;0;Banco;C;N;840\r\n",
         {},
         1},
    };
    for (const Caso& c : casos) {
        const Leido r = Leo(Tipo::Retribuciones, c.bytes, 200);
        ASSERT_TRUE(r.encabezado) << c.nombre;
        EXPECT_EQ(r.hallazgos, c.hallazgos) << c.nombre;
        EXPECT_EQ(r.registros.size(), c.registros) << c.nombre;
        EXPECT_EQ(r.fin, LectorPlanilla::Estado::Fin) << c.nombre;
        EXPECT_EQ(r.leidos, c.bytes.size()) << c.nombre;
    }
    // The row of names itself.
    const Leido r =
        Leo(Tipo::Retribuciones, "NIF;\"Tipo" + QByteArray(400, ' ') + "\n" + buena, 200);
    EXPECT_FALSE(r.encabezado);
    EXPECT_EQ(r.problemas,
              std::vector<QString>{s("LAS COMILLAS QUE ABREN LA COLUMNA 2 (B) DE LA FILA 1 DE LA "
                                     "PLANILLA NO SE CIERRAN: EL RESTO DEL ARCHIVO QUEDARÍA "
                                     "DENTRO DE ESA CELDA")});
}

TEST_F(Planilla, BytesQueNoSonTextoDetienenLaLectura)
{
    const QByteArray encabezado =
        "NIF;TipoRetribucion;FechaPago;MontoPesos;TipoMoneda;"
        "MontoMonedaOriginal;ImpuestoRetenido;PaisDestino;"
        "DenominacionEntidad;TipoCuenta;NumeroCuenta\n";
    // The first non-ASCII row is UTF-8; a later row in another encoding is refused.
    Leido r = Leo(Tipo::Retribuciones, "\xEF\xBB\xBF" + encabezado +
                                           "A\xC3\xB1;1;15/02/2014;1;USD;1;1;840\n"
                                           "B\xF1;1;15/02/2014;1;USD;1;1;840\n");
    EXPECT_EQ(r.registros.size(), 1u);
    EXPECT_EQ(r.fin, LectorPlanilla::Estado::CodificacionInvalida);
    r = Leo(Tipo::Retribuciones, encabezado + QByteArray("A\0;1;15/02/2014;1;USD;1;1;840\n", 30));
    EXPECT_EQ(r.fin, LectorPlanilla::Estado::CodificacionInvalida);
    r = Leo(Tipo::Retribuciones, encabezado + "A\x81;1;15/02/2014;1;USD;1;1;840\n");
    EXPECT_EQ(r.fin, LectorPlanilla::Estado::CodificacionInvalida);
    // A NUL stops the reading where it is, without waiting for the row's end (a file of
    // zeros has none), in a row of data or in the row of names.
    QByteArray ceros = encabezado + "A1;";
    const qint64 hastaElCero = ceros.size() + 1;
    ceros += QByteArray(100000, '\0');
    r = Leo(Tipo::Retribuciones, ceros);
    EXPECT_EQ(r.fin, LectorPlanilla::Estado::CodificacionInvalida);
    EXPECT_EQ(r.leidos, hastaElCero);
    for (const QByteArray& nombres :
         {QByteArray(100000, '\0'), QByteArray("sep=\0\r\nNIF;TipoRetribucion\n", 27)}) {
        QBuffer buffer;
        buffer.setData(nombres);
        buffer.open(QIODevice::ReadOnly);
        LectorPlanilla lector(buffer, Tipo::Retribuciones, Disenio(Tipo::Retribuciones));
        EXPECT_FALSE(lector.LeoEncabezado());
        EXPECT_TRUE(lector.NoEsTexto());
        EXPECT_EQ(lector.Leidos(), nombres.indexOf('\0') + 1);
    }
}

}  // namespace

namespace {

// Every stored column of the declaration's records of a table, row by row in stored order.
std::vector<QStringList> Registros(test::EntornoImportacion& e, const char* tabla)
{
    std::vector<QStringList> filas;
    db::Statement st =
        e.local().prepare(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(tabla) +
                          QStringLiteral(" WHERE CUIT = ? AND Periodo = ? "
                                         "ORDER BY rowid"));
    st.bindAll(e.contexto.ParametrosDeclaracion());
    while (st.next()) {
        QStringList fila;
        for (int c = 0; c < st.columnCount(); ++c)
            fila << st.columnName(c) + u'=' + st.value(c).toString();
        filas.push_back(fila);
    }
    return filas;
}

struct FilaErrorCompleta {
    double nreg;
    QString desc, campo;
    int desde, hasta;
    QString valor, evidencia;
};

std::vector<FilaErrorCompleta> ErroresCompletos(test::EntornoImportacion& e)
{
    std::vector<FilaErrorCompleta> filas;
    db::Statement st = e.local().prepare(
        QStringLiteral("SELECT NREG_ERR, DESC_ERR, CAMPO_ERR, DESDE_ERR, HASTA_ERR, VALOR_ERR, "
                       "EVID_ERR FROM TblErrores ORDER BY rowid"));
    while (st.next())
        filas.push_back({st.number(0), st.text(1), st.text(2), int(st.number(3)), int(st.number(4)),
                         st.text(5), st.text(6)});
    return filas;
}

}  // namespace

class ImportacionPlanilla : public ::testing::Test {
protected:
    importacion::Resultado Importo(Tipo tipo, const QString& ruta, importacion::Formato formato)
    {
        EXPECT_EQ(importacion::CargoDisenio(e.local(), e.tablas(), tipo), QString());
        importacion::Pedido pedido;
        pedido.tipo = tipo;
        pedido.ruta = ruta;
        pedido.formato = formato;
        pedido.confirmo = [](const QString&) { return true; };
        return importacion::Importo(e.local(), e.tablas(), e.contexto, pedido);
    }
    importacion::Resultado ImportoAncho(Tipo tipo, const std::vector<test::Valores>& registros)
    {
        QStringList lineas;
        for (const auto& v : registros)
            lineas << e.Linea(tipo, v);
        return Importo(tipo, e.Archivo(QStringLiteral("registros.txt"), lineas),
                       importacion::Formato::AnchoFijo);
    }
    importacion::Resultado ImportoPlanilla(Tipo tipo, const QByteArray& bytes)
    {
        return Importo(tipo, e.carpeta.EscriboArchivo(QStringLiteral("planilla.csv"), bytes),
                       importacion::Formato::Planilla);
    }

    test::EntornoImportacion e;
};

// Records imported from the fixed-width file, written to a spreadsheet and imported back from
// it, are stored exactly as they were, for each record type; the file is what a spreadsheet
// expects.
TEST_F(ImportacionPlanilla, ExportarEImportarDaLosMismosRegistros)
{
    test::Valores juridico = test::SujetoJuridico(s("00777"));
    juridico[2] = s("Compañía Ñandú SA");
    const std::vector<test::Valores> sujetos = {test::SujetoValido(s("000123")), juridico,
                                                test::SujetoValido(s("AB-9"))};
    test::Valores grande = test::RetribucionValida(s("000123"));
    grande[3] = s("000123456789012");  // 1.234.567.890,12
    grande[6] = s("000000000000000");
    const std::vector<test::Valores> retribuciones = {test::RetribucionValida(s("00777")), grande};
    const std::vector<test::Valores> colocaciones = {test::ColocacionValida(s("000123")),
                                                     test::ColocacionValida(s("AB-9"))};
    struct Caso {
        Tipo tipo;
        const char* tabla;
        const std::vector<test::Valores>* registros;
    };
    for (const Caso& c : {Caso{Tipo::Sujetos, "R2_Sujetos", &sujetos},
                          Caso{Tipo::Retribuciones, "R3_Retribuciones", &retribuciones},
                          Caso{Tipo::Colocaciones, "R4_Colocaciones", &colocaciones}}) {
        SCOPED_TRACE(c.tabla);
        ASSERT_EQ(ImportoAncho(c.tipo, *c.registros).estado, Estado::Exito);
        const std::vector<QStringList> antes = Registros(e, c.tabla);
        ASSERT_EQ(antes.size(), c.registros->size());

        const QString ruta = e.carpeta.raiz() + QStringLiteral("/exportado.csv");
        const importacion::ResultadoExportacion x =
            importacion::ExportoPlanilla(e.local(), e.tablas(), e.contexto, c.tipo, ruta);
        ASSERT_TRUE(x.exito) << x.error.toStdString();
        EXPECT_EQ(x.registros, qint64(c.registros->size()));

        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        const QByteArray bytes = archivo.readAll();
        archivo.close();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\""));
        const QList<QByteArray> filas = bytes.mid(3).split('\n');
        ASSERT_EQ(filas.size(), qsizetype(c.registros->size()) + 2);  // last one empty
        const QStringList titulos = importacion::TitulosPlanilla(e.tablas(), c.tipo);
        EXPECT_EQ(QString::fromUtf8(filas[0]),
                  u'"' + titulos.join(QStringLiteral("\";\"")) + QStringLiteral("\"\r"));

        // Replaced from the spreadsheet: the rows are new, the values the same.
        const importacion::Resultado r = ImportoPlanilla(c.tipo, bytes);
        ASSERT_EQ(r.estado, Estado::Exito) << r.mensaje.toStdString();
        EXPECT_EQ(Registros(e, c.tabla), antes);
    }
    // What a spreadsheet reads: codes as quoted text, decimal comma, dd/mm/aaaa.
    const QString ruta = e.carpeta.raiz() + QStringLiteral("/retribuciones.csv");
    ASSERT_TRUE(
        importacion::ExportoPlanilla(e.local(), e.tablas(), e.contexto, Tipo::Retribuciones, ruta)
            .exito);
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QList<QByteArray> filas = archivo.readAll().split('\n');
    EXPECT_EQ(QString::fromUtf8(filas[2]),
              QString::fromUtf8("\"000123\";\"001\";15/02/2014;1234567890,12;\"USD\";15,00;"
                                "0,00;\"BANK OF AMERICA\";\"CORRIENTE\";\"ACC 000123\";"
                                "\"840\"\r"));
}

// A rule that fails names the spreadsheet's column and row; nothing is stored.
TEST_F(ImportacionPlanilla, LosErroresDeLasReglasNombranColumnaYFila)
{
    ASSERT_EQ(ImportoAncho(Tipo::Sujetos, {test::SujetoValido(s("A1"))}).estado, Estado::Exito);
    e.GuardoRetribucion(s("A1"));
    const auto guardadas = Registros(e, "R3_Retribuciones");
    const QByteArray bytes =
        "NIF;TipoMoneda;TipoRetribucion;FechaPago;MontoPesos;"
        "MontoMonedaOriginal;ImpuestoRetenido;PaisDestino;"
        "DenominacionEntidad;TipoCuenta;NumeroCuenta\n"
        "A1;USD;1;15/02/2014;10;10;0;840;Banco;Corriente;C1\n"
        "A1;XYZ;1;15/02/2014;1,234;10;0;840;Banco;Corriente;C2\n";
    const importacion::Resultado r = ImportoPlanilla(Tipo::Retribuciones, bytes);
    EXPECT_EQ(r.estado, Estado::ConErrores);
    EXPECT_EQ(Registros(e, "R3_Retribuciones"), guardadas);
    const auto errores = ErroresCompletos(e);
    ASSERT_GE(errores.size(), 2u);
    // The value that could not be read, then the rule on the code.
    EXPECT_EQ(errores[0].nreg, 2);
    EXPECT_EQ(errores[0].desc, s("EL IMPORTE TIENE MÁS DE DOS DECIMALES"));
    EXPECT_EQ(errores[0].campo, s("MontoPesos"));
    EXPECT_EQ(errores[0].desde, 5);
    EXPECT_EQ(errores[0].hasta, 5);
    EXPECT_EQ(errores[0].valor, s("1,234"));
    EXPECT_EQ(errores[0].evidencia,
              s("Columna 5 (E) «MontoPesos», fila 3 de la planilla  Valor leído: «1,234»"));
    bool moneda = false;
    for (const auto& f : errores) {
        if (f.campo == s("TipoMoneda")) {
            moneda = true;
            EXPECT_EQ(f.nreg, 2);
            EXPECT_EQ(f.desde, 2);
            EXPECT_EQ(f.valor, s("XYZ"));
            EXPECT_TRUE(f.evidencia.contains(s("fila 3 de la planilla")))
                << f.evidencia.toStdString();
        }
    }
    EXPECT_TRUE(moneda);
}

// A row of names that cannot serve: every problem listed, no row read, nothing replaced.
TEST_F(ImportacionPlanilla, ColumnasDesconocidasOFaltantesNoImportanNada)
{
    e.GuardoSujeto(s("A1"));
    e.GuardoRetribucion(s("A1"));
    const auto guardadas = Registros(e, "R3_Retribuciones");
    const QByteArray bytes =
        "NIF;Moneda;TipoRetribucion;FechaPago;MontoPesos;"
        "MontoMonedaOriginal;ImpuestoRetenido;PaisDestino;"
        "DenominacionEntidad;TipoCuenta;NumeroCuenta\n"
        "A1;USD;1;15/02/2014;10;10;0;840;B;C;N\n";
    const importacion::Resultado r = ImportoPlanilla(Tipo::Retribuciones, bytes);
    EXPECT_EQ(r.estado, Estado::ConErrores);
    EXPECT_EQ(r.registros, 0);
    EXPECT_EQ(Registros(e, "R3_Retribuciones"), guardadas);
    const auto errores = ErroresCompletos(e);
    ASSERT_EQ(errores.size(), 2u);
    EXPECT_EQ(errores[0].nreg, 0);
    EXPECT_EQ(errores[0].desc, s("LA COLUMNA «MONEDA» NO CORRESPONDE A NINGÚN CAMPO DEL REGISTRO"));
    EXPECT_EQ(errores[0].campo, s("Moneda"));
    EXPECT_EQ(errores[0].desde, 2);
    EXPECT_EQ(errores[1].desc, s("FALTA LA COLUMNA «TIPO DE MONEDA» (TipoMoneda)"));
}

TEST_F(ImportacionPlanilla, ExtensionesYArchivoQueNoEsTexto)
{
    importacion::Resultado r = Importo(Tipo::Sujetos, e.carpeta.raiz() + QStringLiteral("/x.prn"),
                                       importacion::Formato::Planilla);
    EXPECT_EQ(r.estado, Estado::ExtensionInvalida);
    EXPECT_EQ(r.mensaje, importacion::kMensajeExtensionPlanilla);

    e.GuardoSujeto(s("A1"));
    const auto guardados = Registros(e, "R2_Sujetos");
    // A workbook in its own format, and a row in another encoding after UTF-8 ones.
    r = ImportoPlanilla(Tipo::Sujetos, QByteArray("PK\x03\x04\x14\0\x06\0;x\n", 11));
    EXPECT_EQ(r.estado, Estado::FormatoInvalido);
    EXPECT_EQ(Registros(e, "R2_Sujetos"), guardados);
    QByteArray planilla =
        "TipoPersona;NIF;ApynRsoc;TipoDoc_Ent;NroDoc_Descripcion;PaisExpidio;"
        "Nacionalidad;PaisResidencia;LugarNacimiento_Constitucion;"
        "FechaNacimiento_Constitucion;ResidenciaTributaria;EstadoProvincia;"
        "CiudadLocalidad;Direccion\n";
    planilla += "1;N1;Muñoz;01;AB1;840;724;840;076;12/04/1975;840;NY;NY;Calle 1\n";
    planilla += "1;N2;Mu\xF1oz;01;AB1;840;724;840;076;12/04/1975;840;NY;NY;Calle 1\n";
    r = ImportoPlanilla(Tipo::Sujetos, planilla);
    EXPECT_EQ(r.estado, Estado::FormatoInvalido);
    EXPECT_EQ(Registros(e, "R2_Sujetos"), guardados);
    const auto errores = ErroresCompletos(e);
    ASSERT_FALSE(errores.empty());
    EXPECT_EQ(errores.back().nreg, 2);
    EXPECT_EQ(errores.back().evidencia,
              s("Carácter que no es texto ni UTF-8: fila 3 de la planilla"));
}

// Cancelling while a sheet is read rolls everything back, as for a fixed-width file.
TEST_F(ImportacionPlanilla, CancelarDejaLosRegistrosComoEstaban)
{
    ASSERT_EQ(ImportoAncho(Tipo::Sujetos, {test::SujetoValido(s("A1"))}).estado, Estado::Exito);
    e.GuardoRetribucion(s("A1"));
    const auto guardadas = Registros(e, "R3_Retribuciones");
    QByteArray bytes =
        "NIF;TipoRetribucion;FechaPago;MontoPesos;TipoMoneda;MontoMonedaOriginal;"
        "ImpuestoRetenido;DenominacionEntidad;TipoCuenta;NumeroCuenta;"
        "PaisDestino\r\n";
    for (int i = 0; i < 600; ++i)
        bytes += "A1;1;15/02/2014;" + QByteArray::number(i + 1) + ";USD;1;0;B;C;N" +
                 QByteArray::number(i) + ";840\r\n";
    struct Corto : importacion::Avance {
        int llamadas = 0;
        bool Informo(double, qint64, qint64) override { return ++llamadas == 2; }
    } avance;
    ASSERT_EQ(importacion::CargoDisenio(e.local(), e.tablas(), Tipo::Retribuciones), QString());
    importacion::Pedido pedido;
    pedido.tipo = Tipo::Retribuciones;
    pedido.ruta = e.carpeta.EscriboArchivo(QStringLiteral("muchas.csv"), bytes);
    pedido.formato = importacion::Formato::Planilla;
    pedido.confirmo = [](const QString&) { return true; };
    pedido.avance = &avance;
    const importacion::Resultado r =
        importacion::Importo(e.local(), e.tablas(), e.contexto, pedido);
    EXPECT_EQ(r.estado, Estado::Cancelada);
    EXPECT_EQ(avance.llamadas, 2);
    EXPECT_EQ(Registros(e, "R3_Retribuciones"), guardadas);
    EXPECT_TRUE(ErroresCompletos(e).empty());
}
