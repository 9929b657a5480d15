#pragma once

// Grid header format strings: columns separated by "|", each title optionally starting
// with an alignment mark ("^" centred, "<" left, ">" right); the blanks of a title widen its
// column. The first column is the grid's fixed row-selector column.

#include <QString>

#include <vector>

class QTableView;

namespace quelnor {

struct ColumnaGrilla {
    QString titulo;               // trimmed
    Qt::Alignment alineacion;     // of the column's cells
    int caracteres = 0;           // the title's width with its blanks, in characters
    QString crudo;                // the title as written, blanks included
};

std::vector<ColumnaGrilla> LeoFormatoGrilla(const QString& formato);

// Sets the view's column widths from the format (the model's headers come from the model);
// the fixed first column becomes the view's narrow row header.
void AplicoFormatoGrilla(QTableView* vista, const QString& formato);

// Widens the view's column, when narrower, so that `muestra` (the widest value the column can
// hold, written as the grid shows it: an amount of 13 integer digits and two decimals, say)
// is shown whole.
void AnchoMinimoColumna(QTableView* vista, int columna, const QString& muestra);

}  // namespace quelnor
