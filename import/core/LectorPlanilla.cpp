/*
 * Turns a spreadsheet saved as CSV into the fixed-width lines of the import layout, so a
 * spreadsheet's records go through the same checks as a text file's. LeoEncabezado runs first: it
 * reads the byte-order mark and the separator (from a "sep=" row, or by counting the first row),
 * then maps each titled column to a layout field by a loose form of the field's caption or short
 * name. Each Siguiente then reads one raw row with LeoFilaCruda (quotes, doubled quotes and line
 * breaks inside quotes are followed) and skips rows of empty cells. It decides or checks the
 * encoding and lets Coloco write each mapped cell into a blank line of the layout's total length,
 * normalizing amounts, dates and codes. Problems become findings (Hallo) that EvidenciaDe locates
 * by column letter and row, and cleaned fields are marked so the import can write its notes.
 */
#include "import/core/LectorPlanilla.h"

#include "base/Rutinas.h"
#include "base/Windows1252.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <limits>

namespace quelnor::importacion {

namespace {

// Fifteen digits, the last two of them cents, so LeoImporte allows at most 13 significant digits
// in the whole part.
constexpr int kDigitosImporte = 15;

using C = ClaseCampo;

// Per record type, in the layout's order.
const std::vector<C>& Clases(Tipo tipo)
{
    // Seventeen classes for subjects, eleven for retributions and nine for placements; index i is
    // the layout's field i, matching the names NombreCorto gives, and Coloco chooses its
    // normalization from them.
    static const std::vector<C> sujetos = {C::Codigo, C::Texto,  C::Texto,  C::Codigo, C::Texto,
                                           C::Codigo, C::Codigo, C::Codigo, C::Texto,  C::Texto,
                                           C::Texto,  C::Codigo, C::Fecha,  C::Codigo, C::Codigo,
                                           C::Texto,  C::Codigo};
    static const std::vector<C> retribuciones = {C::Texto, C::Codigo,  C::Fecha,   C::Importe,
                                                 C::Texto, C::Importe, C::Importe, C::Texto,
                                                 C::Texto, C::Texto,   C::Codigo};
    static const std::vector<C> colocaciones = {C::Texto,   C::Codigo,  C::Codigo,
                                                C::Texto,   C::Texto,   C::Importe,
                                                C::Importe, C::Importe, C::Importe};
    // Only Sujetos and Retribuciones return early; every other value reaches the placements list.
    switch (tipo) {
    case Tipo::Sujetos:
        return sujetos;
    case Tipo::Retribuciones:
        return retribuciones;
    case Tipo::Colocaciones:
        break;
    }
    return colocaciones;
}

// ASCII digits only, so a byte above 0x7F is never taken for a digit.
bool EsDigito(char c)
{
    return c >= '0' && c <= '9';
}

// A column's name inside a message, in capitals: a long one is cut (with "…"), so the message
// fits the error list whole; the row's evidence keeps the name as written.
QString EnMensaje(const QString& nombre)
{
    // Sixty characters at most, the last one the ellipsis when cut: a 70-character name shows its
    // first 59 characters followed by "…".
    constexpr qsizetype kLargo = 60;
    const QString mayusculas = nombre.toUpper();
    return mayusculas.size() <= kLargo ? mayusculas : mayusculas.left(kLargo - 1) + u'…';
}

// 65536 as "65.536".
QString ConMiles(qint64 n)
{
    QString digitos = QString::number(n);
    // Dots go in from the right every three digits: "65536" gets one at index 2; the loop stops
    // before index 0, so a number of three digits or fewer gets none.
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
        digitos.insert(i, u'.');
    return digitos;
}

// Trims only blanks and tabs at both ends, without copying: the view still points into the cell's
// bytes.
QByteArrayView Recorto(QByteArrayView t)
{
    qsizetype i = 0;
    qsizetype fin = t.size();
    while (i < fin && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    while (fin > i && (t[fin - 1] == ' ' || t[fin - 1] == '\t'))
        --fin;
    return t.sliced(i, fin - i);
}

}  // namespace

// An index outside the type's list is Texto, so an unknown field is placed as plain text.
ClaseCampo ClaseDe(Tipo tipo, int campo)
{
    const auto& clases = Clases(tipo);
    return campo >= 0 && std::size_t(campo) < clases.size() ? clases[std::size_t(campo)] : C::Texto;
}

QString NombreCorto(Tipo tipo, int campo)
{
    // The record tables' columns in the layout's order (the tables list a few in another).
    static const QStringList sujetos =
        QStringLiteral(
            "TipoPersona NIF ApynRsoc TipoDoc_Ent NroDoc_Descripcion PaisExpidio Nacionalidad "
            "PaisResidencia EstadoProvincia CiudadLocalidad Direccion LugarNacimiento_Constitucion "
            "FechaNacimiento_Constitucion ResidenciaTributaria CDI ApynRepresentante "
            "CUITRepresentante")
            .split(u' ');
    static const QStringList retribuciones =
        QStringLiteral(
            "NIF TipoRetribucion FechaPago MontoPesos TipoMoneda MontoMonedaOriginal "
            "ImpuestoRetenido DenominacionEntidad TipoCuenta NumeroCuenta PaisDestino")
            .split(u' ');
    static const QStringList colocaciones =
        QStringLiteral(
            "NIF TipoInversion DescripcionTenencia DetalleOtrosActivos "
            "ClaveIdentificacionInversion "
            "ValorFinal ValorRenta ValorDividendos ValorOtrasRentas")
            .split(u' ');
    // QStringList::value gives an empty string for an index out of range, so a field past the list
    // has no short name.
    switch (tipo) {
    case Tipo::Sujetos:
        return sujetos.value(campo);
    case Tipo::Retribuciones:
        return retribuciones.value(campo);
    case Tipo::Colocaciones:
        break;
    }
    return colocaciones.value(campo);
}

// A column named here may be absent from the sheet without a problem in LeoEncabezado; its field
// then stays blank in the line.
bool ColumnaOpcional(Tipo tipo, int campo)
{
    switch (tipo) {
    case Tipo::Sujetos:
        // The CDI and the legal representative: blank or zeros when not informed.
        return campo == 14 || campo == 15 || campo == 16;
    case Tipo::Retribuciones:
        return false;
    case Tipo::Colocaciones:
        break;
    }
    return campo == 3;  // the detail of other assets
}

// Makes titles compare loosely: NFKD splits each accented letter into its base letter and a
// combining mark, and only letters and digits are kept, lowercased. So "Fecha de Pago",
// "FECHA_DE_PAGO" and "fechadepago" all give "fechadepago", and "Número" gives "numero".
QString NombreComparable(const QString& nombre)
{
    const QString separado = nombre.normalized(QString::NormalizationForm_KD);
    QString r;
    r.reserve(separado.size());
    for (QChar c : separado) {
        if (c.isLetterOrNumber())
            r += c.toLower();
    }
    return r;
}

// Spreadsheet column letters, counted from 1 and with no zero digit: 1 is A and 26 is Z; 28 gives
// remainder 1 ("B") with 1 left over ("A"), so "AB". Zero or less gives an empty string.
QString LetraColumna(int columna)
{
    QString r;
    while (columna > 0) {
        const int resto = (columna - 1) % 26;
        r.prepend(QChar(u'A' + resto));
        columna = (columna - 1) / 26;
    }
    return r;
}

// Reads an amount into cents, or leaves the reason in `error`; blanks and tabs around the value
// and one leading plus sign are allowed.
std::optional<qint64> LeoImporte(QByteArrayView texto, QString& error)
{
    QByteArrayView t = Recorto(texto);
    if (!t.isEmpty() && t[0] == '+')
        t = Recorto(t.sliced(1));
    if (!t.isEmpty() && t[0] == '-') {
        error = QStringLiteral("EL IMPORTE NO PUEDE SER NEGATIVO");
        return std::nullopt;
    }
    const auto noEsImporte = [&] {
        error = QStringLiteral(
            "EL IMPORTE DEBE ESCRIBIRSE CON DÍGITOS, COMA O PUNTO "
            "DECIMAL Y, SI SE QUIERE, SEPARADOR DE MILES");
        return std::nullopt;
    };
    // Only digits, commas, points and spaces may appear; any other character refuses the value
    // before the separators are judged.
    qsizetype comas = 0, puntos = 0, ultimaComa = -1, ultimoPunto = -1;
    bool digito = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == ',') {
            ++comas;
            ultimaComa = i;
        } else if (c == '.') {
            ++puntos;
            ultimoPunto = i;
        } else if (EsDigito(c)) {
            digito = true;
        } else if (c != ' ') {
            return noEsImporte();
        }
    }
    // A sign or a separator alone ("+", ".", ",") is no amount, not a zero.
    if (!digito)
        return noEsImporte();
    // The decimal separator: the last of the two kinds when both are used, the only one when
    // it appears once; a kind repeated alone separates thousands.
    qsizetype decimal = -1;
    char miles = 0;
    // Both kinds present: in "1.234,5" the comma at index 5 is the decimal and '.' groups
    // thousands; a decimal kind that repeats, as in "1.2,3,4", cannot be placed and is refused.
    if (comas > 0 && puntos > 0) {
        decimal = std::max(ultimaComa, ultimoPunto);
        miles = t[decimal] == ',' ? '.' : ',';
        if ((t[decimal] == ',' ? comas : puntos) > 1)
            decimal = -2;
    } else if (comas == 1 || puntos == 1) {
        // A single separator is always the decimal, so "1.234" has three decimals and is refused
        // rather than read as a thousand.
        decimal = comas == 1 ? ultimaComa : ultimoPunto;
    } else if (comas > 1 || puntos > 1) {
        // One kind repeated alone groups thousands: "1.234.567" is a whole amount.
        miles = comas > 1 ? ',' : '.';
    }
    const auto malEscrito = [&] {
        error = QStringLiteral(
            "EL IMPORTE ESTÁ MAL ESCRITO: LOS SEPARADORES DE MILES O EL "
            "DECIMAL NO ESTÁN EN SU LUGAR");
        return std::nullopt;
    };
    if (decimal == -2)
        return malEscrito();
    const QByteArrayView entera = decimal >= 0 ? t.first(decimal) : t;
    const QByteArrayView decimales = decimal >= 0 ? t.sliced(decimal + 1) : QByteArrayView();
    // The whole part: digits, in groups of three after the first when grouped.
    qint64 valor = 0;
    int digitos = 0;
    int grupo = 0;
    bool agrupada = false;
    for (qsizetype i = 0; i < entera.size(); ++i) {
        const char c = entera[i];
        if (EsDigito(c)) {
            valor = valor * 10 + (c - '0');
            if (valor > 0 || digitos > 0)
                ++digitos;
            ++grupo;
            // Checked digit by digit, so the value stops at 14 digits and stays far inside qint64.
            if (digitos > kDigitosImporte - 2) {
                error = QStringLiteral(
                            "EL IMPORTE NO CABE EN EL CAMPO (%1 DÍGITOS CON LOS "
                            "CENTAVOS)")
                            .arg(kDigitosImporte);
                return std::nullopt;
            }
        } else if (c == miles || c == ' ') {
            if (grupo == 0 || grupo > 3 || (agrupada && grupo != 3))
                return malEscrito();
            agrupada = true;
            grupo = 0;
        } else {
            return malEscrito();
        }
    }
    // The last group must be complete as well: "1.234.56" ends with a group of two and is refused.
    if (agrupada && grupo != 3)
        return malEscrito();
    // Decimals beyond two are named as such only when they are all digits; anything else in them
    // is a misplaced separator.
    if (decimales.size() > 2) {
        for (char c : decimales) {
            if (!EsDigito(c))
                return malEscrito();
        }
        error = QStringLiteral("EL IMPORTE TIENE MÁS DE DOS DECIMALES");
        return std::nullopt;
    }
    // Missing decimals count as zeros: ",5" is 50 cents. For "1.234,5" the result is 1234 × 100 +
    // 50 = 123450.
    qint64 centavos = 0;
    for (qsizetype i = 0; i < 2; ++i) {
        char c = i < decimales.size() ? decimales[i] : '0';
        if (!EsDigito(c))
            return malEscrito();
        centavos = centavos * 10 + (c - '0');
    }
    return valor * 100 + centavos;
}

// Accepts the three shapes and returns the digits year, month, day; only the shape is checked
// here, so "31/02/2024" gives "20240231".
std::optional<QString> LeoFecha(QByteArrayView texto)
{
    const QByteArrayView t = Recorto(texto);
    const auto digitos = [](QByteArrayView v) {
        return !v.isEmpty() && std::all_of(v.begin(), v.end(), EsDigito);
    };
    const auto dos = [](QByteArrayView v) {
        return QString::fromLatin1(v.data(), v.size()).rightJustified(2, u'0');
    };
    // Eight digits pass unchanged, whatever order they are in.
    if (t.size() == 8 && digitos(t))
        return QString::fromLatin1(t.data(), t.size());
    const QByteArray texto8 = t.toByteArray();
    const QList<QByteArray> barras = texto8.split('/');
    // Day and month take one or two digits each and are padded with zeros: "5/3/2024" gives
    // "20240305".
    if (barras.size() == 3 && digitos(barras[0]) && barras[0].size() <= 2 && digitos(barras[1]) &&
        barras[1].size() <= 2 && digitos(barras[2]) && barras[2].size() == 4)
        return QString::fromLatin1(barras[2].data(), 4) + dos(barras[1]) + dos(barras[0]);
    // Year first with dashes: "2024-3-5" also gives "20240305".
    const QList<QByteArray> guiones = texto8.split('-');
    if (guiones.size() == 3 && digitos(guiones[0]) && guiones[0].size() == 4 &&
        digitos(guiones[1]) && guiones[1].size() <= 2 && digitos(guiones[2]) &&
        guiones[2].size() <= 2)
        return QString::fromLatin1(guiones[0].data(), 4) + dos(guiones[1]) + dos(guiones[2]);
    return std::nullopt;
}

// Builds the per-byte tables once: the bytes no Windows-1252 text holds (0, and the undefined
// bytes, which decode to their own C1 code point), each byte's cleaned character, and whether
// cleaning changes it. Coloco can then clean a cell byte by byte. Every field starts with no
// column until LeoEncabezado maps it.
LectorPlanilla::LectorPlanilla(QIODevice& dispositivo, Tipo tipo, const Disenio& disenio,
                               qint64 largoMaximoFila)
    : entrada_(dispositivo), tipo_(tipo), disenio_(disenio), largoMaximo_(largoMaximoFila)
{
    QByteArray bytes(256, '\0');
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    const QString caracteres = DesdeWindows1252(bytes);
    for (int i = 0; i < 256; ++i) {
        const QChar c = caracteres.at(i);
        invalido1252_[i] = i == 0 || (i >= 0x80 && i <= 0x9F && c.unicode() == i);
        tabla1252_[i] = LimpioTexto(QString(c)).at(0).unicode();
        cambia1252_[i] = tabla1252_[i] != c.unicode();
        if (i < 128)
            tablaAscii_[i] = tabla1252_[i];
    }
    columnaDeCampo_.fill(-1);
}

// Empty while no row has held a byte above 0x7F.
QString LectorPlanilla::Codificacion() const
{
    switch (cod_) {
    case Cod::Utf8:
        return QStringLiteral("UTF-8");
    case Cod::W1252:
        return QStringLiteral("Windows-1252");
    case Cod::Indecisa:
        break;
    }
    return {};
}

// The row's cells are kept only while the row is within the largest length: past it the row
// is read to its end (its quotes still followed, so the next row starts where it should)
// without keeping a byte, and only how it ended is known.
bool LectorPlanilla::LeoFilaCruda()
{
    // Returns false only when the data ends before any byte of a row; a row cut short by the end
    // of the data, or by a byte 0, still returns true with the cells read so far.
    crudo_.resize(0);
    celdas_.clear();
    hayAlto_ = false;
    byteInvalido_ = false;
    larga_ = false;
    comillasAbiertas_ = false;
    columnaComillas_ = 0;
    comillasAlLimite_ = 0;
    enum { Inicio, Libre, Comillas, TrasComilla } estado = Inicio;
    bool algo = false;
    qsizetype inicio = 0;
    qint64 bytes = 0;  // of the row, separators, quotes and line breaks inside quotes included
    int columnas = 0;  // cells closed so far, also past the largest length
    // Each cell is a pair of offsets into crudo_, so no cell is copied; closing a cell also resets
    // the state, so a quote can open the next one.
    const auto cierro = [&] {
        if (!larga_)
            celdas_.emplace_back(inicio, crudo_.size());
        inicio = crudo_.size();
        if (columnas < std::numeric_limits<int>::max())  // a row of gigabytes of separators
            ++columnas;
        estado = Inicio;
    };
    for (;;) {
        if (!entrada_.Lleno()) {
            if (!algo)
                return false;
            // Data that ends inside quotes still returns the row, marked so that MotivoIlegible
            // can name the column left open.
            comillasAbiertas_ = estado == Comillas;
            cierro();
            return true;
        }
        const char* datos = entrada_.bloque.constData();
        const qsizetype n = entrada_.bloque.size();
        while (entrada_.pos < n) {
            const char c = datos[entrada_.pos++];
            ++leidos_;
            // The LF of a CR LF pair is skipped without starting a row, so a pair split between
            // reads, or a file that ends in CR LF, adds no empty row.
            if (c == '\n' && crPendiente_) {
                crPendiente_ = false;
                continue;
            }
            crPendiente_ = false;
            algo = true;
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x80) {
                hayAlto_ = true;
            } else if (u == 0) {
                // No text holds it: the reading stops here, as the fixed-width reader stops
                // (a file of zeros has no line end to wait for).
                byteInvalido_ = true;
                return true;
            }
            const bool finDeFila = estado != Comillas && (c == '\r' || c == '\n');
            // The row's length counts every byte except the break that ends it. At the first byte
            // past largoMaximo_ the kept cells are dropped, and the column of an open quote is
            // remembered for the message.
            if (!finDeFila && ++bytes > largoMaximo_ && !larga_) {
                larga_ = true;
                if (estado == Comillas)
                    comillasAlLimite_ = columnaComillas_;
                celdas_.clear();
                crudo_.resize(0);
            }
            // Inside quotes, separators and line breaks are part of the cell. A quote moves to
            // TrasComilla, where a second quote stands for one literal quote and any other byte
            // ends the quoted part.
            if (estado == Comillas) {
                if (c == '"')
                    estado = TrasComilla;
                else if (!larga_)
                    crudo_.append(c);
                continue;
            }
            if (estado == TrasComilla) {
                if (c == '"') {
                    if (!larga_)
                        crudo_.append('"');
                    estado = Comillas;
                    continue;
                }
                // After a closing quote the byte is handled as if outside quotes: a separator or
                // break closes the cell and any other byte is appended, so "ab" followed by c
                // reads as abc.
                estado = Libre;
            }
            if (c == separador_) {
                cierro();
            } else if (c == '\r' || c == '\n') {
                crPendiente_ = c == '\r';
                cierro();
                return true;
            } else if (c == '"' && estado == Inicio) {
                estado = Comillas;
                columnaComillas_ = columnas + 1;
            } else {
                if (!larga_)
                    crudo_.append(c);
                estado = Libre;
            }
        }
    }
}

QString LectorPlanilla::MotivoIlegible() const
{
    // Quotes still open at the end of the data are reported first; otherwise the row passed the
    // largest length, and the quote open at that limit is named when there was one.
    if (comillasAbiertas_)
        return QStringLiteral(
                   "LAS COMILLAS QUE ABREN LA COLUMNA %1 (%2) DE LA FILA %3 DE LA PLANILLA NO SE "
                   "CIERRAN: EL RESTO DEL ARCHIVO QUEDARÍA DENTRO DE ESA CELDA")
            .arg(columnaComillas_)
            .arg(LetraColumna(columnaComillas_))
            .arg(fila_);
    QString motivo = QStringLiteral(
                         "LA FILA %1 DE LA PLANILLA TIENE MÁS DE %2 BYTES, EL LARGO MÁXIMO DE "
                         "UNA FILA")
                         .arg(fila_)
                         .arg(ConMiles(largoMaximo_));
    if (comillasAlLimite_ > 0)
        motivo += QStringLiteral(" (LAS COMILLAS QUE ABREN SU COLUMNA %1 (%2) SIGUEN ABIERTAS)")
                      .arg(comillasAlLimite_)
                      .arg(LetraColumna(comillasAlLimite_));
    return motivo;
}

// The first row holding a byte above 0x7F decides for the whole file: if all its bytes form valid
// UTF-8 the sheet is UTF-8, otherwise Windows-1252. The deciding row's number is kept for the
// messages, and the decision never fails.
bool LectorPlanilla::DecidoCodificacion()
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decodificado = utf8.decode(crudo_);  // converts here, not lazily
    (void)decodificado;
    cod_ = utf8.hasError() ? Cod::W1252 : Cod::Utf8;
    filaCodificacion_ = fila_;
    return true;
}

// Decodes one cell in the decided encoding; an undecided sheet goes through Windows-1252, which
// reads ASCII unchanged. An index outside the row gives an empty string.
QString LectorPlanilla::Decodifico(int celda) const
{
    if (celda < 0 || std::size_t(celda) >= celdas_.size())
        return {};
    const auto [desde, hasta] = celdas_[std::size_t(celda)];
    const QByteArrayView bytes(crudo_.constData() + desde, hasta - desde);
    if (cod_ == Cod::Utf8)
        return QString::fromUtf8(bytes);
    return DesdeWindows1252(bytes.toByteArray());
}

// Judges the current row and sets motivo_ to the reason for a false result. A byte 0 is NoEsTexto,
// and a row of ASCII alone fits either encoding. A UTF-8 sheet's row must decode without error. A
// Windows-1252 sheet's row must hold no undefined byte and must not itself be plainly UTF-8.
bool LectorPlanilla::Decodificable()
{
    if (byteInvalido_) {
        motivo_ = Motivo::NoEsTexto;
        return false;
    }
    if (!hayAlto_)
        return true;
    motivo_ = Motivo::FueraDeCodificacion;
    if (cod_ == Cod::Utf8) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decodificado = utf8.decode(crudo_);  // converts here, not lazily
        (void)decodificado;
        return !utf8.hasError();
    }
    if (std::any_of(crudo_.cbegin(), crudo_.cend(),
                    [this](char c) { return invalido1252_[static_cast<unsigned char>(c)]; }))
        return false;
    // The row that decided Windows-1252 is not UTF-8; a later one that is was written apart.
    DetectorUtf8 detector;
    for (char c : crudo_)
        detector.Byte(static_cast<unsigned char>(c));
    motivo_ = Motivo::Utf8EnWindows1252;
    return !detector.EsUtf8();
}

// Field -1 stands for the whole row, as EvidenciaDe reads it.
void LectorPlanilla::Hallo(int campo, const QString& mensaje)
{
    hallazgos_.push_back({campo, mensaje, {}});
}

// A row "sep=X" (or "\"sep=X\"") at the reading's place: -1 when the row is something else;
// otherwise the row is consumed and X returned, or 0 when X cannot be a separator (missing, a
// letter, a digit, a quote, a byte above ASCII).
int LectorPlanilla::FilaSeparador()
{
    if (!entrada_.Lleno())
        return -1;
    // Only the bytes already in the current block are examined. A NUL right after "sep=" is left
    // for the row of names, where LeoFilaCruda stops at it.
    const QByteArray& b = entrada_.bloque;
    const qsizetype n = b.size();
    qsizetype i = entrada_.pos;
    const bool comillas = b[i] == '"';
    if (comillas)
        ++i;
    // The match ignores letter case, so "SEP=;" counts too.
    if (n - i < 4 || qstrnicmp(b.constData() + i, "sep=", 4) != 0)
        return -1;
    i += 4;
    const char c = i < n ? b[i] : '\n';
    if (c == '\0')
        return -1;  // no text: the row is read as the names, and the NUL stops it there
    const bool fin = c == '\r' || c == '\n';
    if (!fin)
        ++i;
    if (comillas) {
        if (i >= n || b[i] != '"')
            return -1;
        ++i;
    }
    if (i < n && b[i] != '\r' && b[i] != '\n')
        return -1;
    // The row's end, and a LF that pairs with its CR.
    if (i < n && b[i] == '\r') {
        ++i;
        if (i < n && b[i] == '\n')
            ++i;
        else if (i == n)
            crPendiente_ = true;
    } else if (i < n) {
        ++i;
    }
    leidos_ += i - entrada_.pos;
    entrada_.pos = i;
    const auto u = static_cast<unsigned char>(c);
    // "sep=;" returns the ';' byte; "sep=" alone and "sep=a" are consumed and return 0, which
    // LeoEncabezado refuses.
    if (fin || u >= 0x80 || c == '"' || std::isalnum(u))
        return 0;
    return u;
}

// Consumes the mark, the "sep=" row and the row of names, and fills the column-to-field maps that
// Siguiente and EvidenciaDe use. Returns true only when no problem was found. Each problem is kept
// in problemasEncabezado_ with its column's evidence, or with none when it concerns the whole
// file.
bool LectorPlanilla::LeoEncabezado()
{
    problemasEncabezado_.clear();
    const auto problema = [&](const QString& mensaje, int columna) {
        Hallazgo h;
        h.mensaje = mensaje;
        if (columna >= 0) {
            h.evidencia.campo = nombres_.value(columna);
            if (h.evidencia.campo.isEmpty())
                h.evidencia.campo = QStringLiteral("(sin título)");
            h.evidencia.desde = h.evidencia.hasta = columna + 1;
            h.evidencia.valor = nombres_.value(columna);
            h.evidencia.texto = QStringLiteral(
                                    "Columna %1 (%2) de la fila de títulos  Título "
                                    "leído: «")
                                    .arg(columna + 1)
                                    .arg(LetraColumna(columna + 1)) +
                                nombres_.value(columna) + u'»';
        }
        problemasEncabezado_.push_back(h);
    };
    // The byte-order mark says UTF-8.
    if (entrada_.Lleno() && entrada_.bloque.startsWith("\xEF\xBB\xBF")) {
        // The mark's three bytes count as read, and row 0 stands as the row that decided UTF-8.
        entrada_.pos = 3;
        leidos_ = 3;
        cod_ = Cod::Utf8;
        filaCodificacion_ = 0;
    }
    // UTF-16 or UTF-32, by their mark or by the zero bytes beside the first character: told by
    // name, so the user knows how to save the sheet again.
    codificacionAjena_ = CodificacionAjena(entrada_.bloque.sliced(entrada_.pos));
    // noEsTexto_ records that the file cannot be read as a text spreadsheet at all, as opposed to
    // one with wrong columns.
    if (!codificacionAjena_.isEmpty()) {
        noEsTexto_ = true;
        problema(QStringLiteral("EL ARCHIVO ESTÁ CODIFICADO EN %1: LA PLANILLA DEBE GUARDARSE "
                                "COMO CSV EN UTF-8 O EN WINDOWS-1252")
                     .arg(codificacionAjena_),
                 -1);
        return false;
    }
    // A first row "sep=;" (spreadsheet programs write it) names the separator; the names are
    // on the next row.
    if (const int indicado = FilaSeparador(); indicado >= 0) {
        if (indicado == 0) {
            problema(QStringLiteral("LA PRIMERA FILA «SEP=» DEBE INDICAR EL SEPARADOR: UN SIGNO "
                                    "COMO ; , O UNA TABULACIÓN"),
                     -1);
            return false;
        }
        separador_ = char(indicado);
        filaSeparador_ = true;
    } else if (entrada_.Lleno()) {
        // The separator the first row uses most, outside quotes.
        int puntoYComa = 0, coma = 0, tab = 0;
        // Counting stops at the first break outside quotes or at the end of the current block, and
        // a quote toggles quoting, so separators inside quoted names are not counted.
        bool comillas = false;
        for (qsizetype i = entrada_.pos; i < entrada_.bloque.size(); ++i) {
            const char c = entrada_.bloque[i];
            if (c == '"')
                comillas = !comillas;
            else if (comillas)
                continue;
            else if (c == '\r' || c == '\n')
                break;
            else if (c == ';')
                ++puntoYComa;
            else if (c == ',')
                ++coma;
            else if (c == '\t')
                ++tab;
        }
        // ';' wins ties. With "a,b;c,d" the comma's 2 beat the semicolon's 1 and ',' is used; with
        // "a;b,c" ';' stays. A tab needs more than ';' and at least as many as ','.
        separador_ = ';';
        if (tab > puntoYComa && tab >= coma)
            separador_ = '\t';
        else if (coma > puntoYComa && coma > tab)
            separador_ = ',';
    }
    if (!LeoFilaCruda()) {
        // sinFilas_ tells an empty file apart from one that could not be read.
        sinFilas_ = !entrada_.error;
        if (entrada_.error)
            problema(QStringLiteral("NO SE PUDO LEER LA PLANILLA: ") + Error().toUpper(), -1);
        else
            problema(QStringLiteral("LA PLANILLA ESTÁ VACÍA: LA PRIMERA FILA DEBE TENER LOS "
                                    "TÍTULOS DE LAS COLUMNAS"),
                     -1);
        return false;
    }
    // Rows are numbered as in the sheet: the names are row 1, or row 2 after a "sep=" row.
    fila_ = filaSeparador_ ? 2 : 1;
    // A byte 0 takes precedence and is left to Decodificable, which names the row as no text.
    if (!byteInvalido_ && Ilegible()) {
        problema(MotivoIlegible(), -1);
        return false;
    }
    if (!byteInvalido_ && hayAlto_ && cod_ == Cod::Indecisa)
        DecidoCodificacion();
    if (!Decodificable()) {
        noEsTexto_ = true;
        problema(QStringLiteral("LA PRIMERA FILA TIENE CARACTERES QUE NO SON TEXTO: EL ARCHIVO "
                                "NO ES UNA PLANILLA CSV"),
                 -1);
        return false;
    }

    // Every field answers to its caption and to its short name.
    QHash<QString, int> campos;
    // Only the fields that both the layout and the type have are mapped.
    const int cuantos = std::min<int>(int(disenio_.campos.size()), CamposDelTipo(tipo_));
    for (int i = 0; i < cuantos; ++i) {
        // The caption and the short name share one table, so a column titled with either one finds
        // its field; when two keys compare equal, the later insert replaces the earlier.
        campos.insert(NombreComparable(disenio_.campos[std::size_t(i)].descripcion), i);
        campos.insert(NombreComparable(NombreCorto(tipo_, i)), i);
    }
    nombres_.clear();
    // One entry per title cell; Siguiente treats any cell past them as extra.
    campoDeColumna_.assign(celdas_.size(), -1);
    for (std::size_t c = 0; c < celdas_.size(); ++c)
        nombres_ << Decodifico(int(c)).trimmed();
    for (int c = 0; c < int(celdas_.size()); ++c) {
        const QString& nombre = nombres_[c];
        if (nombre.isEmpty())
            continue;  // judged by its cells
        const auto it = campos.constFind(NombreComparable(nombre));
        if (it == campos.cend()) {
            problema(QStringLiteral("LA COLUMNA «%1» NO CORRESPONDE A NINGÚN CAMPO DEL REGISTRO")
                         .arg(EnMensaje(nombre)),
                     c);
            continue;
        }
        // The first column for a field keeps it; a later one becomes a problem that names the
        // first column's number.
        if (columnaDeCampo_[std::size_t(*it)] >= 0) {
            problema(QStringLiteral("LA COLUMNA «%1» REPITE EL CAMPO DE LA COLUMNA %2")
                         .arg(EnMensaje(nombre))
                         .arg(columnaDeCampo_[std::size_t(*it)] + 1),
                     c);
            continue;
        }
        columnaDeCampo_[std::size_t(*it)] = c;
        campoDeColumna_[std::size_t(c)] = *it;
    }
    // Every field of the type needs a column, except the ones ColumnaOpcional lets be absent.
    for (int i = 0; i < cuantos; ++i) {
        if (columnaDeCampo_[std::size_t(i)] < 0 && !ColumnaOpcional(tipo_, i))
            problema(QStringLiteral("FALTA LA COLUMNA «%1» (%2)")
                         .arg(disenio_.campos[std::size_t(i)].descripcion.toUpper(),
                              NombreCorto(tipo_, i)),
                     -1);
    }
    return problemasEncabezado_.empty();
}

// Reads rows until one holds a value; it returns Fin at the end of the data and ErrorLectura when
// the device failed. The previous row's findings and cleaned-field marks are cleared, so both
// describe this row only.
LectorPlanilla::Estado LectorPlanilla::Siguiente(QString& linea)
{
    for (;;) {
        if (!LeoFilaCruda())
            return entrada_.error ? Estado::ErrorLectura : Estado::Fin;
        ++fila_;
        // A row with a byte 0, or one that Ilegible reports, is returned even when empty, so its
        // problem is told.
        if (byteInvalido_ || Ilegible())
            break;
        // A row whose cells are all empty (a blank line, or ";;;") is skipped; fila_ still counts
        // it, so row numbers keep matching the sheet.
        const bool vacia = std::all_of(celdas_.begin(), celdas_.end(),
                                       [](const auto& c) { return c.first == c.second; });
        if (!vacia)
            break;
    }
    hallazgos_.clear();
    limpiados_.reset();
    if (byteInvalido_) {
        motivo_ = Motivo::NoEsTexto;
        return Estado::CodificacionInvalida;
    }
    if (Ilegible()) {
        Hallo(-1, MotivoIlegible());
        return Estado::FilaIlegible;
    }
    if (hayAlto_ && cod_ == Cod::Indecisa)
        DecidoCodificacion();
    if (!Decodificable())
        return Estado::CodificacionInvalida;
    // The line starts as blanks of the layout's total length, so a field whose column is missing
    // stays blank.
    linea.fill(u' ', disenio_.largoTotal);
    for (int c = 0; c < int(celdas_.size()); ++c) {
        const int campo = c < int(campoDeColumna_.size()) ? campoDeColumna_[std::size_t(c)] : -1;
        if (campo >= 0) {
            Coloco(campo, c, linea);
        } else if (celdas_[std::size_t(c)].first == celdas_[std::size_t(c)].second) {
            continue;
        } else if (c < int(campoDeColumna_.size())) {
            Hallo(-1, QStringLiteral("LA COLUMNA %1 (%2) NO TIENE TÍTULO Y LA FILA TIENE UN VALOR "
                                     "EN ELLA")
                          .arg(c + 1)
                          .arg(LetraColumna(c + 1)));
        } else {
            // Once for the row, however many cells it has past the names.
            Hallo(-1, QStringLiteral("LA FILA TIENE %1 CELDAS Y LA PLANILLA, %2 TÍTULOS")
                          .arg(celdas_.size())
                          .arg(campoDeColumna_.size()));
            break;
        }
    }
    return Estado::Registro;
}

// Writes one cell over longitud characters starting at the field's position desde (counted from
// 1), in the form of its class; a value that cannot be placed becomes a finding of the field.
void LectorPlanilla::Coloco(int campo, int celda, QString& linea)
{
    const CampoDisenio& d = disenio_.campos[std::size_t(campo)];
    const auto [desde, hasta] = celdas_[std::size_t(celda)];
    const QByteArrayView bytes(crudo_.constData() + desde, hasta - desde);
    QChar* destino = linea.data() + (d.desde - 1);
    const int largo = d.longitud;
    const ClaseCampo clase = ClaseDe(tipo_, campo);
    // An empty number is zero, as the staging reads a blank one; a date stays blank.
    const auto ceros = [&] { std::fill(destino, destino + largo, QChar(u'0')); };
    // Only a Texto field keeps a blank cell as blanks: an empty amount or code becomes zeros, and
    // an empty date stays blank.
    if (clase != ClaseCampo::Texto && Recorto(bytes).isEmpty()) {
        if (clase != ClaseCampo::Fecha)
            ceros();
        return;
    }
    switch (clase) {
    case ClaseCampo::Importe: {
        QString error;
        const std::optional<qint64> centavos = LeoImporte(bytes, error);
        if (!centavos) {
            Hallo(campo, error);
            ceros();  // told once, by its own finding
            return;
        }
        // Right-justified with zeros: 123450 cents in a width of 15 is "000000000123450". A value
        // longer than the field is not written and is reported by a finding.
        const QString digitos = QString::number(*centavos).rightJustified(largo, u'0');
        if (digitos.size() > largo) {
            Hallo(campo, QStringLiteral("EL IMPORTE NO CABE EN EL CAMPO (%1 DÍGITOS CON LOS "
                                        "CENTAVOS)")
                             .arg(largo));
            return;
        }
        std::copy(digitos.cbegin(), digitos.cend(), destino);
        return;
    }
    case ClaseCampo::Fecha: {
        const std::optional<QString> fecha = LeoFecha(bytes);
        if (!fecha || fecha->size() > largo) {
            Hallo(campo, QStringLiteral("LA FECHA DEBE ESCRIBIRSE DD/MM/AAAA, AAAA-MM-DD O "
                                        "AAAAMMDD"));
            return;
        }
        std::copy(fecha->cbegin(), fecha->cend(), destino);
        return;
    }
    case ClaseCampo::Codigo: {
        // All digits: extra leading zeros are dropped and the code is padded left with zeros, so
        // "7" in a width of 3 is "007" and "0012" is "012", while "1234" is a finding.
        QByteArrayView t = Recorto(bytes);
        if (std::all_of(t.begin(), t.end(), EsDigito)) {
            // Leading zeros beyond the field's width are no digit of the code.
            while (t.size() > largo && t[0] == '0')
                t = t.sliced(1);
            if (t.size() > largo) {
                Hallo(campo, QStringLiteral("EL CÓDIGO TIENE %1 DÍGITOS Y EL CAMPO ADMITE %2")
                                 .arg(t.size())
                                 .arg(largo));
                return;
            }
            QChar* p = destino;
            for (qsizetype i = t.size(); i < largo; ++i)
                *p++ = u'0';
            for (char c : t)
                *p++ = QLatin1Char(c);
            return;
        }
        break;  // not digits: placed as text, for the rules to judge
    }
    case ClaseCampo::Texto:
        break;
    }
    // Text, cleaned as the fixed-width import cleans its lines; whether that changed it is
    // kept, for the import to tell.
    QByteArrayView t = clase == ClaseCampo::Texto ? bytes : Recorto(bytes);
    const bool soloAscii = std::all_of(t.begin(), t.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // ASCII, or a Windows-1252 sheet, is cleaned byte by byte through the tables, one character
    // per byte, so the byte count is the length checked against the field.
    if (soloAscii || cod_ != Cod::Utf8) {
        if (t.size() > largo) {
            Hallo(campo, QStringLiteral("EL VALOR TIENE %1 CARACTERES Y EL CAMPO ADMITE %2")
                             .arg(t.size())
                             .arg(largo));
            return;
        }
        bool cambio = false;
        for (char c : t) {
            const auto b = static_cast<unsigned char>(c);
            // Any byte whose cleaned character differs marks the field in limpiados_, so the
            // import can write its note.
            cambio = cambio || cambia1252_[b];
            *destino++ = QChar(tabla1252_[b]);
        }
        if (cambio)
            limpiados_.set(std::size_t(campo));
        return;
    }
    // A UTF-8 cell is decoded and cleaned whole, and its length is measured after cleaning, in
    // characters rather than bytes.
    const QString escrito = QString::fromUtf8(t);
    const QString texto = LimpioTexto(escrito);
    if (texto.size() > largo) {
        Hallo(campo, QStringLiteral("EL VALOR TIENE %1 CARACTERES Y EL CAMPO ADMITE %2")
                         .arg(texto.size())
                         .arg(largo));
        return;
    }
    std::copy(texto.cbegin(), texto.cend(), destino);
    if (texto != escrito)
        limpiados_.set(std::size_t(campo));
}

// Locates a finding for the error list. Field -1, or one outside the layout, is the whole row,
// spanning columns 1 to the row's cell count (0 to 0 when it has none). A field without a column
// says so. Otherwise the evidence gives the column's number and letter, its title as written, the
// row and the decoded value.
Evidencia LectorPlanilla::EvidenciaDe(int campo) const
{
    Evidencia e;
    const QString fila = QStringLiteral("fila %1 de la planilla").arg(fila_);
    if (campo < 0 || std::size_t(campo) >= disenio_.campos.size()) {
        e.campo = QStringLiteral("Fila completa");
        e.desde = celdas_.empty() ? 0 : 1;
        e.hasta = int(celdas_.size());
        e.texto = QStringLiteral("Fila completa: ") + fila;
        return e;
    }
    const QString& titulo = disenio_.campos[std::size_t(campo)].descripcion;
    const int columna = columnaDeCampo_[std::size_t(campo)];
    if (columna < 0) {
        e.campo = titulo;
        e.texto = QStringLiteral("Campo: ") + titulo +
                  QStringLiteral(" (la planilla no tiene su columna), ") + fila;
        return e;
    }
    e.campo = nombres_.value(columna);
    e.desde = e.hasta = columna + 1;
    e.valor = Decodifico(columna);
    e.texto = QStringLiteral("Columna %1 (%2) «").arg(columna + 1).arg(LetraColumna(columna + 1)) +
              nombres_.value(columna) + QStringLiteral("», ") + fila +
              QStringLiteral("  Valor leído: «") + e.valor + u'»';
    return e;
}

}  // namespace quelnor::importacion

namespace quelnor::importacion {

// Tells whether a file reads as a spreadsheet with a row of titles. A file that cannot be opened
// does not. One whose header has no problem does, and so does one that is text and whose
// ColumnasReconocidas is at least 2, even with other columns wrong or missing.
bool EmpiezaConTitulos(const QString& ruta, Tipo tipo, const Disenio& disenio)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return false;
    // Only the header is read: the reader stops after the row of names.
    LectorPlanilla lector(archivo, tipo, disenio);
    // Some columns wrong or missing: still a spreadsheet, whose import will name them.
    return lector.LeoEncabezado() || (!lector.NoEsTexto() && lector.ColumnasReconocidas() >= 2);
}

}  // namespace quelnor::importacion
