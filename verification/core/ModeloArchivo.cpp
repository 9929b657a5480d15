/*
 * Shows a text file as a table model: one row per line, one column per layout field, and three
 * more for the line's rest, length and end. Abro resets the model and starts indexing; each Indexo
 * call reads blocks through Corte, which cuts lines across block edges, and Termino counts them
 * and keeps only the first line of each stretch. A row is rebuilt when asked: FilaDe finds its
 * stretch, LeoTramo re-cuts it through the second file handle, and Leo reads the bytes shown. Cell
 * marks and tooltips join the error list from UsoErrores with length, line-end and byte checks.
 */
#include "verification/core/ModeloArchivo.h"

#include "base/Windows1252.h"

#include <QBrush>
#include <QColor>
#include <QElapsedTimer>
#include <QFontDatabase>

#include <algorithm>
#include <limits>

namespace quelnor::verificacion {

namespace {

constexpr qint64 kBloque = 1 << 20;
// A line longer than this is read only up to it when shown (its length is still counted).
constexpr qint64 kMostrado = 8192;

// How the line cutter sees a byte: CR and LF may end a line, while NoTexto bytes stay in the line
// but mark it.
enum ClaseByte : quint8 { Texto = 0, CR, LF, NoTexto };

struct Tablas {
    std::array<quint8, 256> clase{};
    std::array<char16_t, 256> caracter{};
    // Built once by tablas(); the five bytes in indefinido have no character in Windows-1252, so
    // they count as not text like the control bytes, and every byte that is not Texto shows as
    // U+FFFD.
    Tablas()
    {
        for (int b = 0; b < 256; ++b) {
            const bool control = b < 0x20 || b == 0x7F;
            const bool indefinido = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
            clase[std::size_t(b)] = b == '\r'               ? CR
                                    : b == '\n'             ? LF
                                    : control || indefinido ? NoTexto
                                                            : Texto;
            const QString c = DesdeWindows1252(QByteArray(1, char(b)));
            caracter[std::size_t(b)] =
                clase[std::size_t(b)] == Texto && c.size() == 1 ? c.at(0).unicode() : u'\uFFFD';
        }
    }
};

const Tablas& tablas()
{
    static const Tablas t;
    return t;
}

QString Byte(unsigned char b)
{
    return QStringLiteral("0x") + QString::number(b, 16).rightJustified(2, u'0').toUpper();
}

const char* NombreFin(int fin)
{
    // Indexed by the line's end, so the names must follow the order of the Fin values.
    static const char* const nombres[] = {"CR LF", "LF", "CR", "ninguno"};
    return nombres[fin];
}

}  // namespace

ModeloArchivo::ModeloArchivo(QObject* parent) : QAbstractTableModel(parent) {}

ModeloArchivo::~ModeloArchivo() = default;

bool ModeloArchivo::Abro(const QString& ruta, const DisenioVisor& disenio, QString& error)
{
    // Both handles and every cache are dropped inside one model reset, so no view sees rows of the
    // previous file; indice_ reads sequentially for the index, lectura_ seeks to the lines being
    // shown.
    beginResetModel();
    indice_.close();
    lectura_.close();
    tramos_.clear();
    tramos_.shrink_to_fit();
    enTramo_ = 0;
    visibles_ = 0;
    resumen_ = {};
    for (Leida& l : cache_)
        l = Leida{};
    for (TramoLeido& t : tramosLeidos_)
        t = TramoLeido{};
    disenio_ = disenio;
    maxCampos_ = disenio.MaxCampos();
    ruta_ = ruta;
    error_.clear();
    leidos_ = 0;
    total_ = 0;
    completo_ = true;
    corte_ = Corte{};
    corte_.soloLf = disenio.presentacion();
    // A presentation file's captions start with record 01, the second in its layout; an import
    // layout has one record.
    registroEncabezado_ = disenio.presentacion() ? 1 : 0;
    indice_.setFileName(ruta);
    lectura_.setFileName(ruta);
    const bool abierto = indice_.open(QIODevice::ReadOnly) && lectura_.open(QIODevice::ReadOnly);
    if (abierto) {
        total_ = indice_.size();
        completo_ = false;
    }
    endResetModel();
    if (!abierto) {
        // A missing file is told apart from one that exists but cannot be opened.
        error = QFile::exists(ruta) ? QStringLiteral("No se puede leer el archivo %1.").arg(ruta)
                                    : QStringLiteral("No se encontró el archivo %1.").arg(ruta);
        indice_.close();
        lectura_.close();
        return false;
    }
    // Indexes for about 50 ms so the first lines show at once; further Indexo calls continue from
    // leidos_ until one returns true.
    Indexo(50);
    return true;
}

// Feeds n bytes found at file offset base to the cutter, calling termino for each finished line;
// returns how many bytes were used, fewer than n only when termino returns false. actual and
// crPendiente carry a line or a CR across calls, so a CR ending one block and an LF starting the
// next still make one CR LF end.
template <typename F>
qint64 ModeloArchivo::Corte::Paso(const unsigned char* p, qint64 n, qint64 base, F&& termino)
{
    const auto& t = tablas();
    const auto agrego = [&](unsigned char b, bool noEsTexto) {
        if (actual.largo < 4)
            actual.cabeza[actual.largo] = char(b);
        ++actual.largo;
        actual.noTexto = actual.noTexto || noEsTexto;
    };
    // Ends the line at `fin` in the file; the next one starts at `siguiente`.
    const auto cierro = [&](Fin fin, qint64 siguiente) {
        actual.fin = fin;
        const bool sigo = termino(static_cast<const Linea&>(actual));
        actual = Linea{};
        actual.offset = siguiente;
        return sigo;
    };
    for (qint64 i = 0; i < n; ++i) {
        if (!crPendiente) {
            // A run of bytes inside the line: only its length, first bytes and whether one is
            // not text matter.
            qint64 j = i;
            bool noEsTexto = false;
            // The run stops only at a CR or LF, so most bytes skip the per-byte handling below.
            while (j < n && (t.clase[p[j]] == Texto || t.clase[p[j]] == NoTexto)) {
                noEsTexto = noEsTexto || t.clase[p[j]] == NoTexto;
                ++j;
            }
            for (qint64 k = i, h = actual.largo; k < j && h < 4; ++k, ++h)
                actual.cabeza[h] = char(p[k]);
            actual.largo += j - i;
            actual.noTexto = actual.noTexto || noEsTexto;
            if (j == n)
                return n;
            i = j;
        }
        const unsigned char b = p[i];
        const quint8 c = t.clase[b];
        // A CR is decided by the byte after it: CR LF ends the line; otherwise an import line ends
        // at the CR and this byte starts the next, while in a presentation file the CR stays in
        // the line as a non-text byte.
        if (crPendiente) {
            crPendiente = false;
            if (c == LF) {
                if (!cierro(FinCrLf, base + i + 1))
                    return i + 1;
                continue;
            }
            if (soloLf) {
                agrego('\r', true);  // a CR alone inside a line of a presentation file
            } else if (!cierro(FinCr, base + i)) {
                // Returning i, not i + 1, leaves this byte unused, as the next line's first.
                return i;
            }
        }
        if (c == Texto || c == NoTexto) {
            agrego(b, c == NoTexto);
        } else if (c == LF) {
            if (!cierro(FinLf, base + i + 1))
                return i + 1;
        } else {  // CR: a line's end in an import file, alone or before a LF
            // Only noted: the next byte, possibly in the next block or at Final, decides what the
            // CR is.
            crPendiente = true;
        }
    }
    return n;
}

template <typename F>
void ModeloArchivo::Corte::Final(qint64 total, F&& termino)
{
    if (crPendiente) {
        crPendiente = false;
        if (!soloLf) {
            actual.fin = FinCr;
            termino(static_cast<const Linea&>(actual));
            actual = Linea{};
            actual.offset = total;
            return;
        }
        if (actual.largo < 4)
            actual.cabeza[actual.largo] = '\r';
        ++actual.largo;
        actual.noTexto = true;
    }
    if (actual.largo > 0 || actual.noTexto) {
        actual.fin = SinFin;
        termino(static_cast<const Linea&>(actual));
        actual = Linea{};
        actual.offset = total;
    }
}

ModeloArchivo::Fila ModeloArchivo::FilaDe(const Corte::Linea& l) const
{
    Fila f;
    f.offset = l.offset;
    f.largo = l.largo;
    f.fin = l.fin;
    f.noTexto = l.noTexto ? 1 : 0;
    // The first bytes as characters, without a string made for each line.
    char16_t cabeza[4] = {};
    const int n = int(std::min<qint64>(l.largo, 4));
    for (int k = 0; k < n; ++k)
        cabeza[k] = static_cast<unsigned char>(l.cabeza[k]);
    // The first bytes are widened one to one, not decoded as Windows-1252, for RegistroDe to tell
    // the record type; -1 when none matches.
    f.registro = qint8(disenio_.RegistroDe(QStringView(cabeza, n)));
    return f;
}

void ModeloArchivo::Termino(const Corte::Linea& l)
{
    // Every line is counted in the summary, even past kMaxFilas; only the first kMaxFilas become
    // rows.
    const Fila f = FilaDe(l);
    ++resumen_.lineas;
    switch (f.fin) {
    case FinCrLf:
        ++resumen_.crlf;
        break;
    case FinLf:
        ++resumen_.lf;
        break;
    case FinCr:
        ++resumen_.cr;
        break;
    case SinFin:
        resumen_.sinFinAlUltimo = true;
        break;
    }
    if (LargoDistinto(f) && resumen_.largoDistinto++ == 0)
        resumen_.primeraLargoDistinto = resumen_.lineas;
    if (f.noTexto && resumen_.conNoTexto++ == 0)
        resumen_.primeraNoTexto = resumen_.lineas;
    if (resumen_.lineas > kMaxFilas)
        return;  // counted, not shown
    // A new stretch, or one line more in the last one.
    if (tramos_.empty() || enTramo_ == kLineasTramo ||
        f.offset - tramos_.back().primera.offset >= kBytesTramo || f.largo >= kBytesTramo) {
        // A stretch keeps only its first line and its row; it closes at kLineasTramo lines, once a
        // line starts kBytesTramo bytes past its first, or at a line of kBytesTramo bytes or more,
        // so re-reading one stays bounded in lines and bytes.
        tramos_.push_back({f, int(resumen_.lineas - 1)});
        enTramo_ = 1;
    } else {
        ++enTramo_;
    }
}

bool ModeloArchivo::Indexo(int milisegundos)
{
    if (completo_)
        return true;
    // The time is checked after each block, so one call can run a 1 MiB block past the limit.
    QElapsedTimer reloj;
    reloj.start();
    const auto termino = [this](const Corte::Linea& l) {
        Termino(l);
        return true;
    };
    do {
        const qint64 base = leidos_;
        bloque_.resize(kBloque);
        const qint64 n = indice_.read(bloque_.data(), kBloque);
        if (n < 0) {
            error_ = QStringLiteral("No se pudo leer el archivo: ") + indice_.errorString();
            completo_ = true;
            break;
        }
        corte_.Paso(reinterpret_cast<const unsigned char*>(bloque_.constData()), n, base, termino);
        leidos_ += n;
        // A short read, or reaching the size found at Abro, ends the file.
        if (n < kBloque || leidos_ >= total_) {
            corte_.Final(leidos_, termino);
            completo_ = true;
        }
    } while (!completo_ && reloj.elapsed() < milisegundos);
    // Once complete, the block buffer and the sequential handle are released; rows are then served
    // through lectura_ alone.
    if (completo_) {
        bloque_ = QByteArray();
        indice_.close();
        tramos_.shrink_to_fit();
    }
    const int filas = int(std::min<qint64>(resumen_.lineas, kMaxFilas));
    if (filas > visibles_) {
        beginInsertRows({}, visibles_, filas - 1);
        visibles_ = filas;
        endInsertRows();
    }
    Q_EMIT avance(leidos_, total_);
    return completo_;
}

// Finds by binary search the last stretch starting at or before the row; a stretch's first row is
// stored, the others come from LeoTramo. A row before any stretch gives an empty Fila.
ModeloArchivo::Fila ModeloArchivo::FilaDe(int fila) const
{
    const auto despues = std::upper_bound(tramos_.begin(), tramos_.end(), fila,
                                          [](int f, const Tramo& t) { return f < t.fila; });
    if (despues == tramos_.begin())
        return {};
    const int tramo = int(despues - tramos_.begin()) - 1;
    const Tramo& t = tramos_[std::size_t(tramo)];
    if (fila == t.fila)
        return t.primera;
    const TramoLeido& leido = LeoTramo(tramo);
    const std::size_t i = std::size_t(fila - t.fila);
    if (i < leido.filas.size())
        return leido.filas[i];
    return {};  // the file changed since it was indexed, or cannot be read now
}

// The lines of a stretch, read from the file after its first line, kept for the last few
// stretches asked for.
const ModeloArchivo::TramoLeido& ModeloArchivo::LeoTramo(int tramo) const
{
    const Tramo& t = tramos_[std::size_t(tramo)];
    const std::size_t siguiente = std::size_t(tramo) + 1;
    // The stretch's rows run to the next stretch's first row, or to the visible rows for the last
    // stretch, which grows while indexing goes on.
    const int cuantas = (siguiente < tramos_.size() ? tramos_[siguiente].fila : visibles_) - t.fila;
    for (TramoLeido& l : tramosLeidos_) {
        // A cached copy is reused only if it holds all the stretch's rows, so a last stretch
        // cached before more lines were indexed is read again; otherwise the least recently used
        // slot is overwritten.
        if (l.tramo == tramo && int(l.filas.size()) >= cuantas) {
            l.uso = ++usos_;
            return l;
        }
    }
    TramoLeido& l =
        *std::min_element(tramosLeidos_.begin(), tramosLeidos_.end(),
                          [](const TramoLeido& a, const TramoLeido& b) { return a.uso < b.uso; });
    l.tramo = tramo;
    l.uso = ++usos_;
    l.filas.clear();
    l.filas.push_back(t.primera);
    const Fila& p = t.primera;
    // The second line starts after the first one's end bytes: 2 for CR LF, none for an
    // unterminated last line, 1 for LF or CR.
    const qint64 desde = p.offset + p.largo + (p.fin == FinCrLf ? 2 : p.fin == SinFin ? 0 : 1);
    if (cuantas <= 1 || !lectura_.seek(desde))
        return l;
    Corte corte;
    corte.soloLf = disenio_.presentacion();
    corte.actual.offset = desde;
    const auto termino = [&](const Corte::Linea& linea) {
        l.filas.push_back(FilaDe(linea));
        // Returning false at the stretch's row count makes Paso stop inside the block.
        return int(l.filas.size()) < cuantas;
    };
    QByteArray bloque(16 * 1024, Qt::Uninitialized);
    qint64 base = desde;
    // A stretch's lines after the first span less than twice kBytesTramo; a file changed since
    // it was indexed is not read further than that.
    while (int(l.filas.size()) < cuantas && base - desde <= 2 * kBytesTramo) {
        const qint64 n = lectura_.read(bloque.data(), bloque.size());
        if (n <= 0) {
            // At the end of the file Final passes a last line without a terminator; a read error
            // keeps the lines got so far.
            if (n == 0)
                corte.Final(base, termino);
            break;
        }
        corte.Paso(reinterpret_cast<const unsigned char*>(bloque.constData()), n, base, termino);
        base += n;
    }
    return l;
}

void ModeloArchivo::UsoErrores(const ErroresArchivo* errores)
{
    // The list is not owned; setting or clearing it repaints every cell and every line number,
    // whose backgrounds and tooltips come from it.
    errores_ = errores;
    if (visibles_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(visibles_ - 1, columnCount() - 1));
    Q_EMIT headerDataChanged(Qt::Vertical, 0, std::max(0, visibles_ - 1));
}

void ModeloArchivo::setFilaEncabezado(int fila)
{
    // Switches the captions to the given row's record, only in presentation files, for a known
    // record type and only when it changes.
    if (!disenio_.presentacion() || fila < 0 || fila >= visibles_)
        return;
    const int r = FilaDe(fila).registro;
    if (r < 0 || r == registroEncabezado_)
        return;
    registroEncabezado_ = r;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ModeloArchivo::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : visibles_;
}

int ModeloArchivo::columnCount(const QModelIndex& parent) const
{
    // Three columns beyond the most fields of any record hold the rest, the length and the line
    // end.
    return parent.isValid() || ruta_.isEmpty() ? 0 : maxCampos_ + 3;
}

bool ModeloArchivo::CampoDe(const Fila& f, int columna, CampoVisor& campo) const
{
    if (f.registro < 0 || std::size_t(f.registro) >= disenio_.registros.size())
        return false;
    const RegistroVisor& r = disenio_.registros[std::size_t(f.registro)];
    // Column k is the record's k-th field. A growing record places its later fields from the
    // line's own length, so they are recomputed for each line, with the length clamped to int.
    if (!r.largoMinimo) {
        if (std::size_t(columna) >= r.campos.size())
            return false;
        campo = r.campos[std::size_t(columna)];
        return true;
    }
    const std::vector<CampoVisor> campos = disenio_.CamposDe(
        f.registro, int(std::min<qint64>(f.largo, std::numeric_limits<int>::max())));
    if (std::size_t(columna) >= campos.size())
        return false;
    campo = campos[std::size_t(columna)];
    return true;
}

int ModeloArchivo::Esperado(const Fila& f) const
{
    if (f.registro < 0 || std::size_t(f.registro) >= disenio_.registros.size())
        return 0;
    return disenio_.registros[std::size_t(f.registro)].largo;
}

bool ModeloArchivo::LargoDistinto(const Fila& f) const
{
    if (f.registro < 0 || std::size_t(f.registro) >= disenio_.registros.size())
        return false;
    const RegistroVisor& r = disenio_.registros[std::size_t(f.registro)];
    // A record that may grow is flagged only when shorter than its layout length; a line of
    // unknown type never is.
    return r.largoMinimo ? f.largo < r.largo : f.largo != r.largo;
}

const ModeloArchivo::Leida& ModeloArchivo::Leo(int fila) const
{
    // A direct-mapped cache: row r uses slot r modulo the cache size, so the returned reference
    // holds only until Leo reads another row mapping to the same slot.
    Leida& l = cache_[std::size_t(fila) % cache_.size()];
    if (l.fila == fila)
        return l;
    const Fila f = FilaDe(fila);
    l.fila = fila;
    l.bytes.clear();
    // Only the first kMostrado bytes are read; a failed seek leaves the text empty.
    if (lectura_.seek(f.offset))
        l.bytes = lectura_.read(std::min(f.largo, kMostrado));
    const auto& t = tablas();
    l.texto.resize(l.bytes.size());
    QChar* d = l.texto.data();
    // One character per byte, so the layout's 1-based column k is texto[k - 1]; non-text bytes
    // become U+FFFD.
    for (qsizetype i = 0; i < l.bytes.size(); ++i)
        d[i] = QChar(t.caracter[static_cast<unsigned char>(l.bytes[i])]);
    return l;
}

QString ModeloArchivo::TextoLinea(int fila) const
{
    if (fila < 0 || fila >= visibles_)
        return {};
    return Leo(fila).texto;
}

int ModeloArchivo::ColumnaDeCaracter(int fila, int columna) const
{
    // Gives the index of the field covering 1-based character column `columna` in that line, or -1
    // when none does.
    if (fila < 0 || fila >= visibles_ || columna < 1)
        return -1;
    const Fila f = FilaDe(fila);
    CampoVisor c;
    for (int k = 0; k < maxCampos_ && CampoDe(f, k, c); ++k) {
        if (columna >= c.desde && columna <= c.hasta)
            return k;
    }
    return -1;
}

int ModeloArchivo::ColumnaDeError(qint64 i) const
{
    if (!errores_ || i < 0 || i >= errores_->Cantidad())
        return -1;
    const ErroresArchivo::Fila& e = (*errores_)[i];
    const qint64 fila = e.linea - 1;
    if (e.desde <= 0 || fila < 0 || fila >= visibles_)
        return -1;
    const Fila f = FilaDe(fila);
    if (e.desde > f.largo)
        return columnaFin();  // the line's end, or past a short line
    // A span covering the whole line goes to the length column: a 100-character line with an error
    // from 1 to 100 marks Largo rather than every field.
    if (e.desde == 1 && e.hasta >= f.largo && f.largo > 2)
        return columnaLargo();  // the whole line
    const int k = ColumnaDeCaracter(int(fila), e.desde);
    // A start column outside every field lands in the rest column.
    return k < 0 ? columnaResto() : k;
}

// The mark of a cell; the messages of the error rows pointing at it go to `mensajes`.
int ModeloArchivo::Marcar(int fila, int columna, QStringList* mensajes) const
{
    // Errors outrank anomalies: any error row of this line placed on this column makes the cell
    // Error; with mensajes null the search stops at the first, otherwise every message is
    // collected.
    int marca = Normal;
    if (errores_) {
        const auto [a, b] = errores_->DeLinea(fila + 1);
        for (qint64 i = a; i < b; ++i) {
            if (ColumnaDeError(i) == columna) {
                marca = Error;
                if (!mensajes)
                    break;
                mensajes->append(errores_->TextoDe(i).mensaje);
            }
        }
    }
    if (marca == Error)
        return marca;
    const Fila f = FilaDe(fila);
    if (columna == columnaLargo())
        return LargoDistinto(f) ? Anomalia : Normal;
    if (columna == columnaFin())
        return (disenio_.presentacion() && f.fin != FinCrLf) ? Anomalia : Normal;
    if (columna == columnaResto()) {
        CampoVisor c;
        int ultimo = 0;
        for (int k = 0; k < maxCampos_ && CampoDe(f, k, c); ++k)
            ultimo = std::max(ultimo, c.hasta);
        // Flagged when the line goes past the furthest field end; a line of unknown type is not.
        return f.registro >= 0 && f.largo > ultimo ? Anomalia : Normal;
    }
    // Field cells are checked for U+FFFD only in lines holding a non-text byte, and only within
    // the characters read.
    if (f.noTexto) {
        CampoVisor c;
        if (CampoDe(f, columna, c)) {
            const QString& t = Leo(fila).texto;
            for (int k = c.desde; k <= c.hasta && k <= t.size(); ++k) {
                if (t.at(k - 1) == QChar(u'\uFFFD'))
                    return Anomalia;
            }
        }
    }
    return Normal;
}

QString ModeloArchivo::Herramienta(int fila, int columna) const
{
    QStringList partes;
    Marcar(fila, columna, &partes);
    const Fila f = FilaDe(fila);
    const Leida& l = Leo(fila);
    CampoVisor c;
    if (columna == columnaLargo()) {
        const int esperado = Esperado(f);
        // LargoDistinto is true only for a known record, so indexing registros with f.registro
        // below is in range.
        if (LargoDistinto(f))
            partes.append(QStringLiteral("La línea tiene %1 caracteres; el diseño indica %2%3.")
                              .arg(f.largo)
                              .arg(disenio_.registros[std::size_t(f.registro)].largoMinimo
                                       ? QStringLiteral("al menos ")
                                       : QString())
                              .arg(esperado));
        else
            partes.append(QStringLiteral("La línea tiene %1 caracteres.").arg(f.largo));
    } else if (columna == columnaFin()) {
        partes.append(f.fin == SinFin
                          ? QStringLiteral("La última línea no termina con un fin de línea.")
                          : QStringLiteral("La línea termina en %1.")
                                .arg(QString::fromLatin1(NombreFin(f.fin))));
    } else if (columna == columnaResto()) {
        partes.append(QStringLiteral("Caracteres después del último campo del diseño."));
    } else if (CampoDe(f, columna, c)) {
        partes.append(QStringLiteral("Campo: %1  Columnas: %2–%3  Valor leído: «%4»")
                          .arg(c.titulo)
                          .arg(c.desde)
                          .arg(c.hasta)
                          .arg(l.texto.mid(c.desde - 1, c.hasta - c.desde + 1)));
        // Lists each byte of the field that is not Texto, including a CR kept inside a
        // presentation line, as far as the bytes read.
        for (int k = c.desde; k <= c.hasta && k <= l.bytes.size(); ++k) {
            const auto b = static_cast<unsigned char>(l.bytes[k - 1]);
            if (tablas().clase[b] != Texto)
                partes.append(QStringLiteral("Columna %1: el byte %2 no es texto Windows-1252.")
                                  .arg(k)
                                  .arg(Byte(b)));
        }
    }
    return partes.join(u'\n');
}

QVariant ModeloArchivo::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= visibles_)
        return {};
    const int fila = index.row();
    const int columna = index.column();
    const Fila f = FilaDe(fila);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        if (columna == columnaLargo()) {
            if (LargoDistinto(f))
                return QStringLiteral("%1 (debe ser %2)").arg(f.largo).arg(Esperado(f));
            return QString::number(f.largo);
        }
        if (columna == columnaFin())
            return QString::fromLatin1(NombreFin(f.fin));
        const QString& t = Leo(fila).texto;
        // The rest starts after the furthest field end: if that is column 250, mid(250) starts at
        // column 251.
        if (columna == columnaResto()) {
            CampoVisor c;
            int ultimo = 0;
            for (int k = 0; k < maxCampos_ && CampoDe(f, k, c); ++k)
                ultimo = std::max(ultimo, c.hasta);
            // A line of an unknown record type shows here whole.
            return t.mid(f.registro < 0 ? 0 : ultimo);
        }
        CampoVisor c;
        if (!CampoDe(f, columna, c))
            return QString();
        return t.mid(c.desde - 1, c.hasta - c.desde + 1);
    }
    case Qt::ToolTipRole:
        return Herramienta(fila, columna);
    case RolMarca:
        return Marcar(fila, columna, nullptr);
    case Qt::BackgroundRole: {
        const int m = Marcar(fila, columna, nullptr);
        if (m == Error)
            return QBrush(QColor(0xF4, 0xA6, 0xA6));
        if (m == Anomalia)
            return QBrush(QColor(0xFF, 0xDD, 0x88));
        return {};
    }
    case Qt::ForegroundRole:
        return Marcar(fila, columna, nullptr) != Normal ? QVariant(QBrush(Qt::black)) : QVariant();
    case Qt::FontRole:
        return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    case Qt::TextAlignmentRole:
        return columna >= columnaLargo() ? int(Qt::AlignRight | Qt::AlignVCenter)
                                         : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeloArchivo::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= visibles_)
            return {};
        // A line number has errors when its range in the list is not empty; its tooltip shows at
        // most 20 messages.
        const bool conError = errores_ && [&] {
            const auto [a, b] = errores_->DeLinea(section + 1);
            return a < b;
        }();
        switch (role) {
        case Qt::DisplayRole:
            return section + 1;
        case Qt::BackgroundRole:
            return conError ? QVariant(QBrush(QColor(0xF4, 0xA6, 0xA6))) : QVariant();
        case Qt::ToolTipRole: {
            if (!conError)
                return {};
            QStringList m;
            const auto [a, b] = errores_->DeLinea(section + 1);
            for (qint64 i = a; i < b && m.size() < 20; ++i)
                m.append(errores_->TextoDe(i).mensaje);
            return m.join(u'\n');
        }
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (section == columnaResto())
        return QStringLiteral("Resto");
    if (section == columnaLargo())
        return QStringLiteral("Largo");
    if (section == columnaFin())
        return QStringLiteral("Fin de línea");
    // An import layout's one record is index 0; a presentation file shows the record chosen by
    // setFilaEncabezado.
    const int r = disenio_.presentacion() ? registroEncabezado_ : 0;
    if (r < 0 || std::size_t(r) >= disenio_.registros.size())
        return {};
    const RegistroVisor& reg = disenio_.registros[std::size_t(r)];
    // The header shows the captions at the record's own length.
    const std::vector<CampoVisor> campos = disenio_.CamposDe(r, reg.largo);
    if (section < 0 || std::size_t(section) >= campos.size())
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    const CampoVisor& c = campos[std::size_t(section)];
    if (role == Qt::DisplayRole)
        return c.titulo;
    return QStringLiteral("%1%2 (columnas %3–%4)")
        .arg(reg.nombre.isEmpty() ? QString() : QStringLiteral("Registro %1: ").arg(reg.nombre),
             c.titulo)
        .arg(c.desde)
        .arg(c.hasta);
}

}  // namespace quelnor::verificacion
