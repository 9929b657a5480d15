// The presentation file has one description (base/DisenioPresentacion.h), and whatever writes
// or reads the file follows it: an original declaration and its rectification, with a value of
// its own in every column of a subject, a retribution and a placement, are generated; then, for
// every field of every line, the writer wrote the stored value in the field's form at the
// field's columns, the viewer shows those columns under the field's caption, every finding of
// the check names a field by its caption and columns with the value there, and the differences
// find each changed field by its caption, an amount as one.

#include "base/DisenioPresentacion.h"
#include "base/Windows1252.h"
#include "db/EsquemaPresentaciones.h"
#include "generation/core/EscritorPresentacion.h"
#include "generation/core/VersionesPresentadas.h"
#include "tests/generation/DeclaracionPrueba.h"
#include "verification/core/DiferenciasPresentacion.h"
#include "verification/core/DisenioVisor.h"
#include "verification/core/ModeloArchivo.h"
#include "verification/core/VerificoPresentacion.h"

#include <QSet>

#include <map>

using namespace quelnor;
using namespace quelnor::test;
using presentacion::CampoPresentacion;
using presentacion::Forma;
using presentacion::TipoRegistro;

namespace {

constexpr TipoRegistro kDetalles[] = {TipoRegistro::R02, TipoRegistro::R03, TipoRegistro::R04};

// The columns of each record's key (the differences match records by it): the same in both
// declarations, every other column changes.
const QSet<QString> kClaves[] = {
    {QStringLiteral("NIF")},
    {QStringLiteral("NIF"), QStringLiteral("TipoRetribucion"), QStringLiteral("FechaPago"),
     QStringLiteral("PaisDestino"), QStringLiteral("TipoCuenta"), QStringLiteral("NumeroCuenta")},
    {QStringLiteral("NIF"), QStringLiteral("TipoInversion"),
     QStringLiteral("ClaveIdentificacionInversion")},
};

// The value of field `i` of a detail record in declaration `version` (0, 1): one of its own,
// within the field's width.
QVariant Valor(const CampoPresentacion& c, int i, int version, bool clave)
{
    const int v = clave ? 0 : version;
    if (QString::fromLatin1(c.columna) == QStringLiteral("NIF"))
        return QStringLiteral("NIF-1");
    switch (c.forma) {
    case Forma::Codigo:
    case Forma::Fecha:
        return qint64(i % 7 + 1 + v);
    case Forma::Importe:
        return double(i) * 1.25 + 1000.0 * v;
    default:
        return QString(QChar(u'A' + i)) + QString::number(v) + QStringLiteral("x");
    }
}

// A stored value in the form the field gives it in the file.
QString Formato(const CampoPresentacion& c, const QVariant& v)
{
    switch (c.forma) {
    case Forma::Codigo:
    case Forma::Fecha:
        return QString::number(qint64(v.toDouble())).rightJustified(c.ancho, u'0');
    case Forma::Importe:
        return QString::number(qint64(v.toDouble() * 100 + 0.5)).rightJustified(c.ancho, u'0');
    default:
        return v.toString().leftJustified(c.ancho, u' ', true);
    }
}

QString Tramo(const QString& linea, const presentacion::CampoUbicado& c)
{
    return linea.mid(c.desde - 1, c.hasta - c.desde + 1);
}

class DisenioPresentacion : public DeclaracionPrueba {
protected:
    void SetUp() override
    {
        DeclaracionPrueba::SetUp();
        db::ArmoPresentaciones(base());
    }

    // Every column of the record of each type, for the declaration `version`.
    void Guardo(int version)
    {
        for (int k = 0; k < 3; ++k) {
            const presentacion::DisenioRegistro& d = presentacion::DisenioDe(kDetalles[k]);
            const QString tabla = QString::fromLatin1(d.tabla);
            base().exec(QStringLiteral("DELETE FROM ") + tabla);
            std::vector<std::pair<QString, QVariant>> fila;
            for (int i = presentacion::kPrimerCampoDetalle; i < int(d.campos.size()); ++i) {
                const CampoPresentacion& c = d.campos[std::size_t(i)];
                const QString columna = QString::fromLatin1(c.columna);
                fila.emplace_back(columna, Valor(c, i, version, kClaves[k].contains(columna)));
            }
            inserto(tabla, fila);
        }
    }

    // The file generated for the active declaration, as lines without their ends.
    QStringList Genero()
    {
        Cantidades cant{1, 1, 1};
        const generacion::ResultadoPresentacion r =
            generacion::GeneroPresentacion(ctx, base(), cant, opciones());
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        ruta = r.ruta;
        QFile f(r.ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList lineas = DesdeWindows1252(f.readAll()).split(QStringLiteral("\r\n"));
        EXPECT_EQ(lineas.takeLast(), QString());
        return lineas;
    }

    QString ruta;
};

TEST_F(DisenioPresentacion, ElEscritorElVisorLaVerificacionYLasDiferenciasSiguenUnaMismaTabla)
{
    declaracion(QStringLiteral("201502"));
    Guardo(0);
    const QStringList original = Genero();
    base().exec(QStringLiteral("UPDATE Cabecera SET Secuencia = '01'"));
    ctx.SecuenciaActiva = QStringLiteral("01");
    Guardo(1);
    const QStringList lineas = Genero();
    ASSERT_EQ(lineas.size(), 6);
    const auto version =
        generacion::VersionDe(base(), kCuitPrueba, QStringLiteral("201502"), QStringLiteral("01"));
    ASSERT_TRUE(version.has_value());

    // The writer: each field at its columns, in its form.
    const std::map<std::pair<TipoRegistro, int>, QString> fijos = {
        {{TipoRegistro::Cabecera, presentacion::cabecera::Cantidad}, s("000005")},
        {{TipoRegistro::R01, presentacion::r01::Cuit}, s("30712345671")},
        {{TipoRegistro::R01, presentacion::r01::Periodo}, s("201502")},
        {{TipoRegistro::R01, presentacion::r01::Secuencia}, s("01")},
        {{TipoRegistro::R01, presentacion::r01::Nombre},
         s("Exportaciones Patagonicas   Asociados S A ").leftJustified(200)},
        {{TipoRegistro::R01, presentacion::r01::Hora}, s("142536")},
        {{TipoRegistro::R01, presentacion::r01::Verificador}, version->nroVerificador},
        {{TipoRegistro::R01, presentacion::r01::Version},
         presentacion::FormularioYVersion(
             generacion::CodigoVersion(generacion::EtiquetaVersionPrograma()))},
        {{TipoRegistro::R01, presentacion::r01::Cantidad}, s("000003")},
        {{TipoRegistro::R90, presentacion::r90::Domicilio},
         ctx.DomicilioContribuyente.leftJustified(150)},
        {{TipoRegistro::R90, presentacion::r90::Cantidad02}, s("000001")},
        {{TipoRegistro::R90, presentacion::r90::Cantidad03}, s("000001")},
        {{TipoRegistro::R90, presentacion::r90::Cantidad04}, s("000001")},
        {{TipoRegistro::R90, presentacion::r90::FechaPrograma}, s("02/01/2015 08:30:00 ")},
        {{TipoRegistro::R90, presentacion::r90::FechaGeneracion}, s("20150310")},
    };
    const TipoRegistro orden[] = {TipoRegistro::Cabecera, TipoRegistro::R01, TipoRegistro::R02,
                                  TipoRegistro::R03,      TipoRegistro::R04, TipoRegistro::R90};
    int comparados = 0;
    for (int n = 0; n < lineas.size(); ++n) {
        const QString& l = lineas[n];
        SCOPED_TRACE(l.toStdString());
        const auto tipo = presentacion::TipoDeLinea(l);
        ASSERT_EQ(tipo, orden[n]);
        const presentacion::DisenioRegistro& d = presentacion::DisenioDe(*tipo);
        const auto campos = presentacion::Ubico(*tipo, l.size());
        ASSERT_EQ(campos.size(), d.campos.size());
        EXPECT_EQ(campos.back().hasta, l.size());
        const int detalle = int(*tipo) - int(TipoRegistro::R02);
        for (const presentacion::CampoUbicado& u : campos) {
            const CampoPresentacion& c = d.campos[std::size_t(u.campo)];
            SCOPED_TRACE(c.titulo.toStdString());
            QString esperado;
            if (c.forma == Forma::Fijo) {
                esperado = c.fijo;
            } else if (d.tabla) {
                esperado =
                    Formato(c, Valor(c, u.campo, 1,
                                     kClaves[detalle].contains(QString::fromLatin1(c.columna))));
            } else {
                const auto f = fijos.find({*tipo, u.campo});
                ASSERT_NE(f, fijos.end());
                esperado = f->second;
            }
            EXPECT_EQ(Tramo(l, u), esperado);
            ++comparados;
        }
    }
    EXPECT_EQ(comparados, 2 + 10 + 18 + 12 + 10 + 7);

    // The viewer: each field's columns under its caption, nothing past the last one.
    QString error;
    const auto visor = verificacion::CargoDisenioVisor(
        base(), bases->tablas, verificacion::ClaseArchivo::Presentacion, error);
    ASSERT_TRUE(visor.has_value()) << error.toStdString();
    verificacion::ModeloArchivo modelo;
    ASSERT_TRUE(modelo.Abro(ruta, *visor, error)) << error.toStdString();
    ASSERT_EQ(modelo.rowCount(), lineas.size());
    EXPECT_EQ(modelo.resumen().largoDistinto, 0);
    for (int n = 0; n < lineas.size(); ++n) {
        const QString& l = lineas[n];
        const auto tipo = *presentacion::TipoDeLinea(l);
        modelo.setFilaEncabezado(n);
        const auto campos = presentacion::Ubico(tipo, l.size());
        for (int k = 0; k < int(campos.size()); ++k) {
            SCOPED_TRACE(campos[std::size_t(k)].titulo.toStdString());
            EXPECT_EQ(modelo.headerData(k, Qt::Horizontal).toString(),
                      campos[std::size_t(k)].titulo);
            EXPECT_EQ(modelo.data(modelo.index(n, k)).toString(), Tramo(l, campos[std::size_t(k)]));
        }
        EXPECT_EQ(modelo.data(modelo.index(n, modelo.columnaResto())).toString(), QString());
    }

    // The check: the codes are no code table's, so it faults fields of every detail record;
    // each finding names a field of its line's record by its caption, its columns and what
    // they hold, and no finding is about the file's structure.
    const verificacion::ResultadoVerificacion v =
        verificacion::VerificoPresentacion(base(), bases->tablas, ctx, ruta);
    ASSERT_TRUE(v.ok) << v.error.toStdString();
    db::Statement st = base().prepare(
        s("SELECT NREG_ERR, DESC_ERR, CAMPO_ERR, DESDE_ERR, HASTA_ERR, VALOR_ERR FROM TblErrores"));
    QSet<qint64> conHallazgos;
    while (st.next()) {
        const qint64 n = qint64(st.number(0));
        SCOPED_TRACE(st.text(1).toStdString() + " | " + st.text(2).toStdString());
        ASSERT_GE(n, 1);
        ASSERT_LE(n, lineas.size());
        const QString& l = lineas[n - 1];
        bool hallado = false;
        for (const presentacion::CampoUbicado& u :
             presentacion::Ubico(*presentacion::TipoDeLinea(l), l.size())) {
            hallado = hallado || (u.titulo == st.text(2) && u.desde == st.number(3) &&
                                  u.hasta == st.number(4) && Tramo(l, u) == st.text(5));
        }
        EXPECT_TRUE(hallado);
        conHallazgos.insert(n);
    }
    EXPECT_EQ(conHallazgos, (QSet<qint64>{3, 4, 5}));

    // The differences: one CAMBIO for every field out of the key, of each detail record, with
    // the values the two files hold at its columns; an amount in pesos and centavos.
    const auto anterior =
        generacion::VersionDe(base(), kCuitPrueba, QStringLiteral("201502"), QStringLiteral("00"));
    ASSERT_TRUE(anterior.has_value());
    std::vector<verificacion::Diferencia> diferencias;
    const verificacion::ResultadoDiferencias r = verificacion::ComparoVersiones(
        base(), bases->tablas, *anterior, *version,
        [&](const verificacion::Diferencia& d) { diferencias.push_back(d); });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    std::vector<QString> esperadas, halladas;
    const auto valor = [](const CampoPresentacion& c, const QString& linea) {
        const QString v = linea.mid(c.desde - 1, c.ancho).trimmed();
        if (c.forma != Forma::Importe)
            return v;
        return QStringLiteral("%1.%2").arg(v.toLongLong() / 100).arg(v.right(2));
    };
    for (int k = 0; k < 3; ++k) {
        const presentacion::DisenioRegistro& d = presentacion::DisenioDe(kDetalles[k]);
        for (int i = presentacion::kPrimerCampoDetalle; i < int(d.campos.size()); ++i) {
            const CampoPresentacion& c = d.campos[std::size_t(i)];
            if (kClaves[k].contains(QString::fromLatin1(c.columna)))
                continue;
            esperadas.push_back(d.inicio + u'|' + c.titulo + u'|' + valor(c, original[2 + k]) +
                                u'|' + valor(c, lineas[2 + k]));
        }
    }
    for (const verificacion::Diferencia& d : diferencias) {
        EXPECT_EQ(d.clase, verificacion::Diferencia::Clase::Cambio);
        halladas.push_back(d.tipo + u'|' + d.campo + u'|' + d.antes + u'|' + d.despues);
    }
    EXPECT_EQ(halladas, esperadas);
    EXPECT_EQ(r.cambios, 3);
}

}  // namespace
