// The evidence an import error row carries beside its record number and message: the field's
// caption, its columns by the layout and the value as read (trailing blanks kept), for a
// field in the middle and the last field of each record type, a short line (its length
// against the layout's) and a byte that is not text (its column and the byte). The message
// and record number stay as they were.

#include "import/core/Importacion.h"
#include "tests/import/EntornoImportacion.h"
#include "validation/ListaErrores.h"

#include <gtest/gtest.h>

using namespace quelnor;
using importacion::Estado;
using importacion::Tipo;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct Fila {
    double registro = 0;
    QString campo;
    qint64 desde = 0;
    qint64 hasta = 0;
    QString valor;
    QString evidencia;
    bool operator==(const Fila&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Fila& f)
{
    return os << f.registro << " | " << f.campo.toStdString() << " | " << f.desde << "-" << f.hasta
              << " | «" << f.valor.toStdString() << "» | " << f.evidencia.toStdString();
}

class Evidencia : public ::testing::Test {
protected:
    importacion::Resultado Importo(Tipo tipo, const QString& ruta)
    {
        EXPECT_EQ(importacion::CargoDisenio(e.local(), e.tablas(), tipo), QString());
        importacion::Pedido pedido;
        pedido.tipo = tipo;
        pedido.ruta = ruta;
        pedido.confirmo = [](const QString&) { return true; };
        return importacion::Importo(e.local(), e.tablas(), e.contexto, pedido);
    }

    std::vector<Fila> Filas()
    {
        std::vector<Fila> filas;
        db::Statement st = e.local().prepare(
            s("SELECT NREG_ERR, CAMPO_ERR, DESDE_ERR, HASTA_ERR, VALOR_ERR, EVID_ERR "
              "FROM TblErrores ORDER BY rowid"));
        while (st.next()) {
            filas.push_back({st.number(0), st.text(1), qint64(st.number(2)), qint64(st.number(3)),
                             st.text(4), st.text(5)});
        }
        return filas;
    }

    test::EntornoImportacion e;
};

struct Caso {
    const char* nombre;
    Tipo tipo;
    int indice;         // the field spoiled, in the layout's order
    const char* valor;  // what it holds instead
    const char* campo;  // its caption
    int desde;
    int hasta;
};

// Each spoiled field is the only error of its line, so its row is the list's only one.
TEST_F(Evidencia, CadaFilaDeUnCampoDiceCampoColumnasYValorLeido)
{
    const Caso casos[] = {
        {"sujeto, en el medio", Tipo::Sujetos, 7, "AR", "País de Residencia", 90, 92},
        {"sujeto, el último", Tipo::Sujetos, 16, "2033", "CUIT del Representante Legal", 258, 268},
        {"retribución, en el medio", Tipo::Retribuciones, 2, "20140231", "Fecha de Pago", 24, 31},
        {"retribución, el último", Tipo::Retribuciones, 10, "X", "País cuenta de destino", 170,
         172},
        {"colocación, en el medio", Tipo::Colocaciones, 1, "ZZ", "Tipo Inversión o Cuenta", 21, 22},
        {"colocación, el último", Tipo::Colocaciones, 8, "12AB", "Valor Otras Rentas", 125, 139},
    };
    e.GuardoSujeto(s("N1"));
    for (const Caso& c : casos) {
        test::Valores v = c.tipo == Tipo::Sujetos         ? test::SujetoValido(s("N2"))
                          : c.tipo == Tipo::Retribuciones ? test::RetribucionValida(s("N1"))
                                                          : test::ColocacionValida(s("N1"));
        const QString lineaBuena = e.Linea(c.tipo, v);
        v[std::size_t(c.indice)] = s(c.valor);
        const QString ruta = e.Archivo(s("campo.txt"), {lineaBuena, e.Linea(c.tipo, v)});
        EXPECT_EQ(Importo(c.tipo, ruta).estado, Estado::ConErrores) << c.nombre;

        // The value as cut: the field's whole width, trailing blanks kept; the report's line
        // shows those blanks as dots.
        const int ancho = c.hasta - c.desde + 1;
        const QString leido = s(c.valor).leftJustified(ancho, u' ');
        const QString mostrado = s(c.valor) + QString(ancho - int(s(c.valor).size()), QChar(u'·'));
        const Fila esperada{2,
                            s(c.campo),
                            c.desde,
                            c.hasta,
                            leido,
                            s("Campo: ") + s(c.campo) + s("  Columnas: ") +
                                QString::number(c.desde) + u'–' + QString::number(c.hasta) +
                                s("  Valor leído: «") + mostrado + u'»'};
        const std::vector<Fila> filas = Filas();
        ASSERT_EQ(filas.size(), 1u) << c.nombre << "\n" << (filas.empty() ? Fila{} : filas[0]);
        EXPECT_EQ(filas[0], esperada) << c.nombre;
    }
}

// A line shorter than the layout: the row is about the whole line, its columns those the line
// has and its value its length against the layout's. NREG_ERR and DESC_ERR are as before.
TEST_F(Evidencia, UnaLineaCortaDiceSuLargoYElDelDisenio)
{
    struct Corto {
        Tipo tipo;
        int largo;
    };
    for (const Corto& c : {Corto{Tipo::Sujetos, 268}, Corto{Tipo::Retribuciones, 172},
                           Corto{Tipo::Colocaciones, 139}}) {
        const QString ruta = e.Archivo(s("corto.txt"), {s("1ABC")});
        EXPECT_EQ(Importo(c.tipo, ruta).estado, Estado::ConErrores);
        const std::vector<Fila> filas = Filas();
        ASSERT_EQ(filas.size(), 1u);
        const QString valor = QStringLiteral("4 caracteres; el diseño indica %1").arg(c.largo);
        EXPECT_EQ(filas[0], (Fila{1, s("Registro completo"), 1, 4, valor,
                                  s("Campo: Registro completo  Columnas: 1–4  Valor leído: «") +
                                      valor + u'»'}));
        EXPECT_EQ(e.Errores(), (std::vector<test::FilaError>{{1, importacion::kLongitudDistinta}}));
    }
}

// A byte no text file holds: the row names its column in the line and the byte.
TEST_F(Evidencia, UnByteQueNoEsTextoDiceSuColumnaYSuValor)
{
    const QByteArray buena =
        e.Linea(Tipo::Sujetos, test::SujetoValido(s("N1"))).toLatin1() + "\r\n";
    const QString ruta = e.carpeta.EscriboArchivo(s("binario.txt"), buena +
                                                                        "1AB\x81"
                                                                        "CD\r\n");
    EXPECT_EQ(Importo(Tipo::Sujetos, ruta).estado, Estado::FormatoInvalido);
    const std::vector<Fila> filas = Filas();
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0], (Fila{2, s("Carácter que no es texto"), 4, 4, s("byte 0x81"),
                              s("Campo: Carácter que no es texto  Columnas: 4–4  Valor leído: "
                                "«byte 0x81»")}));
    EXPECT_EQ(
        e.Errores(),
        (std::vector<test::FilaError>{{2, s("EL ARCHIVO SELECCIONADO TIENE FORMATO INVÁLIDO.")}}));
}

}  // namespace
