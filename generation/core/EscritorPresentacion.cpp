/*
 * Writes the presentation file as Windows-1252 lines ending in CR LF: the header, record 01, the
 * detail records 02, 03 and 04, then record 90. Each record's fields and widths come from the
 * file's layout (DisenioPresentacion). For each detail type, Armo builds the field list and the
 * query once. FormateoDetalle turns one query row into one line, and Escritor reads the tables in
 * order, or copies a detail file written earlier. Escritor collects the lines in one byte buffer
 * and hands it to the device in blocks of about 1 MiB, reporting progress in whole percents. The
 * first value that cannot be written, or a read or write failure, stops the run; the reason is
 * left in ResultadoEscritura.
 */
#include "generation/core/EscritorPresentacion.h"

#include "generation/core/ContenidoVersion.h"

#include "base/ContextoEjecucion.h"
#include "base/DisenioPresentacion.h"
#include "base/Importes.h"
#include "base/Rutinas.h"
#include "base/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quelnor::generacion {

namespace {

using presentacion::Forma;

// Windows-1252 byte of every character of the basic plane, taken once from the program's
// shared conversion. Control characters (C0, DEL and the C1 range) become a blank as well.
const std::array<char, 0x10000>& tablaBytes()
{
    // Built on the first call and then shared; with 65,536 entries, each UTF-16 unit needs a
    // single lookup.
    static const std::array<char, 0x10000> tabla = [] {
        std::array<char, 0x10000> t{};
        for (int u = 0; u < 0x10000; ++u) {
            const QChar c{char16_t(u)};
            // A surrogate cannot be converted on its own; characters above the basic plane are
            // turned into a blank by Linea::texto.
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || c.isSurrogate()) {
                t[size_t(u)] = ' ';
                continue;
            }
            const QByteArray b = AWindows1252(QString(c), ' ');
            // A character the conversion gives no byte for becomes a blank.
            t[size_t(u)] = b.isEmpty() ? ' ' : b.front();
        }
        return t;
    }();
    return tabla;
}

// The ways a value can be refused; Ninguna means it was written.
enum class Falla { Ninguna, Excede, Negativo, NoNumerico };

// 10^n for the widths of the codes.
constexpr double kPotencias[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

// Lines being built, as bytes, at the end of a buffer.
class Linea {
public:
    explicit Linea(std::string& buf) : buf_(buf) {}

    std::string& bytes() { return buf_; }

    void fijo(std::string_view s) { buf_.append(s); }

    // Text of `ancho` characters from UTF-8 bytes.
    void texto(const unsigned char* p, int n, int ancho)
    {
        // Decodes UTF-8 by hand and writes one byte per character. Text longer than `ancho`
        // characters is cut, and shorter text is padded with blanks. For example, "Peña" (5 bytes)
        // at width 6 gives P, e, the byte for ñ, a, and two blanks.
        const auto& tabla = tablaBytes();
        int escritos = 0;
        int i = 0;
        while (i < n && escritos < ancho) {
            const unsigned char c = p[i];
            if (c < 0x80) {
                buf_.push_back(tabla[c]);
                ++i;
            } else {
                int largo = 0;
                char32_t cp = 0;
                if ((c & 0xE0) == 0xC0) {
                    largo = 2;
                    cp = c & 0x1F;
                } else if ((c & 0xF0) == 0xE0) {
                    largo = 3;
                    cp = c & 0x0F;
                } else if ((c & 0xF8) == 0xF0) {
                    largo = 4;
                    cp = c & 0x07;
                }
                // The sequence is invalid when the lead byte is not a valid one, when the sequence
                // runs past the end, or when a following byte is not a continuation byte.
                bool valido = largo > 0 && i + largo <= n;
                for (int k = 1; valido && k < largo; ++k) {
                    const unsigned char cc = p[i + k];
                    valido = (cc & 0xC0) == 0x80;
                    cp = (cp << 6) | (cc & 0x3F);
                }
                // Only the lead byte is used up, so each continuation byte after it is then read
                // on its own and also becomes a blank.
                if (!valido) {
                    // A byte that does not start a character: one blank for it.
                    buf_.push_back(' ');
                    ++i;
                } else {
                    // A code point above the basic plane becomes a single blank.
                    buf_.push_back(cp < 0x10000 ? tabla[cp] : ' ');
                    i += largo;
                }
            }
            ++escritos;
        }
        // The loop stops at `ancho` characters, so this count is never negative.
        buf_.append(size_t(ancho - escritos), ' ');
    }

    void texto(const QString& s, int ancho)
    {
        const QByteArray u = s.toUtf8();
        texto(reinterpret_cast<const unsigned char*>(u.constData()), int(u.size()), ancho);
    }

    // At least `ancho` digits with leading zeros.
    void ceros(quint64 v, int ancho)
    {
        // The digits are collected from the last one backward; 24 places are enough for the 20
        // digits of a quint64. A value with more digits than `ancho` is written in full, not cut.
        char digitos[24];
        int n = 0;
        do {
            digitos[n++] = char('0' + v % 10);
            v /= 10;
        } while (v != 0);
        if (n < ancho)
            buf_.append(size_t(ancho - n), '0');
        while (n > 0)
            buf_.push_back(digitos[--n]);
    }

    Falla codigo(db::ValueView v, int ancho)
    {
        switch (v.type()) {
        case db::ValueView::Type::Null:
            buf_.append(size_t(ancho), '0');
            return Falla::Ninguna;
        case db::ValueView::Type::Integer:
        case db::ValueView::Type::Float: {
            const double d = v.number();
            // NaN is refused as negative. A value from -0.4 up rounds to 0 and is written as
            // zeros.
            if (std::isnan(d) || d <= -0.5)
                return Falla::Negativo;
            // For example, at width 3: 999.4 rounds to 999 and fits, but 999.5 would round to 1000
            // and is refused.
            if (d >= kPotencias[ancho] - 0.5)
                return Falla::Excede;
            ceros(quint64(std::llround(d)), ancho);
            return Falla::Ninguna;
        }
        default: {
            // A code stored as text: blanks are trimmed at both ends, only digits may remain, and
            // leading zeros are dropped before the width check. So " 000123 " fits width 4 as
            // "0123", and an empty or all-blank text gives all zeros.
            const std::string_view bytes = v.utf8();
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
            int n = int(bytes.size());
            int i = 0;
            while (i < n && p[i] == ' ')
                ++i;
            while (n > i && p[n - 1] == ' ')
                --n;
            for (int k = i; k < n; ++k) {
                if (p[k] < '0' || p[k] > '9')
                    return Falla::NoNumerico;
            }
            while (i < n && p[i] == '0')
                ++i;
            if (n - i > ancho)
                return Falla::Excede;
            buf_.append(size_t(ancho - (n - i)), '0');
            buf_.append(reinterpret_cast<const char*>(p + i), size_t(n - i));
            return Falla::Ninguna;
        }
        }
    }

    // Hundredths, `ancho` digits with leading zeros; `centavos` gets the number written.
    Falla importe(db::ValueView v, int ancho, qint64& escrito)
    {
        double d = 0;
        switch (v.type()) {
        case db::ValueView::Type::Null:
            break;
        case db::ValueView::Type::Integer:
        case db::ValueView::Type::Float:
            d = v.number();
            break;
        default: {
            // Text left in an amount column: only a number written as text is an amount.
            bool ok = false;
            const std::string_view bytes = v.utf8();
            d = QByteArray(bytes.data(), qsizetype(bytes.size()))
                    .trimmed()
                    .toDouble(&ok);
            if (!ok)
                return Falla::NoNumerico;
        }
        }
        // The value is turned into hundredths and rounded half away from zero; for example,
        // 1234.56 at width 15 becomes 000000000123456.
        const double centavos = d * 100.0;
        if (std::isnan(centavos))
            return Falla::NoNumerico;
        // An amount that rounds to zero hundredths, such as -0.004, is written as zeros instead of
        // being refused.
        if (centavos <= -0.5)
            return Falla::Negativo;
        if (centavos >= kPotencias[ancho] - 0.5)
            return Falla::Excede;
        // The rounded hundredths are what was written, so they are also what the totals add up.
        escrito = std::llround(centavos);
        ceros(quint64(escrito), ancho);
        return Falla::Ninguna;
    }

    void finLinea() { buf_.append("\r\n", 2); }

private:
    std::string& buf_;
};

// A detail record as the writer walks it, taken once from the file's layout: the fields
// after the record type, each filled by the query's column of the same place.
struct Campo {
    Forma forma;
    int ancho;
    QString titulo;  // as the user knows the field, for the refusal message
    // A pointer to a member lets FormateoDetalle add to the right total without a switch on the
    // column.
    qint64 TotalesDetalle::*suma = nullptr;  // the total the amount adds to, if any
};

// The total each summed amount column adds to.
qint64 TotalesDetalle::*SumaDe(const QString& columna)
{
    // Only these six columns add to a total; any other column gives nullptr.
    static const std::pair<const char*, qint64 TotalesDetalle::*> sumas[] = {
        {"MontoPesos", &TotalesDetalle::montoPesos},
        {"ImpuestoRetenido", &TotalesDetalle::impuestoRetenido},
        {"ValorFinal", &TotalesDetalle::valorFinal},
        {"ValorRenta", &TotalesDetalle::valorRenta},
        {"ValorDividendos", &TotalesDetalle::valorDividendos},
        {"ValorOtrasRentas", &TotalesDetalle::valorOtrasRentas}};
    for (const auto& [nombre, suma] : sumas) {
        if (columna == QLatin1String(nombre))
            return suma;
    }
    return nullptr;
}

void Sumo(qint64& total, qint64 valor)
{
    // On overflow the total stays at the qint64 maximum instead of wrapping around (a GCC/Clang
    // builtin).
    if (__builtin_add_overflow(total, valor, &total))
        total = std::numeric_limits<qint64>::max();
}

struct Registro {
    std::string tipo;  // the record type's fixed text: "02", "03", "04"
    QString nombre;
    // Ends in " WHERE ", so ConsultaDetalle only has to add the declaration's filter and the
    // order.
    QString consulta;  // the filter is appended
    // The NIF's place among the selected columns, used in refusal messages; it stays 0 when the
    // layout has no NIF column.
    int columnaNif = 0;
    std::vector<Campo> campos;
};

presentacion::TipoRegistro TipoRegistroDe(TipoDetalle t)
{
    switch (t) {
    case TipoDetalle::Sujeto:
        return presentacion::TipoRegistro::R02;
    case TipoDetalle::Retribucion:
        return presentacion::TipoRegistro::R03;
    default:
        return presentacion::TipoRegistro::R04;
    }
}

Registro Armo(TipoDetalle t)
{
    const presentacion::DisenioRegistro& d = presentacion::DisenioDe(TipoRegistroDe(t));
    Registro r;
    // The type text comes from the layout's type field. The other fields start at
    // kPrimerCampoDetalle, so the query's column i feeds campos[i].
    r.tipo = d.campos[presentacion::kCampoTipo].fijo.toStdString();
    r.nombre = d.nombre;
    QStringList columnas;
    for (std::size_t i = presentacion::kPrimerCampoDetalle; i < d.campos.size(); ++i) {
        const presentacion::CampoPresentacion& c = d.campos[i];
        const QString columna = QString::fromLatin1(c.columna);
        if (columna == QStringLiteral("NIF"))
            r.columnaNif = int(columnas.size());
        columnas << columna;
        r.campos.push_back({c.forma, c.ancho, c.titulo, SumaDe(columna)});
    }
    r.consulta = QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")) +
                 QStringLiteral(" FROM ") + QString::fromLatin1(d.tabla) +
                 QStringLiteral(" WHERE ");
    return r;
}

const Registro& registro(TipoDetalle t)
{
    // The three records are built once, on the first call to this function.
    static const std::array<Registro, 3> registros = {
        Armo(TipoDetalle::Sujeto), Armo(TipoDetalle::Retribucion), Armo(TipoDetalle::Colocacion)};
    switch (t) {
    case TipoDetalle::Sujeto:
        return registros[0];
    case TipoDetalle::Retribucion:
        return registros[1];
    default:
        return registros[2];
    }
}

// How a failure to read a record table is told: the description, the engine's words and its
// code.
QString errorConsulta(const db::DbError& e)
{
    // For example, a description followed by "(engine text, 5)".
    return QStringLiteral("%1 (%2, %3)")
        .arg(db::DbError::describe(e.code()), e.engineText())
        .arg(e.code());
}

QString valorMostrado(const db::Statement& st, int col)
{
    const std::string_view bytes = st.utf8View(col);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString textoNif(const db::Statement& st, int col)
{
    return valorMostrado(st, col).trimmed();
}

QString mensajeFalla(Falla f, const Registro& r, const Campo& c, qint64 numero,
                     const db::Statement& st, int col)
{
    // The record's number is its position in the query's order, starting at 1; the NIF is trimmed.
    const QString que = QStringLiteral("El campo \"%1\" del registro %2 número %3 (NIF %4)")
                            .arg(c.titulo, r.nombre)
                            .arg(numero)
                            .arg(textoNif(st, r.columnaNif));
    QString porque;
    switch (f) {
    case Falla::Excede:
        porque = c.forma == Forma::Importe
                     ? QStringLiteral(" tiene un importe que no cabe en ") +
                           QString::number(c.ancho) + QStringLiteral(" dígitos: %1.")
                     : QStringLiteral(" tiene un valor que no cabe en ") +
                           QString::number(c.ancho) + QStringLiteral(" dígitos: %1.");
        break;
    case Falla::Negativo:
        porque = QStringLiteral(" tiene un valor negativo: %1.");
        break;
    default:
        porque = QStringLiteral(" no tiene un valor numérico: \"%1\".");
        break;
    }
    // An amount stored as a number is shown as a person reads amounts ("1.234,56").
    QString valor = valorMostrado(st, col);
    // A number (or a text that reads as one) in an amount field is shown with FormatoImporte. A
    // value that is not numeric is shown as stored, in quotes.
    if (c.forma == Forma::Importe && f != Falla::NoNumerico) {
        bool ok = false;
        const double d = valor.toDouble(&ok);
        if (ok)
            valor = FormatoImporte(d);
    }
    return que + porque.arg(valor) +
           QStringLiteral(" No se generó la presentación.");
}

class Escritor {
public:
    // Keeps references only, so the data, the database and the progress callback must outlive the
    // writer; EscriboPresentacion keeps each one on its stack for the whole call.
    Escritor(QIODevice& salida, db::Database& local, const DatosPresentacion& d,
             const std::function<void(int)>& avance)
        : salida_(salida), local_(local), d_(d), avance_(avance)
    {}

    ResultadoEscritura escribo()
    {
        // Without movements every count is zero, so records 01 and 90 report no detail. Placements
        // are counted only in a February after 2013.
        const bool movimientos = d_.conMovimientos;
        const bool colocaciones = movimientos && FebreroPosterior2013(d_.periodo);
        cant_ = movimientos ? d_.cantidades : Cantidades{};
        if (!colocaciones)
            cant_.colocaciones = 0;
        // The detail records of all types are counted together, so progress runs once from 0 to
        // 100 across the three tables.
        total_ = cant_.detalle();

        informo(0);
        cabecera();
        registro01();
        // This only flushes once 1 MiB has built up, so the header and record 01 usually stay in
        // the buffer.
        if (!vuelco())
            return res_;
        if (movimientos && !d_.archivoDetalle.isEmpty()) {
            // The header and record 01 are written out in full before the copy, so the copied
            // detail comes after them in the file.
            if (!vuelco(true) || !copioDetalle())
                return res_;
        } else if (movimientos) {
            if (!detalle(TipoDetalle::Sujeto) || !detalle(TipoDetalle::Retribucion))
                return res_;
            if (colocaciones && !detalle(TipoDetalle::Colocacion))
                return res_;
        }
        registro90();
        // Hands everything still in the buffer to the device, including the header and record 01
        // if they were never flushed.
        if (!vuelco(true))
            return res_;
        informo(100);
        return res_;
    }

private:
    void informo(int porcentaje)
    {
        // Each percentage is passed on only once; `ultimo_` starts at -1, so the first 0 is always
        // reported.
        if (porcentaje == ultimo_)
            return;
        ultimo_ = porcentaje;
        if (avance_)
            avance_(porcentaje);
    }

    // A value of the header, record 01 or record 90: a number for a code or a count, a text
    // for the others.
    struct Valor {
        quint64 numero = 0;
        QString texto;
    };

    // Writes one of the header, record 01 and record 90 field by field as the file's layout
    // gives them; `valor` gives each field's value by its place in the record.
    void registroFijo(presentacion::TipoRegistro tipo, const std::function<Valor(int)>& valor)
    {
        const presentacion::DisenioRegistro& r = presentacion::DisenioDe(tipo);
        for (int i = 0; i < int(r.campos.size()); ++i) {
            const presentacion::CampoPresentacion& c = r.campos[std::size_t(i)];
            switch (c.forma) {
            case Forma::Fijo:
                linea_.fijo(c.fijo.toStdString());
                break;
            case Forma::Codigo:
            case Forma::Cantidad:
                // `valor` is called only for fields that are not fixed. The verification field is
                // written as its converted bytes, with no padding or cutting.
                linea_.ceros(valor(i).numero, c.ancho);
                break;
            case Forma::Verificador: {
                const QByteArray bytes = AWindows1252(valor(i).texto);
                linea_.fijo(std::string_view(bytes.constData(), size_t(bytes.size())));
                break;
            }
            default:
                linea_.texto(valor(i).texto, c.ancho);
                break;
            }
        }
        fin();
    }

    void cabecera()
    {
        registroFijo(presentacion::TipoRegistro::Cabecera, [&](int) {
            // Records 01 to 90: the detail records plus 2.
            return Valor{quint64(cant_.detalle() + 2), {}};
        });
    }

    void registro01()
    {
        namespace c = presentacion::r01;
        registroFijo(presentacion::TipoRegistro::R01, [&](int campo) -> Valor {
            switch (campo) {
            case c::Cuit:
                // The CUIT is stored as a double and rounded to an integer.
                return {quint64(std::llround(d_.cuit)), {}};
            case c::Periodo:
                return {0, d_.periodo};
            case c::Secuencia:
                // A sequence that is not a number gives 0, which is written as zeros.
                return {d_.secuencia.trimmed().toULongLong(), {}};
            case c::Nombre:
                return {0, NombreLimpio(d_.nombre)};
            case c::Hora:
                return {0, d_.hora};
            case c::Verificador:
                return {0, d_.nroVerificador};
            case c::Version:
                return {0, presentacion::FormularioYVersion(d_.codigoVersion)};
            case c::Cantidad:
                return {quint64(cant_.detalle()), {}};
            default:
                // Any other field gets an empty value: zeros for a number, blanks for a text.
                return {};
            }
        });
    }

    void registro90()
    {
        namespace c = presentacion::r90;
        registroFijo(presentacion::TipoRegistro::R90, [&](int campo) -> Valor {
            switch (campo) {
            case c::Domicilio:
                return {0, d_.domicilio};
            case c::Cantidad02:
                return {quint64(cant_.sujetos), {}};
            case c::Cantidad03:
                return {quint64(cant_.retribuciones), {}};
            case c::Cantidad04:
                return {quint64(cant_.colocaciones), {}};
            case c::FechaPrograma:
                return {0, d_.fechaPrograma};
            case c::FechaGeneracion:
                return {0, d_.fechaGeneracion};
            default:
                return {};
            }
        });
    }

    // The informant's name with LimpioTexto's rule applied character by character: ASCII
    // letters and digits pass, accented vowels and Ñ/ñ lose their marks, anything else is a
    // blank (one per character, also outside the basic plane); a null name is one blank.
    static QString NombreLimpio(const QString& nombre)
    {
        if (nombre.isNull())
            return QStringLiteral(" ");
        QString out;
        out.reserve(nombre.size());
        for (qsizetype i = 0; i < nombre.size(); ++i) {
            const QChar c = nombre.at(i);
            // A surrogate pair is one character outside the basic plane: both units are used up
            // and a single blank is written.
            if (c.isHighSurrogate() && i + 1 < nombre.size() && nombre.at(i + 1).isLowSurrogate()) {
                ++i;
                out.append(u' ');
                continue;
            }
            const char16_t u = c.unicode();
            const bool alnum =
                (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
            out.append(alnum ? c : ReemplazoCaracter(c));
        }
        return out;
    }

    void fin()
    {
        linea_.finLinea();
        ++res_.lineas;
    }

    bool falla(const QString& mensaje)
    {
        res_.ok = false;
        res_.error = mensaje;
        return false;
    }

    // Hands the bytes built so far to the device once there are enough of them (or all of
    // them at the end).
    bool vuelco(bool todo = false)
    {
        std::string& b = linea_.bytes();
        if (b.empty() || (!todo && b.size() < (1u << 20)))
            return true;
        const qint64 escritos = salida_.write(b.data(), qint64(b.size()));
        if (escritos != qint64(b.size())) {
            return falla(QStringLiteral("No se pudo escribir el archivo de la presentación (%1).")
                             .arg(CausaFallaEscritura(salida_, qint64(b.size()))));
        }
        // The buffer is cleared only after a full write; a short write stops the run with its
        // cause.
        b.clear();
        return true;
    }

    bool detalle(TipoDetalle t)
    {
        const Registro& r = registro(t);
        db::Statement q;
        try {
            // The CUIT is bound as parameter 1 and the period, read as a number, as parameter 2.
            q = local_.prepare(ConsultaDetalle(t));
            q.bindDouble(1, d_.cuit);
            q.bindDouble(2, d_.periodo.toDouble());
        } catch (const db::DbError& e) {
            return falla(errorLectura(r, errorConsulta(e)));
        }

        qint64 numero = 0;
        for (;;) {
            try {
                if (!q.next())
                    break;
            } catch (const db::DbError& e) {
                return falla(errorLectura(r, errorConsulta(e)));
            }
            ++numero;
            ++escritos_;
            if (total_ > 0) {
                // For example, after 250 of 1000 detail records this reports 25; the value is
                // capped at 100.
                const qint64 p = escritos_ * 100 / total_;
                informo(int(p > 100 ? 100 : p));
            }
            // FormateoDetalle appends to `buffer_`, the same buffer `linea_` writes into, so the
            // line follows the earlier records. On a refusal only that line is removed; anything
            // already flushed stays on the device.
            if (auto rechazo = FormateoDetalle(t, q, numero, buffer_, &res_.totales))
                return falla(*rechazo);
            ++res_.lineas;
            if (!vuelco())
                return false;
        }
        return true;
    }

    // The detail records written beforehand, copied as they are.
    bool copioDetalle()
    {
        QFile f(d_.archivoDetalle);
        if (!f.open(QIODevice::ReadOnly)) {
            return falla(QStringLiteral("No se pudo leer el detalle de la presentación (%1).")
                             .arg(f.errorString()));
        }
        const qint64 tamanio = f.size();
        qint64 leidos = 0;
        QByteArray bloque(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 n = f.read(bloque.data(), bloque.size());
            if (n < 0) {
                return falla(QStringLiteral("No se pudo leer el detalle de la presentación (%1).")
                                 .arg(f.errorString()));
            }
            if (n == 0)
                break;
            if (salida_.write(bloque.constData(), n) != n) {
                return falla(
                    QStringLiteral("No se pudo escribir el archivo de la presentación (%1).")
                        .arg(CausaFallaEscritura(salida_, n)));
            }
            leidos += n;
            // Progress here follows the bytes copied; the max with 1 avoids a division by zero
            // when the file is empty.
            informo(int(leidos * 100 / std::max<qint64>(1, tamanio)));
        }
        // The line count and totals come from the declaration's data, not from counting the copied
        // file.
        res_.lineas += cant_.detalle();
        res_.totales = d_.totalesDetalle;
        return true;
    }

    static QString errorLectura(const Registro& r, const QString& detalle)
    {
        return QStringLiteral("No se pudieron leer los registros %1 de la declaración: %2")
            .arg(r.nombre, detalle);
    }

    QIODevice& salida_;
    db::Database& local_;
    const DatosPresentacion& d_;
    const std::function<void(int)>& avance_;
    std::string buffer_;
    // Declared after `buffer_`, so the buffer is built before `linea_` takes a reference to it.
    Linea linea_{buffer_};
    ResultadoEscritura res_;
    Cantidades cant_;
    qint64 total_ = 0;
    qint64 escritos_ = 0;
    int ultimo_ = -1;
};

}  // namespace

// The records are written in the order they were stored, whichever index the engine picks
// to find the declaration's rows: the index on (CUIT, Periodo) gives that order without a sort.
QString ConsultaDetalle(TipoDetalle tipo)
{
    return registro(tipo).consulta + ContextoEjecucion::FiltroDeclaracion() +
           QStringLiteral(" ORDER BY rowid");
}

int ColumnaNifDetalle(TipoDetalle tipo)
{
    return registro(tipo).columnaNif;
}

std::optional<QString> FormateoDetalle(TipoDetalle tipo, const db::Statement& st,
                                       qint64 numero, std::string& salida,
                                       TotalesDetalle* totales)
{
    const Registro& r = registro(tipo);
    // The start of this line is noted so that a refusal can cut the buffer back, leaving earlier
    // lines as they were.
    const size_t inicio = salida.size();
    Linea linea(salida);
    linea.fijo(r.tipo);
    const size_t nCampos = r.campos.size();
    for (size_t i = 0; i < nCampos; ++i) {
        const Campo& c = r.campos[i];
        const int col = int(i);
        // One engine call per column: the value's own accessors take no lock (the statement
        // is used by this thread only).
        const db::ValueView v = st.view(col);
        Falla f = Falla::Ninguna;
        switch (c.forma) {
        case Forma::Codigo:
        case Forma::Fecha:
            f = linea.codigo(v, c.ancho);
            break;
        case Forma::Importe: {
            qint64 escrito = 0;
            f = linea.importe(v, c.ancho, escrito);
            // Only amounts that were actually written, and that have a total, add to the totals.
            if (f == Falla::Ninguna && totales && c.suma)
                Sumo(totales->*c.suma, escrito);
            break;
        }
        // Text fields are written from the value's UTF-8 bytes; unlike codes and amounts, they are
        // never refused.
        default: {
            const std::string_view bytes = v.utf8();
            linea.texto(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                        c.ancho);
            break;
        }
        }
        if (f != Falla::Ninguna) {
            salida.resize(inicio);
            return mensajeFalla(f, r, c, numero, st, col);
        }
    }
    linea.finLinea();
    return std::nullopt;
}

QString CausaFallaEscritura(const QIODevice& dispositivo, qint64 pedido)
{
    // A file written through a filed version's pieces: the cause is the file's, or the
    // database's words when a piece could not be stored.
    if (const auto* version = dynamic_cast<const EscrituraVersion*>(&dispositivo)) {
        // When the file behind the version failed, the cause is looked for in that file.
        if (version->FallaDestino())
            return CausaFallaEscritura(version->Destino(), pedido);
        return version->errorString();
    }
    const QString lleno = QStringLiteral("no hay espacio suficiente en el disco");
    if (const auto* archivo = qobject_cast<const QFileDevice*>(&dispositivo)) {
        // A resource error on a file is reported as a full disk.
        if (archivo->error() == QFileDevice::ResourceError)
            return lleno;
        if (!archivo->fileName().isEmpty()) {
            const QStorageInfo disco(QFileInfo(archivo->fileName()).absolutePath());
            // Less free space than the bytes asked to write is also reported as a full disk.
            if (disco.isValid() && disco.bytesAvailable() < pedido)
                return lleno;
        }
    }
    return QStringLiteral("error de escritura: %1").arg(dispositivo.errorString());
}

bool FebreroPosterior2013(const QString& periodo)
{
    // For example, "201402" gives true, while "201302" and the five-character "20142" give false.
    // A year that is not a number reads as 0.
    return periodo.size() == 6 && periodo.right(2) == QStringLiteral("02") &&
           periodo.left(4).toInt() > 2013;
}

QString CodigoVersion(const QString& etiquetaVersion)
{
    // Only a label ending in "BETA " (with the trailing blank) gives B0100; any other label gives
    // 00100.
    return etiquetaVersion.endsWith(QStringLiteral("BETA ")) ? QStringLiteral("B0100")
                                                             : QStringLiteral("00100");
}

ResultadoEscritura EscriboPresentacion(QIODevice& salida, db::Database& local,
                                       const DatosPresentacion& datos,
                                       const std::function<void(int)>& avance)
{
    // Each call uses its own writer, so no buffer, count or progress carries over between files.
    Escritor escritor(salida, local, datos, avance);
    return escritor.escribo();
}

}  // namespace quelnor::generacion
