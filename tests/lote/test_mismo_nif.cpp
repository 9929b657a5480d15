// One answer to "is this the same subject?" wherever the batch command meets two NIFs: the
// import's subject look-up and duplicate search, the records left without their subject after
// a subjects import, the copy of subjects from another period, the checks before a
// generation, the check of a presentation file and the differences between two filed
// versions. Each pair of spellings goes to each of them on a fresh program folder, and every
// one must answer as a user expects: blanks at either end and letter case (accented letters
// included) do not make another subject; a blank inside does.

#include "base/Rutinas.h"
#include "base/Windows1252.h"
#include "generation/core/TextosGeneracion.h"
#include "import/core/Importacion.h"
#include "lote/ComandoLote.h"
#include "tests/import/EntornoImportacion.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include <functional>
#include <optional>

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

// A program folder with the declaration of 02/2014, and the batch command run on it.
class Carpeta {
public:
    Salida Corro(const QStringList& resto)
    {
        e.CierroBases();  // the command takes the exclusive use itself
        Salida r;
        QTextStream salida(&r.salida);
        QTextStream errores(&r.errores);
        r.estado = lote::EjecutoLote(
            QStringList{s("--cuit"), s("30712345671"), s("--carpeta"), e.programa} + resto,
            e.programa, salida, errores);
        rastro +=
            resto.join(u' ') + QStringLiteral(" -> %1\n").arg(r.estado) + r.salida + r.errores;
        return r;
    }

    // Writes to the program's database directly, as the entry screens or another program did.
    void Escribo(const QString& sql, std::initializer_list<QVariant> valores = {})
    {
        if (!e.bases)
            e.AbroBases();
        e.local().exec(sql, valores);
    }

    // A natural person every rule accepts.
    void Sujeto(const QString& nif, double periodo = 201402)
    {
        Escribo(s("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, "
                  "NroDoc_Descripcion, PaisExpidio, Nacionalidad, PaisResidencia, EstadoProvincia, "
                  "CiudadLocalidad, Direccion, LugarNacimiento_Constitucion, "
                  "FechaNacimiento_Constitucion, ResidenciaTributaria, CDI, CUITRepresentante, "
                  "ApynRepresentante) VALUES (30712345671, ?, 1, ?, 'SMITH JOHN', '01', '123', "
                  "'840', '840', '840', 'TEXAS', 'AUSTIN', 'MAIN 1', '840', '19800101', '840', "
                  "'0', 0, '')"),
                {periodo, nif});
    }

    // A retribution every rule accepts.
    void Retribucion(const QString& nif)
    {
        Escribo(s("INSERT INTO R3_Retribuciones (CUIT, Periodo, NIF, TipoRetribucion, FechaPago, "
                  "MontoPesos, TipoMoneda, MontoMonedaOriginal, ImpuestoRetenido, PaisDestino, "
                  "DenominacionEntidad, TipoCuenta, NumeroCuenta) VALUES (30712345671, 201402, "
                  "?, '001', '20140215', 123.45, 'USD', 15, 10, '840', 'BANK OF AMERICA', "
                  "'CORRIENTE', 'ACC-1')"),
                {nif});
    }

    // A fixed-width import file of records of the type.
    QString Archivo(const char* nombre, Tipo tipo, const std::vector<test::Valores>& registros)
    {
        QStringList lineas;
        for (const test::Valores& v : registros)
            lineas << e.Linea(tipo, v);
        return e.Archivo(s(nombre), lineas);
    }

    QString Importo(Tipo tipo, const QString& archivo)
    {
        const Salida r =
            Corro({s("importar"), s("--periodo=201402"), s("--tipo"), QString::number(int(tipo)),
                   s("--archivo"), archivo, s("--reemplazar")});
        return r.errores;
    }

    // The error list as the order errores shows it.
    QString Errores() { return Corro({s("errores")}).salida; }

    // The presentation file of the declaration, generated; empty when it was not.
    QString Genero()
    {
        const Salida g = Corro({s("generar"), s("--periodo=201402"), s("--sin-colocaciones")});
        return g.estado == lote::kHecho ? g.salida.trimmed() : QString();
    }

    test::EntornoImportacion e;
    QString rastro;  // every order run and what it said, for a failure's message
};

// A verdict: the same subject, another one, or an answer that is neither.
using Veredicto = std::optional<bool>;

Veredicto Segun(bool mismo, bool otro)
{
    if (mismo == otro)
        return std::nullopt;
    return mismo;
}

// The subject stored as `b`; a retributions file whose two lines differ only in their NIF,
// `a` and `b`: the first is the subject's and a duplicate of the second, or it names no
// subject.
Veredicto Importacion(Carpeta& c, const QString& a, const QString& b)
{
    c.Importo(Tipo::Sujetos, c.Archivo("sujetos.txt", Tipo::Sujetos, {test::SujetoValido(b)}));
    test::Valores primera = test::RetribucionValida(b);
    primera[0] = a;
    c.Importo(Tipo::Retribuciones, c.Archivo("retribuciones.txt", Tipo::Retribuciones,
                                             {primera, test::RetribucionValida(b)}));
    const QString errores = c.Errores();
    return Segun(errores.contains(s("OPERACION DUPLICADA")),
                 errores.contains(importacion::kSujetoInexistente));
}

// A retribution stored as `a` (as an import leaves a line: cleaned, the NIF as cut); the
// subjects replaced by an import of `b`: the retribution keeps its subject or is left without.
Veredicto Huerfanos(Carpeta& c, const QString& a, const QString& b)
{
    c.Retribucion(LimpioTexto(a));
    const QString dicho =
        c.Importo(Tipo::Sujetos, c.Archivo("sujetos.txt", Tipo::Sujetos, {test::SujetoValido(b)}));
    return Segun(dicho.contains(s("No quedaron Retribuciones")),
                 dicho.contains(s("Quedó 1 registro de Retribuciones")));
}

// `a` in 01/2014 copied into 02/2014, which holds `b`: already there, or copied.
Veredicto Copia(Carpeta& c, const QString& a, const QString& b)
{
    c.Escribo(
        s("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, "
          "SinMovimientos) VALUES (30712345671, 201401, '00', '20140205', 'N')"));
    c.Sujeto(a, 201401);
    c.Sujeto(b);
    const QString dicho =
        c.Corro({s("copiar-sujetos"), s("--periodo=201402"), s("--desde=201401")}).salida;
    return Segun(dicho.contains(s("existentes 1")), dicho.contains(s("copiados 1")));
}

// The subject `a` and a retribution of `b`: generated, or the retribution names no subject.
Veredicto Generacion(Carpeta& c, const QString& a, const QString& b)
{
    c.Sujeto(a);
    c.Retribucion(b);
    const bool generada = !c.Genero().isEmpty();
    return Segun(generada,
                 !generada && c.Errores().contains(generacion::kNifRetribucionInexistente));
}

// A presentation file whose subject record names `a` and whose retribution names `b`: clean,
// or the retribution's subject is not in the file.
Veredicto Verificacion(Carpeta& c, const QString& a, const QString& b)
{
    c.Sujeto(b);
    c.Retribucion(b);
    const QString ruta = c.Genero();
    if (ruta.isEmpty())
        return std::nullopt;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    f.close();
    const qsizetype registro = bytes.indexOf("\n02") + 1;  // the NIF is at columns 4 to 23
    if (registro <= 0)
        return std::nullopt;
    bytes.replace(registro + 3, 20, AWindows1252(FormatoAlfa(a, 20)));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return std::nullopt;
    f.close();
    const Salida v = c.Corro({s("verificar-presentacion"), s("--archivo"), ruta});
    return Segun(
        v.estado == lote::kHecho,
        v.estado == lote::kRechazado && c.Corro({s("errores"), s("--detalle")})
                                            .salida.contains(importacion::kSujetoInexistente));
}

// The original filed with the subject `a`, its rectification with the subject as `b`: the
// subject changed at most, or one subject gone and another come.
Veredicto Diferencias(Carpeta& c, const QString& a, const QString& b)
{
    c.Sujeto(a);
    c.Retribucion(a);
    if (c.Genero().isEmpty())
        return std::nullopt;
    c.Corro({s("declarar"), s("--periodo=201402"), s("--secuencia=01")});
    for (const char* tabla : {"R2_Sujetos", "R3_Retribuciones"})
        c.Escribo(QStringLiteral("UPDATE %1 SET NIF = ?").arg(s(tabla)), {b});
    if (c.Genero().isEmpty())
        return std::nullopt;
    const Salida d = c.Corro({s("diferencias"), s("--periodo=201402")});
    if (d.estado != lote::kHecho)
        return std::nullopt;
    const bool baja = d.salida.contains(s("BAJA\t02\t"));
    const bool alta = d.salida.contains(s("ALTA\t02\t"));
    return Segun(!baja && !alta, baja && alta);
}

struct Juez {
    const char* nombre;
    std::function<Veredicto(Carpeta&, const QString&, const QString&)> juzgo;
};

struct Par {
    const char* nombre;
    const char* a;
    const char* b;
    bool mismo;
};

void PrintTo(const Par& par, std::ostream* os)
{
    *os << '"' << par.a << "\" y \"" << par.b << '"';
}

class MismoNif : public ::testing::TestWithParam<Par> {};

TEST_P(MismoNif, EveryCheckTellsTheSameSubjectAlike)
{
    const Juez jueces[] = {
        {"importar", Importacion},
        {"huérfanos", Huerfanos},
        {"copiar-sujetos", Copia},
        {"generar", Generacion},
        {"verificar-presentacion", Verificacion},
        {"diferencias", Diferencias},
    };
    const Par& par = GetParam();
    const char* const esperado = par.mismo ? "mismo" : "otro";
    QStringList esperados, dichos;
    for (const Juez& j : jueces) {
        Carpeta c;
        const Veredicto v = j.juzgo(c, s(par.a), s(par.b));
        const char* dicho = !v ? "confuso" : *v ? "mismo" : "otro";
        esperados << s(j.nombre) + u'=' + s(esperado);
        dichos << s(j.nombre) + u'=' + s(dicho);
        if (!v || *v != par.mismo)
            ADD_FAILURE() << j.nombre << ":\n" << c.rastro.toStdString();
    }
    EXPECT_EQ(dichos.join(u' ').toStdString(), esperados.join(u' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Pares, MismoNif,
                         ::testing::Values(Par{"BlancoDelante", " ABC", "ABC", true},
                                           Par{"Minusculas", "abc", "ABC", true},
                                           Par{"BlancoDetras", "ABC ", "ABC", true},
                                           Par{"Acento", "peña", "PEÑA", true},
                                           Par{"BlancoDentro", "AB C", "ABC", false}),
                         [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
