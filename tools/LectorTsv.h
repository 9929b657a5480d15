#pragma once

// Reader of the tab-separated text files the code tables and the import layout are kept
// in: UTF-8, one row per line ended by LF, the first line naming the columns, no quoting.
//
// The reader is strict because these files are hand-edited and reviewed as text: whatever
// it accepts must land in SI010000.MDB exactly as written and be usable by a program that
// writes Windows-1252 files and compares texts ignoring case. So it refuses, naming the
// file and the line, a header other than the expected one, a blank line, a CR LF line end,
// bytes that are not UTF-8, a row with another number of columns, a text longer than its
// column, a character Windows-1252 cannot hold, a control character or an apostrophe, a
// number that does not read as one, and a repeated key.
//
// Error contract: returns false and a Spanish message in *error; never throws.

#include <QString>
#include <QVariant>
#include <vector>

namespace quelnor::tools {

struct ColumnaTsv {
    enum class Tipo { Texto, Entero, Doble };

    QString nombre;
    Tipo tipo = Tipo::Texto;
    int largoMaximo = 0;  // texts: most characters allowed; 0 for no limit
    // The row's key: not empty, no blanks at either end, and unique within the file when
    // compared as the program compares codes (ignoring letter case).
    bool clave = false;
};

struct FilaTsv {
    int linea = 0;  // 1-based line of the file; the header is line 1
    // One value per column: QString for texts (an empty field is the empty text),
    // qlonglong for Entero, double for Doble.
    std::vector<QVariant> valores;
};

bool LeoTsv(const QString& ruta, const std::vector<ColumnaTsv>& columnas,
            std::vector<FilaTsv>* filas, QString* error);

}  // namespace quelnor::tools
