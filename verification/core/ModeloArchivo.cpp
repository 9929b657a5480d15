#include "verification/core/ModeloArchivo.h"

#include "base/Windows1252.h"

#include <QBrush>
#include <QColor>
#include <QElapsedTimer>
#include <QFontDatabase>

#include <algorithm>

namespace quelnor::verificacion {

namespace {

constexpr qint64 kBloque = 1 << 20;
// A line longer than this is read only up to it when shown (its length is still counted).
constexpr qint32 kMostrado = 8192;

enum ClaseByte : quint8 { Texto = 0, CR, LF, NoTexto };

struct Tablas {
    std::array<quint8, 256> clase{};
    std::array<char16_t, 256> caracter{};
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
    static const char* const nombres[] = {"CR LF", "LF", "CR", "ninguno"};
    return nombres[fin];
}

}  // namespace

ModeloArchivo::ModeloArchivo(QObject* parent) : QAbstractTableModel(parent) {}

ModeloArchivo::~ModeloArchivo() = default;

bool ModeloArchivo::Abro(const QString& ruta, const DisenioVisor& disenio, QString& error)
{
    beginResetModel();
    indice_.close();
    lectura_.close();
    filas_.clear();
    filas_.shrink_to_fit();
    visibles_ = 0;
    resumen_ = {};
    for (Leida& l : cache_)
        l = Leida{};
    disenio_ = disenio;
    maxCampos_ = disenio.MaxCampos();
    ruta_ = ruta;
    error_.clear();
    leidos_ = 0;
    total_ = 0;
    completo_ = true;
    inicio_ = 0;
    largo_ = 0;
    noTexto_ = false;
    crPendiente_ = false;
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
        error = QFile::exists(ruta) ? QStringLiteral("No se puede leer el archivo %1.").arg(ruta)
                                    : QStringLiteral("No se encontró el archivo %1.").arg(ruta);
        indice_.close();
        lectura_.close();
        return false;
    }
    Indexo(50);
    return true;
}

void ModeloArchivo::Termino(qint64 finLinea, Fin fin)
{
    Fila f;
    f.offset = inicio_;
    f.largo = largo_;
    f.fin = fin;
    f.noTexto = noTexto_ ? 1 : 0;
    const int n = std::min<int>(largo_, 4);
    f.registro = qint8(disenio_.RegistroDe(QString::fromLatin1(cabeza_, n)));
    filas_.push_back(f);

    ++resumen_.lineas;
    switch (fin) {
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
    if (noTexto_ && resumen_.conNoTexto++ == 0)
        resumen_.primeraNoTexto = resumen_.lineas;
    inicio_ = finLinea;
    largo_ = 0;
    noTexto_ = false;
}

bool ModeloArchivo::Indexo(int milisegundos)
{
    if (completo_)
        return true;
    const auto& t = tablas();
    const bool soloLf = disenio_.presentacion();
    QElapsedTimer reloj;
    reloj.start();
    do {
        const qint64 base = leidos_;
        bloque_.resize(kBloque);
        const qint64 n = indice_.read(bloque_.data(), kBloque);
        if (n < 0) {
            error_ = QStringLiteral("No se pudo leer el archivo: ") + indice_.errorString();
            completo_ = true;
            break;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(bloque_.constData());
        for (qint64 i = 0; i < n; ++i) {
            if (!crPendiente_ && t.clase[p[i]] == Texto) {
                // A run of plain text: only its length and first bytes matter.
                qint64 j = i;
                while (j < n && t.clase[p[j]] == Texto)
                    ++j;
                for (qint64 k = i, h = largo_; k < j && h < 4; ++k, ++h)
                    cabeza_[h] = char(p[k]);
                largo_ += qint32(j - i);
                i = j - 1;
                continue;
            }
            const unsigned char b = p[i];
            const quint8 c = t.clase[b];
            if (crPendiente_) {
                crPendiente_ = false;
                if (c == LF) {
                    if (soloLf) {
                        Termino(base + i + 1, FinCrLf);
                    } else {
                        // The CR already ended the line: the pair is one end.
                        filas_.back().fin = FinCrLf;
                        --resumen_.cr;
                        ++resumen_.crlf;
                        inicio_ = base + i + 1;
                    }
                    continue;
                }
                if (soloLf) {
                    // A CR alone inside a line of a presentation file.
                    if (largo_ < 4)
                        cabeza_[largo_] = '\r';
                    ++largo_;
                    noTexto_ = true;
                }
            }
            if (c == Texto || c == NoTexto) {
                if (largo_ < 4)
                    cabeza_[largo_] = char(b);
                ++largo_;
                if (c == NoTexto)
                    noTexto_ = true;
            } else if (c == LF) {
                Termino(base + i + 1, FinLf);
            } else {  // CR
                crPendiente_ = true;
                if (!soloLf)
                    Termino(base + i + 1, FinCr);
            }
        }
        leidos_ += n;
        if (n < kBloque || leidos_ >= total_) {
            if (crPendiente_ && soloLf) {
                ++largo_;
                noTexto_ = true;
            }
            crPendiente_ = false;
            if (largo_ > 0 || noTexto_)
                Termino(leidos_, SinFin);
            completo_ = true;
        }
    } while (!completo_ && reloj.elapsed() < milisegundos);
    if (completo_) {
        bloque_ = QByteArray();
        indice_.close();
        filas_.shrink_to_fit();
    }
    if (int(filas_.size()) > visibles_) {
        beginInsertRows({}, visibles_, int(filas_.size()) - 1);
        visibles_ = int(filas_.size());
        endInsertRows();
    }
    Q_EMIT avance(leidos_, total_);
    return completo_;
}

void ModeloArchivo::UsoErrores(const ErroresArchivo* errores)
{
    errores_ = errores;
    if (visibles_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(visibles_ - 1, columnCount() - 1));
    Q_EMIT headerDataChanged(Qt::Vertical, 0, std::max(0, visibles_ - 1));
}

void ModeloArchivo::setFilaEncabezado(int fila)
{
    if (!disenio_.presentacion() || fila < 0 || fila >= visibles_)
        return;
    const int r = filas_[std::size_t(fila)].registro;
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
    return parent.isValid() || ruta_.isEmpty() ? 0 : maxCampos_ + 3;
}

bool ModeloArchivo::CampoDe(const Fila& f, int columna, CampoVisor& campo) const
{
    if (f.registro < 0 || std::size_t(f.registro) >= disenio_.registros.size())
        return false;
    const RegistroVisor& r = disenio_.registros[std::size_t(f.registro)];
    if (!r.largoMinimo) {
        if (std::size_t(columna) >= r.campos.size())
            return false;
        campo = r.campos[std::size_t(columna)];
        return true;
    }
    const std::vector<CampoVisor> campos = disenio_.CamposDe(f.registro, f.largo);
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
    return r.largoMinimo ? f.largo < r.largo : f.largo != r.largo;
}

const ModeloArchivo::Leida& ModeloArchivo::Leo(int fila) const
{
    Leida& l = cache_[std::size_t(fila) % cache_.size()];
    if (l.fila == fila)
        return l;
    const Fila& f = filas_[std::size_t(fila)];
    l.fila = fila;
    l.bytes.clear();
    if (lectura_.seek(f.offset))
        l.bytes = lectura_.read(std::min(f.largo, kMostrado));
    const auto& t = tablas();
    l.texto.resize(l.bytes.size());
    QChar* d = l.texto.data();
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
    if (fila < 0 || fila >= visibles_ || columna < 1)
        return -1;
    const Fila& f = filas_[std::size_t(fila)];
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
    const Fila& f = filas_[std::size_t(fila)];
    if (e.desde > f.largo)
        return columnaFin();  // the line's end, or past a short line
    if (e.desde == 1 && e.hasta >= f.largo && f.largo > 2)
        return columnaLargo();  // the whole line
    const int k = ColumnaDeCaracter(int(fila), e.desde);
    return k < 0 ? columnaResto() : k;
}

// The mark of a cell; the messages of the error rows pointing at it go to `mensajes`.
int ModeloArchivo::Marcar(int fila, int columna, QStringList* mensajes) const
{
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
    const Fila& f = filas_[std::size_t(fila)];
    if (columna == columnaLargo())
        return LargoDistinto(f) ? Anomalia : Normal;
    if (columna == columnaFin())
        return (disenio_.presentacion() && f.fin != FinCrLf) ? Anomalia : Normal;
    if (columna == columnaResto()) {
        CampoVisor c;
        int ultimo = 0;
        for (int k = 0; k < maxCampos_ && CampoDe(f, k, c); ++k)
            ultimo = std::max(ultimo, c.hasta);
        return f.registro >= 0 && f.largo > ultimo ? Anomalia : Normal;
    }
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
    const Fila& f = filas_[std::size_t(fila)];
    const Leida& l = Leo(fila);
    CampoVisor c;
    if (columna == columnaLargo()) {
        const int esperado = Esperado(f);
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
    const Fila& f = filas_[std::size_t(fila)];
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
