#pragma once

// Amounts and counts as a person reads them, in the notation of Argentina whatever the
// system's locale: "." groups the thousands and "," comes before the two decimals
// ("1.234.567,89", "-12,50", "0,00"; counts "1.234"). Every screen, grid, listing, message and
// the batch command's lines for a person write amounts through these routines. Files meant for
// programs (the presentation file, the CSV exports) keep their own forms and do not use them.
//
// Reading: LeoImporte takes what a person types in that notation, with or without the
// grouping dots ("1234,56", "1.234,56"); a lone "." followed by at most two digits at the end
// is taken as the decimal mark, as the numeric keypad writes it ("12.5" is 12,50).
//
// Error contract: none of them throws; LeoImporte returns nothing for a text that is not an
// amount.

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace quelnor {

inline constexpr char16_t kSeparadorDecimal = u',';
inline constexpr char16_t kSeparadorMiles = u'.';

// An amount written by its digits: sign, integer digits (no leading zeros are removed) and
// decimal digits, never through binary floating point once read.
struct DigitosImporte {
    bool negativo = false;
    QString enteros;
    QString decimales;
};

// The amount with exactly `decimales` decimals (rounded half away from zero on its decimal
// digits), grouped: "1.234,56". The double is read through its first nine decimals, so that
// 1.005 stored as 1.00499999… still shows "1,01".
QString FormatoImporte(double valor, int decimales = 2);
// An amount in hundredths (as the presentation file and the filed versions' totals carry it).
QString FormatoCentavos(qint64 centavos);
// A whole number grouped by thousands: "1.234.567"; "-3.078".
QString FormatoEntero(qint64 numero);
// The digits written in the notation, rounded to `decimales` as FormatoImporte does.
QString EscriboImporte(DigitosImporte d, int decimales);

// What a person typed, read as described above: blanks around it, an optional sign, digits
// with optional grouping dots, an optional decimal mark and decimals. At least one digit.
std::optional<DigitosImporte> LeoImporte(const QString& texto);
// The value of LeoImporte's digits rounded to two decimals, as it is stored.
double ValorImporte(const DigitosImporte& d);

}  // namespace quelnor
