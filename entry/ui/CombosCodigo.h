#pragma once

// Code combos of the entry screens: filled from a query on the code-table database
// (SI010000.MDB, the session's BaseTablas) and their drop-down lists widened to their widest
// entry.

#include "db/Database.h"

#include <QString>
#include <QVariant>

#include <vector>

class QComboBox;
class QWidget;

namespace quelnor {

// Raised by CargoCombo when its query returns no row: a code table is never empty, so the
// screen's start-up reports it like any other failure of that step.
inline constexpr int kSinRegistroActual = 3021;
inline const QString kTextoSinRegistroActual = QStringLiteral("No hay ningún registro activo.");

// Clears the combo and adds one entry per row of `consulta`, run on `baseTablas` with
// `valores` bound to its parameters, in the query's order: the first column's value, "-"
// and the second column's value (no blanks around the hyphen); only the first column's value
// when the query returns a single column; further columns are ignored. A NULL reads as the
// empty text. No entry is selected afterwards. The combo's tool tip is from then on its
// current entry, whole, for a closed combo too narrow to show it.
//
// Error contract: throws db::DbError when the query fails, and db::DbError with
// kSinRegistroActual when it returns no row; the combo is then left empty (or with the rows
// read before a failure).
void CargoCombo(QComboBox* combo, db::Database& baseTablas, const QString& consulta,
                const std::vector<QVariant>& valores = {});

// Widens the combo's drop-down list (never narrower than the combo) to the widest entry
// measured with the screen's font, plus 12 pixels; when the list scrolls or its items have
// margins it is widened further, so that the widest entry is shown whole. `pantalla` may be
// null: the combo's font is used. Returns the list's minimum width in pixels.
int AnchoCombo(QComboBox* combo, QWidget* pantalla);

}  // namespace quelnor
