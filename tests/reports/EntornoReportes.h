#pragma once

// What the report tests share: a program folder laid out like the installed one (code
// tables, the shipped report templates, a fresh Quelnor.MDB) with both databases open, a
// session for the informant 30-71234567-1 in period 02/2014, no printer (prints become PDFs
// in the program folder), a fixed date, and helpers that add records.

#include "comun/Sesion.h"
#include "db/Apertura.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QString>

#include <functional>
#include <memory>

namespace quelnor::reportes {
class FrmListado;
struct Documento;
class FuentePaginas;
}

namespace quelnor::test {

inline constexpr double kCuitPrueba = 30712345671.0;
inline const QString kTituloPrueba =
    QStringLiteral("KAVREL - RÉGIMEN DE INFORMACIÓN DE PAGOS A SUJETOS NO RESIDENTES");

class EntornoReportes : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    db::Database& base() { return bases->local; }
    db::Database& tablas() { return bases->tablas; }
    QString programa() const { return programa_; }

    // Records of the informant's declaration (period yyyymm given as a number).
    void sujeto(const QString& nif, double tipo, const QString& nombre, double periodo = 201402,
                double cuit = kCuitPrueba);
    void retribucion(const QString& nif, const QString& tipo, double pesos, double impuesto,
                     double periodo = 201402);
    void colocacion(const QString& nif, const QString& tipo, double valorFinal, double periodo = 201402);
    void error(double registro, const QString& descripcion);

    CarpetaPrueba carpeta;
    std::unique_ptr<db::Bases> bases;
    Sesion sesion;
    std::unique_ptr<QLabel> panel;

private:
    QString programa_;
};

// Runs `accion` (which opens the listing screen modally) and, once the screen has rendered
// its preview, `revision` with the screen; the screen is then closed. Returns whether a
// listing screen appeared at all.
bool ConListado(const std::function<void()>& accion,
                const std::function<void(reportes::FrmListado&)>& revision);

// Every text of every page of a document, joined by blanks (wrapped lines read whole again).
QString TextoCorrido(const reportes::Documento& documento);
QString TextoCorrido(reportes::FuentePaginas& fuente);

}  // namespace quelnor::test
