#pragma once

// A declaration to generate, in a temporary program folder laid out like the real one: the
// code tables, a fresh Quelnor.MDB opened as the program opens it, the run context of the
// demo informant, the clock fixed at 10/03/2015 14:25:36, a window program file whose
// modification time is 02/01/2015 08:30:00 (record 90) and a stand-in for the operating
// system's folder. Rows go in with every value bound.

#include "base/ContextoEjecucion.h"
#include "base/Reloj.h"
#include "db/Apertura.h"
#include "db/Esquema.h"
#include "generation/core/GeneroPresentacion.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QVariant>

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace quelnor::test {

inline QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

inline const double kCuitPrueba = 30712345671.0;
inline const QDateTime kAhora(QDate(2015, 3, 10), QTime(14, 25, 36));
inline const QDateTime kFechaPrograma(QDate(2015, 1, 2), QTime(8, 30, 0));

class DeclaracionPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        programa = carpeta.ArmoCarpetaPrograma();
        db::PreparoBaseLocal(programa, kClavePrueba);
        bases = std::make_unique<db::Bases>(db::AbroBases(programa, kClavePrueba));
        ctx.CuitContribuyente = kCuitPrueba;
        ctx.CuitTexto = QStringLiteral("30712345671");
        ctx.NombreContribuyente = s("Exportaciones Patagónicas & Asociados S.A.");
        ctx.DomicilioContribuyente =
            s("Av. Córdoba 1234   5 B  San Nicolás  Ciudad Autónoma de "
              "Buenos Aires Comuna 1 C1054AAB");
        ctx.CarpetaPrograma = programa + u'/';
        ctx.CarpetaSuite = carpeta.raiz() + u'/';
        QDir().mkpath(carpeta.path(QStringLiteral("sistema")));
        ctx.CarpetaWindows = carpeta.path(QStringLiteral("sistema")) + u'/';
        ctx.SeparadorDecimal = u',';
        ctx.SeparadorMiles = u'.';
        ctx.VersionPrograma = QStringLiteral("01.00.000");
        ctx.ClaveBaseDatos = kClavePrueba;
        Reloj::fijar(kAhora);

        archivoPrograma = QDir(programa).filePath(QStringLiteral("Quelnor"));
        QFile exe(archivoPrograma);
        exe.open(QIODevice::WriteOnly);
        exe.write("programa");
        exe.flush();
        exe.setFileTime(kFechaPrograma, QFileDevice::FileModificationTime);
        exe.close();
    }

    void TearDown() override { Reloj::fijar({}); }

    db::Database& base() { return bases->local; }

    // The options every generation of these tests uses: the program file above.
    generacion::OpcionesPresentacion opciones() const
    {
        generacion::OpcionesPresentacion o;
        o.archivoPrograma = archivoPrograma;
        return o;
    }

    // A header for the informant's period, made the active declaration.
    void declaracion(const QString& periodo, const QString& secuencia = QStringLiteral("00"),
                     const QString& sinMovimientos = QStringLiteral("N"))
    {
        base().exec(QStringLiteral("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, "
                                   "FechaGeneracion, SinMovimientos) VALUES (?, ?, ?, ?, ?)"),
                    {kCuitPrueba, periodo.toDouble(), secuencia, QStringLiteral("00000000"),
                     sinMovimientos});
        ctx.PeriodoActivo = periodo;
        ctx.SecuenciaActiva = secuencia;
        ctx.SinMovimientosActivo = sinMovimientos;
    }

    QString fechaGeneracion(const QString& periodo)
    {
        return base()
            .scalar(QStringLiteral("SELECT FechaGeneracion FROM Cabecera WHERE CUIT = ? AND "
                                   "Periodo = ?"),
                    {kCuitPrueba, periodo.toDouble()})
            .toString();
    }

    // One row with the given columns; CUIT and Periodo default to the active declaration.
    void inserto(const QString& tabla, std::vector<std::pair<QString, QVariant>> valores)
    {
        bool conCuit = false;
        bool conPeriodo = false;
        for (const auto& [c, v] : valores) {
            conCuit |= c == QStringLiteral("CUIT");
            conPeriodo |= c == QStringLiteral("Periodo");
        }
        if (!conCuit)
            valores.emplace_back(QStringLiteral("CUIT"), kCuitPrueba);
        if (!conPeriodo)
            valores.emplace_back(QStringLiteral("Periodo"), ctx.PeriodoActivo.toDouble());
        QStringList columnas;
        QStringList marcas;
        std::vector<QVariant> parametros;
        for (const auto& [c, v] : valores) {
            columnas << db::quoteIdentifier(c);
            marcas << QStringLiteral("?");
            parametros.push_back(v);
        }
        db::Statement st =
            base().prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(db::quoteIdentifier(tabla), columnas.join(QStringLiteral(", ")),
                                    marcas.join(QStringLiteral(", "))));
        st.bindAll(parametros);
        st.exec();
    }

    void sujeto(const QString& nif, double cuit = kCuitPrueba, double periodo = 0)
    {
        inserto(QStringLiteral("R2_Sujetos"),
                {{QStringLiteral("NIF"), nif},
                 {QStringLiteral("CUIT"), cuit},
                 {QStringLiteral("Periodo"), periodo == 0 ? ctx.PeriodoActivo.toDouble() : periodo},
                 {QStringLiteral("TipoPersona"), 1.0},
                 {QStringLiteral("ApynRsoc"), s("Sujeto ") + nif}});
    }
    void retribucion(const QString& nif, double monto = 100.0)
    {
        inserto(QStringLiteral("R3_Retribuciones"),
                {{QStringLiteral("NIF"), nif},
                 {QStringLiteral("MontoPesos"), monto},
                 {QStringLiteral("TipoMoneda"), QStringLiteral("PES")}});
    }
    void colocacion(const QString& nif, double valor = 10.0)
    {
        inserto(QStringLiteral("R4_Colocaciones"),
                {{QStringLiteral("NIF"), nif}, {QStringLiteral("ValorFinal"), valor}});
    }

    // Files of the program folder whose name ends so (the presentation's, the packages').
    QStringList archivos(const QString& patron) const
    {
        return QDir(programa).entryList({patron}, QDir::Files, QDir::Name);
    }

    CarpetaPrueba carpeta;
    QString programa;
    QString archivoPrograma;
    std::unique_ptr<db::Bases> bases;
    ContextoEjecucion ctx;
};

}  // namespace quelnor::test
