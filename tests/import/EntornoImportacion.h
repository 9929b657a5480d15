#pragma once

// What the import's tests share: a program folder with the delivered code tables and import
// layout and the demo host suite, the program's database open as a run opens it, the demo
// informant's declaration of 02/2014 with movements, today fixed at 10/03/2014, and fixed-width
// lines built by the layout of SI010000.MDB from valid field values.

#include "base/ContextoEjecucion.h"
#include "db/Apertura.h"
#include "import/core/DisenioImportacion.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace quelnor::test {

inline const QString kPeriodoPrueba = QStringLiteral("201402");
inline constexpr double kCuitPrueba = 30712345671.0;  // the demo host suite's informant

using FilaError = std::pair<double, QString>;

// Field values of one record, in the layout's order (17, 11 or 9 of them).
using Valores = std::vector<QString>;

Valores SujetoValido(const QString& nif);       // a natural person
Valores SujetoJuridico(const QString& nif);     // a legal person
Valores RetribucionValida(const QString& nif);  // paid in dollars in 02/2014
Valores ColocacionValida(const QString& nif);   // a current account

class EntornoImportacion {
public:
    EntornoImportacion();
    ~EntornoImportacion();

    CarpetaPrueba carpeta;
    QString programa;
    std::unique_ptr<db::Bases> bases;
    ContextoEjecucion contexto;

    db::Database& local() { return bases->local; }
    // Closes the databases and lets go of the exclusive use, for another process or command.
    void CierroBases() { bases.reset(); }
    // Opens them again, as a run does.
    void AbroBases();
    db::Database& tablas() { return bases->tablas; }

    // The line of a record: each value at its field's place, left-justified, blank-filled and
    // cut to the field's width, as long as the layout of the type.
    QString Linea(importacion::Tipo tipo, const Valores& valores) const;
    // A file of lines in Windows-1252, each followed by `fin` (the last one too unless
    // `finAlUltimo` is false); returns its path.
    QString Archivo(const QString& nombre, const QStringList& lineas,
                    const QByteArray& fin = QByteArrayLiteral("\r\n"),
                    bool finAlUltimo = true) const;

    // Stores records directly, as an earlier import or the entry screens would have.
    void GuardoSujeto(const QString& nif, const QString& periodo = kPeriodoPrueba);
    void GuardoRetribucion(const QString& nif, const QString& periodo = kPeriodoPrueba);
    void GuardoColocacion(const QString& nif, const QString& periodo = kPeriodoPrueba);

    // The NIFs of a table's rows for a period, in stored order.
    QStringList Nifs(const QString& tabla, const QString& periodo = kPeriodoPrueba);
    // The error list in the order it was written.
    std::vector<FilaError> Errores();

private:
    std::vector<importacion::CampoDisenio> campos_[3];
};

}  // namespace quelnor::test
