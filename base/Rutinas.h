#pragma once

// Stateless text, number and date routines used across the program: fixed-width
// justification for files and entry fields, cleaning of text to plain letters and digits,
// conversions between the date notations (dd/mm/yyyy on screen, ddmmyyyy as an
// intermediate, yyyymmdd stored and in files), the calendar check and the CUIT check digit.
//
// An absent text (a database null or a missing value) is a null QString; an empty but
// present text is QString(""). Lengths and positions count characters.

#include <QString>

namespace quelnor {

// Exactly `ancho` characters: the text left-justified and blank-filled, or cut. An absent
// or empty text gives `ancho` blanks. Nothing is trimmed.
QString FormatoAlfa(const QString& texto, int ancho);

// Exactly `ancho` characters. When the text fits it is filled with the first character of
// `relleno`, on the left when `alineaDerecha` is a non-empty text whose numeric value is not
// 0, else on the right; a longer text is cut to its first `ancho` characters. An absent or
// empty text gives `ancho` blanks (not fill characters).
QString FormatoNumerico(const QString& texto, int ancho, const QString& relleno,
                        const QString& alineaDerecha);

// The text with every character that is not an ASCII letter or digit replaced by
// ReemplazoCaracter of it; same length as the input. An absent text gives " ".
QString LimpioTexto(const QString& texto);

// Accented vowels lose their marks, Ñ/ñ (and ¥/¤, read as Ñ/ñ) become N/n, anything else
// becomes a blank.
QChar ReemplazoCaracter(QChar c);

// yyyymmdd from dd/mm/yyyy (barras true) or ddmmyyyy (barras false), taken by position
// only; "00000000" for an absent or blank date.
QString FechaAAAAMMDD(const QString& fecha, bool barras);

// dd/mm/yyyy (barras true) or ddmmyyyy (barras false) from yyyymmdd.
QString FechaDDMMAAAA(const QString& fecha, bool barras);

// Whether a ddmmyyyy text is a date of the Gregorian calendar with its year in 1850..2500:
// its first eight characters are digits.
bool FechaValida(const QString& fecha);

// Gregorian leap year: divisible by 4, except centuries not divisible by 400.
bool AnioBisiesto(qint16 anio);

// Absent, empty, or made of blanks (the space character) only.
bool EstaVacio(const QString& texto);

// At least one character, all of them the digits 0 to 9.
bool EsNumerico(const QString& texto);

// The host suite's lists of CUITs accepted although their check digit fails.
class ExcepcionesCuit {
public:
    virtual ~ExcepcionesCuit() = default;
    // Whether the CUIT is listed. May throw quelnor::db::DbError when the list cannot be read.
    virtual bool Listada(qint64 cuit) = 0;
};

// Whether the first 11 characters of `texto` are a CUIT: 11 digits, the first at least 2,
// whose weighted sum (5,4,3,2,7,6,5,4,3,2 on the first ten digits, 1 on the check digit)
// is a multiple of 11. When the check digit fails, the exception lists are consulted (only
// then); `excepciones` may be null, meaning there are none.
bool CuitValida(const QString& texto, ExcepcionesCuit* excepciones);

// The check-digit rule alone.
bool CuitDigitoValido(const QString& texto);

}  // namespace quelnor
