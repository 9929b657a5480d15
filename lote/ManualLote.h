#pragma once

// The manual page of quelnor-lote (quelnor-lote.1, man(7) format), written from the same
// table as `quelnor-lote --ayuda` and `quelnor-lote ORDEN --ayuda` (ComandoLote.h,
// AyudaOrdenes), plus the examples below; the build writes it beside the program and the
// user guide shows the same orders and examples. A new order gets its help from its row of
// the orders' table; its examples, if any, are rows of EjemplosLote.
//
// Error contract: nothing here throws.

#include <QString>

#include <vector>

namespace quelnor::lote {

struct EjemploLote {
    QString orden;        // the order it shows
    QString linea;        // the command line, as typed
    QString explicacion;  // what it does, in one sentence
};
const std::vector<EjemploLote>& EjemplosLote();

// The page, in man(7) macros, in UTF-8. version: the program's version, shown in the footer.
QString PaginaManual(const QString& version);

}  // namespace quelnor::lote
