// Hostile text through the import of each type: every text field of a line gets quotes, SQL
// fragments, LIKE wildcards, backslashes, control characters, UTF-8 in a file read as
// Windows-1252, the bytes no text file holds, and lines far longer than the layout. Each value
// is stored as the cleaning rule leaves it (every character other than an ASCII letter or digit
// becomes its replacement, then capitals), with a note that tells the value stored, or the file
// is refused with the program's own Spanish message; never a database failure, and the tables
// and the other records are as they were.

#include "base/Rutinas.h"
#include "base/Windows1252.h"
#include "import/core/Importacion.h"
#include "tests/import/EntornoImportacion.h"
#include "validation/ListaErrores.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

using namespace quelnor;
using quelnor::test::MensajeDelPrograma;
using importacion::Estado;
using importacion::Tipo;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// How a text column keeps the cleaned text at its field's positions.
enum class Forma {
    Mayusculas,           // in capitals, trailing blanks included
    RecortadoMayusculas,  // trimmed and in capitals
    Recortado,            // trimmed
};

// What a value of the file becomes in the database.
QString Limpio(const QByteArray& bytes, int ancho, Forma forma)
{
    const QString cortado =
        LimpioTexto(DesdeWindows1252(bytes)).left(ancho).leftJustified(ancho, u' ');
    switch (forma) {
    case Forma::Mayusculas:
        return cortado.toUpper();
    case Forma::RecortadoMayusculas:
        return cortado.trimmed().toUpper();
    case Forma::Recortado:
        break;
    }
    return cortado.trimmed();
}

// A message the user can read: no trace of the database engine.
// A value as the file carries it, and whether a text file can hold it at all.
struct Hostil {
    const char* nombre;
    QByteArray bytes;
    bool ilegible = false;  // a byte no text file holds: the whole file is refused
    bool utf8 = false;      // a line written in UTF-8: refused, saying so
};

std::vector<Hostil> Valores()
{
    return {
        {"apostrofo", "O'Brien"},
        {"comillas", "Dice \"hola\""},
        {"inyeccion", "'; DROP TABLE R2_Sujetos; --"},
        {"comodines", "100% _x_ %%"},
        {"barras", "C:\\dir\\x\\"},
        {"control", QByteArray("A\tB\x01"
                               "C\x1A"
                               "D\x1B"
                               "E\x7F"
                               "F\x0B"
                               "G\x0C")},
        {"cp1252",
         "\x80\x82\x84\x85\x99 Zoe \xD1"
         "and\xFA"},                                       // € ‚ „ … ™  Ñ ú
        {"utf8_kanji", "\xE6\xBC\xA2\xE5\xAD\x97 kanji", false, true},  // 漢字 as UTF-8
        {"utf8_emoji", "\xF0\x9F\x98\x80 emoji", false, true},          // 😀 as UTF-8
        {"nul", QByteArray("AB\0CD", 5), true},
        {"x81",
         "AB\x81"
         "CD",
         true},
        {"x8D",
         "AB\x8D"
         "CD",
         true},
        {"x8F",
         "AB\x8F"
         "CD",
         true},
        {"x90",
         "AB\x90"
         "CD",
         true},
        {"x9D",
         "AB\x9D"
         "CD",
         true},
    };
}

// A text field of a type: its place among the layout's values and the column it fills.
struct CampoTexto {
    Tipo tipo;
    const char* tabla;
    int indice;
    const char* columna;
    Forma forma;
};

void PrintTo(const CampoTexto& c, std::ostream* os)
{
    *os << c.tabla << "." << c.columna;
}

class ImportacionHostil : public ::testing::TestWithParam<CampoTexto> {
protected:
    void SetUp() override
    {
        const CampoTexto c = GetParam();
        e.GuardoSujeto(s("N1"));
        e.GuardoSujeto(s("N2"));
        e.GuardoSujeto(s("OTRO"), s("201401"));
        if (c.tipo == Tipo::Retribuciones)
            e.GuardoRetribucion(s("OTRO"), s("201401"));
        if (c.tipo == Tipo::Colocaciones)
            e.GuardoColocacion(s("OTRO"), s("201401"));

        db::Statement filas = e.tablas().prepare(
            s("SELECT Longitud FROM DisenioImportacion WHERE Tipo = ? AND Orden > 0 "
              "ORDER BY Orden"));
        filas.bind(1, importacion::CodigoDisenio(c.tipo));
        while (filas.next())
            anchos.push_back(filas.text(0).toInt());
    }

    test::Valores Valido(const QString& nif) const
    {
        switch (GetParam().tipo) {
        case Tipo::Sujetos:
            return test::SujetoValido(nif);
        case Tipo::Retribuciones:
            return test::RetribucionValida(nif);
        case Tipo::Colocaciones:
            break;
        }
        return test::ColocacionValida(nif);
    }

    // The line of a valid record of N1 whose field holds `bytes` in place of its value.
    QByteArray LineaCon(const QByteArray& bytes) const
    {
        const CampoTexto c = GetParam();
        const int ancho = anchos.at(c.indice);
        test::Valores v = Valido(s("N1"));
        v[c.indice] = QString(ancho, u'#');
        const QString linea = e.Linea(c.tipo, v);
        QByteArray crudo = AWindows1252(linea);
        const qsizetype desde = linea.indexOf(QString(ancho, u'#'));
        crudo.replace(desde, ancho, bytes.left(ancho).leftJustified(ancho, ' '));
        return crudo;
    }

    importacion::Resultado Importo(const QByteArray& contenido)
    {
        const CampoTexto c = GetParam();
        EXPECT_EQ(importacion::CargoDisenio(e.local(), e.tablas(), c.tipo), QString());
        importacion::Pedido pedido;
        pedido.tipo = c.tipo;
        pedido.ruta = e.carpeta.EscriboArchivo(s("hostil.txt"), contenido);
        pedido.confirmo = [](const QString&) { return true; };
        return importacion::Importo(e.local(), e.tablas(), e.contexto, pedido);
    }

    QStringList Guardados(const QString& periodo = test::kPeriodoPrueba)
    {
        QStringList nifs;
        for (const QString& n : e.Nifs(QString::fromLatin1(GetParam().tabla), periodo))
            nifs << n.trimmed();
        return nifs;
    }

    QString Columna()
    {
        const CampoTexto c = GetParam();
        return e.local()
            .scalar(s("SELECT %1 FROM %2 WHERE Periodo = ? AND mayusculas(rtrim(NIF)) = ?")
                        .arg(QString::fromLatin1(c.columna), QString::fromLatin1(c.tabla)),
                    {test::kPeriodoPrueba.toDouble(), s("N1")})
            .toString();
    }

    // Every table still there, the file sound, and the other period's records untouched.
    void TablasIntactas()
    {
        EXPECT_EQ(e.local().scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
        for (const char* tabla :
             {"Cabecera", "R2_Sujetos", "R3_Retribuciones", "R4_Colocaciones", "TblErrores"}) {
            EXPECT_EQ(e.local()
                          .scalar(s("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                    "AND name = ?"),
                                  {QString::fromLatin1(tabla)})
                          .toLongLong(),
                      1)
                << tabla;
        }
        EXPECT_EQ(Guardados(s("201401")), QStringList{s("OTRO")});
        EXPECT_EQ(e.local().scalar(s("SELECT count(*) FROM Cabecera")).toLongLong(), 1);
    }

    test::EntornoImportacion e;
    std::vector<int> anchos;
};

TEST_P(ImportacionHostil, CadaValorSeGuardaLimpioOElArchivoSeRechazaSinPerderNada)
{
    const CampoTexto c = GetParam();
    for (const Hostil& h : Valores()) {
        SCOPED_TRACE(h.nombre);
        // The hostile line between two clean ones: none of them may go missing.
        const QByteArray contenido =
            LineaCon(h.bytes) + "\r\n" + AWindows1252(e.Linea(c.tipo, Valido(s("N2")))) + "\r\n";
        const QStringList previos = Guardados();
        const importacion::Resultado r = Importo(contenido);

        for (const auto& [n, m] : e.Errores())
            EXPECT_TRUE(MensajeDelPrograma(m)) << n << " " << m.toStdString();
        EXPECT_TRUE(MensajeDelPrograma(r.mensaje)) << r.mensaje.toStdString();
        EXPECT_NE(r.estado, Estado::Falla) << r.mensaje.toStdString();
        if (h.ilegible || h.utf8) {
            EXPECT_EQ(r.estado, Estado::FormatoInvalido);
            EXPECT_EQ(r.mensaje, h.utf8 ? importacion::MensajeLineaUtf8(1)
                                        : importacion::kMensajeFormatoInvalido);
            ASSERT_FALSE(e.Errores().empty());
            EXPECT_EQ(e.Errores().back().first, 1);  // the line that holds the byte
            EXPECT_EQ(Guardados(), previos);
        } else {
            // Every legible value holds letters, so the cleaned record passes its checks.
            ASSERT_EQ(r.estado, Estado::Exito) << r.mensaje.toStdString();
            const QString nif = c.indice == 1 && c.tipo == Tipo::Sujetos
                                    ? Limpio(h.bytes, anchos.at(1), c.forma)
                                    : s("N1");
            EXPECT_EQ(Guardados(), (QStringList{nif, s("N2")}));
            const QString guardado = Limpio(h.bytes, anchos.at(c.indice), c.forma);
            if (nif == s("N1")) {
                EXPECT_EQ(Columna(), guardado);
            }
            // Every hostile value has a character the cleaning changes: one note tells what
            // was stored (without the trailing blanks no one sees).
            QString visto = guardado;
            while (visto.endsWith(u' '))
                visto.chop(1);
            const std::vector<test::FilaError> filas = e.Errores();
            EXPECT_NE(std::find(filas.begin(), filas.end(),
                                test::FilaError{1, importacion::NotaLimpieza(visto)}),
                      filas.end())
                << visto.toStdString();
            for (const auto& [n, m] : filas)
                EXPECT_TRUE(m.startsWith(kPrefijoNota)) << n << " " << m.toStdString();
        }
        TablasIntactas();
    }
}

TEST_P(ImportacionHostil, UnaLineaMuchoMasLargaQueElDisenio)
{
    const CampoTexto c = GetParam();
    struct Cola {
        const char* nombre;
        QByteArray bytes;
        bool ilegible;
    };
    const std::vector<Cola> colas = {
        {"un_mega_de_texto", QByteArray(1 << 20, 'X'), false},
        {"un_mega_de_hostiles", QByteArray("'\";--%_\\\t").repeated(100000), false},
        {"un_nul_al_final", QByteArray(200000, 'Y') + QByteArray(1, '\0'), true},
        {"un_x81_al_final", QByteArray(200000, 'Y') + "\x81", true},
    };
    for (const Cola& cola : colas) {
        SCOPED_TRACE(cola.nombre);
        const QStringList previos = Guardados();
        const QByteArray contenido = AWindows1252(e.Linea(c.tipo, Valido(s("N1")))) + cola.bytes +
                                     "\r\n" + AWindows1252(e.Linea(c.tipo, Valido(s("N2"))));
        const importacion::Resultado r = Importo(contenido);
        if (cola.ilegible) {
            EXPECT_EQ(r.estado, Estado::FormatoInvalido) << r.mensaje.toStdString();
            EXPECT_EQ(Guardados(), previos);
        } else {
            EXPECT_EQ(r.estado, Estado::Exito) << r.mensaje.toStdString();
            EXPECT_EQ(r.registros, 2);
            EXPECT_EQ(Guardados(), (QStringList{s("N1"), s("N2")}));
        }
        TablasIntactas();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Campos, ImportacionHostil,
    ::testing::Values(
        CampoTexto{Tipo::Sujetos, "R2_Sujetos", 1, "NIF", Forma::RecortadoMayusculas},
        CampoTexto{Tipo::Sujetos, "R2_Sujetos", 2, "ApynRsoc", Forma::Mayusculas},
        CampoTexto{Tipo::Sujetos, "R2_Sujetos", 4, "NroDoc_Descripcion", Forma::Recortado},
        CampoTexto{Tipo::Sujetos, "R2_Sujetos", 8, "EstadoProvincia", Forma::Mayusculas},
        CampoTexto{Tipo::Sujetos, "R2_Sujetos", 9, "CiudadLocalidad", Forma::Mayusculas},
        CampoTexto{Tipo::Sujetos, "R2_Sujetos", 10, "Direccion", Forma::Mayusculas},
        CampoTexto{Tipo::Retribuciones, "R3_Retribuciones", 7, "DenominacionEntidad",
                   Forma::Mayusculas},
        CampoTexto{Tipo::Retribuciones, "R3_Retribuciones", 8, "TipoCuenta", Forma::Mayusculas},
        CampoTexto{Tipo::Retribuciones, "R3_Retribuciones", 9, "NumeroCuenta", Forma::Mayusculas},
        CampoTexto{Tipo::Colocaciones, "R4_Colocaciones", 4, "ClaveIdentificacionInversion",
                   Forma::RecortadoMayusculas}),
    [](const ::testing::TestParamInfo<CampoTexto>& i) {
        return std::string(i.param.tabla) + "_" + i.param.columna;
    });

}  // namespace
