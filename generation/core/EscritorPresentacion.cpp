#include "generation/core/EscritorPresentacion.h"

#include "generation/core/ContenidoVersion.h"

#include "base/ContextoEjecucion.h"
#include "base/Importes.h"
#include "base/Rutinas.h"
#include "base/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace quelnor::generacion {

namespace {

// Windows-1252 byte of every character of the basic plane, taken once from the program's
// shared conversion. Control characters (C0, DEL and the C1 range) become a blank as well.
const std::array<char, 0x10000>& tablaBytes()
{
    static const std::array<char, 0x10000> tabla = [] {
        std::array<char, 0x10000> t{};
        for (int u = 0; u < 0x10000; ++u) {
            const QChar c{char16_t(u)};
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || c.isSurrogate()) {
                t[size_t(u)] = ' ';
                continue;
            }
            const QByteArray b = AWindows1252(QString(c), ' ');
            t[size_t(u)] = b.isEmpty() ? ' ' : b.front();
        }
        return t;
    }();
    return tabla;
}

enum class Tipo { Texto, Codigo, Importe };

struct Campo {
    Tipo tipo;
    int ancho;
    const char* nombre;  // as the user knows the field, for the refusal message
};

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
                bool valido = largo > 0 && i + largo <= n;
                for (int k = 1; valido && k < largo; ++k) {
                    const unsigned char cc = p[i + k];
                    valido = (cc & 0xC0) == 0x80;
                    cp = (cp << 6) | (cc & 0x3F);
                }
                if (!valido) {
                    // A byte that does not start a character: one blank for it.
                    buf_.push_back(' ');
                    ++i;
                } else {
                    buf_.push_back(cp < 0x10000 ? tabla[cp] : ' ');
                    i += largo;
                }
            }
            ++escritos;
        }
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
            if (std::isnan(d) || d <= -0.5)
                return Falla::Negativo;
            if (d >= kPotencias[ancho] - 0.5)
                return Falla::Excede;
            ceros(quint64(std::llround(d)), ancho);
            return Falla::Ninguna;
        }
        default: {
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

    Falla importe(db::ValueView v)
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
        const double centavos = d * 100.0;
        if (std::isnan(centavos))
            return Falla::NoNumerico;
        if (centavos <= -0.5)
            return Falla::Negativo;
        if (centavos >= 999999999999999.5)
            return Falla::Excede;
        ceros(quint64(std::llround(centavos)), 15);
        return Falla::Ninguna;
    }

    void finLinea() { buf_.append("\r\n", 2); }

private:
    std::string& buf_;
};

// The record layouts: the selected columns, in the order of the fields.
struct Registro {
    const char* tipo;      // "02", "03", "04"
    const char* consulta;  // filter appended
    int columnaNif;
    std::vector<Campo> campos;
};

const Registro& registro02()
{
    static const Registro r{
        "02",
        "SELECT TipoPersona, NIF, ApynRsoc, TipoDoc_Ent, NroDoc_Descripcion, PaisExpidio, "
        "Nacionalidad, PaisResidencia, EstadoProvincia, CiudadLocalidad, Direccion, "
        "LugarNacimiento_Constitucion, FechaNacimiento_Constitucion, ResidenciaTributaria, CDI, "
        "ApynRepresentante, CUITRepresentante FROM R2_Sujetos WHERE ",
        1,
        {{Tipo::Codigo, 1, "Tipo Persona"},
         {Tipo::Texto, 20, nullptr},
         {Tipo::Texto, 30, nullptr},
         {Tipo::Codigo, 2, "Tipo de Documento / Tipo de Entidad"},
         {Tipo::Texto, 30, nullptr},
         {Tipo::Codigo, 3, "País que lo Expidió"},
         {Tipo::Codigo, 3, "Nacionalidad Actual"},
         {Tipo::Codigo, 3, "País de Residencia"},
         {Tipo::Texto, 30, nullptr},
         {Tipo::Texto, 30, nullptr},
         {Tipo::Texto, 50, nullptr},
         {Tipo::Codigo, 3, "Lugar de Nacimiento / Lugar de Constitución"},
         {Tipo::Codigo, 8, "Fecha de Nacimiento / Fecha de Constitución"},
         {Tipo::Codigo, 3, "Residencia Tributaria"},
         {Tipo::Codigo, 11, "Clave de Identificación (CDI)"},
         {Tipo::Texto, 30, nullptr},
         {Tipo::Codigo, 11, "CUIT del Representante Legal"}}};
    return r;
}

const Registro& registro03()
{
    // The currency is a three-letter code written as stored; as a text field it keeps its
    // three positions even when stored shorter.
    static const Registro r{
        "03",
        "SELECT NIF, TipoRetribucion, FechaPago, MontoPesos, TipoMoneda, MontoMonedaOriginal, "
        "ImpuestoRetenido, DenominacionEntidad, TipoCuenta, NumeroCuenta, PaisDestino "
        "FROM R3_Retribuciones WHERE ",
        0,
        {{Tipo::Texto, 20, nullptr},
         {Tipo::Codigo, 3, "Tipo de Retribución, Ganancia o Enriquecimiento pagado"},
         {Tipo::Codigo, 8, "Fecha de Pago"},
         {Tipo::Importe, 15, "Monto en Pesos"},
         {Tipo::Texto, 3, nullptr},
         {Tipo::Importe, 15, "Monto en Moneda Original"},
         {Tipo::Importe, 15, "Impuesto a las Ganancias Retenido"},
         {Tipo::Texto, 30, nullptr},
         {Tipo::Texto, 30, nullptr},
         {Tipo::Texto, 30, nullptr},
         {Tipo::Codigo, 3, "País cuenta de destino"}}};
    return r;
}

const Registro& registro04()
{
    static const Registro r{
        "04",
        "SELECT NIF, TipoInversion, DescripcionTenencia, DetalleOtrosActivos, "
        "ClaveIdentificacionInversion, ValorFinal, ValorRenta, ValorDividendos, "
        "ValorOtrasRentas FROM R4_Colocaciones WHERE ",
        0,
        {{Tipo::Texto, 20, nullptr},
         {Tipo::Codigo, 2, "Tipo Inversión o Cuenta"},
         {Tipo::Codigo, 2, "Descripción Tenencia y/o Custodia de Valores"},
         {Tipo::Texto, 25, nullptr},
         {Tipo::Texto, 30, nullptr},
         {Tipo::Importe, 15, "Valor Final"},
         {Tipo::Importe, 15, "Valor Renta"},
         {Tipo::Importe, 15, "Valor Dividendos"},
         {Tipo::Importe, 15, "Valor Otras Rentas"}}};
    return r;
}

const Registro& registro(TipoDetalle t)
{
    switch (t) {
    case TipoDetalle::Sujeto:
        return registro02();
    case TipoDetalle::Retribucion:
        return registro03();
    default:
        return registro04();
    }
}

// How a failure to read a record table is told: the description, the engine's words and its
// code.
QString errorConsulta(const db::DbError& e)
{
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
    const QString que = QStringLiteral("El campo \"%1\" del registro %2 número %3 (NIF %4)")
                            .arg(QString::fromUtf8(c.nombre), QString::fromLatin1(r.tipo))
                            .arg(numero)
                            .arg(textoNif(st, r.columnaNif));
    QString porque;
    switch (f) {
    case Falla::Excede:
        porque = c.tipo == Tipo::Importe
                     ? QStringLiteral(" tiene un importe que no cabe en 15 dígitos: %1.")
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
    if (c.tipo == Tipo::Importe && f != Falla::NoNumerico) {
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
    Escritor(QIODevice& salida, db::Database& local, const DatosPresentacion& d,
             const std::function<void(int)>& avance)
        : salida_(salida), local_(local), d_(d), avance_(avance)
    {}

    ResultadoEscritura escribo()
    {
        const bool movimientos = d_.conMovimientos;
        const bool colocaciones = movimientos && FebreroPosterior2013(d_.periodo);
        cant_ = movimientos ? d_.cantidades : Cantidades{};
        if (!colocaciones)
            cant_.colocaciones = 0;
        total_ = cant_.detalle();

        informo(0);
        cabecera();
        registro01();
        if (!vuelco())
            return res_;
        if (movimientos && !d_.archivoDetalle.isEmpty()) {
            if (!vuelco(true) || !copioDetalle())
                return res_;
        } else if (movimientos) {
            if (!detalle(TipoDetalle::Sujeto) || !detalle(TipoDetalle::Retribucion))
                return res_;
            if (colocaciones && !detalle(TipoDetalle::Colocacion))
                return res_;
        }
        registro90();
        if (!vuelco(true))
            return res_;
        informo(100);
        return res_;
    }

private:
    void informo(int porcentaje)
    {
        if (porcentaje == ultimo_)
            return;
        ultimo_ = porcentaje;
        if (avance_)
            avance_(porcentaje);
    }

    void cabecera()
    {
        linea_.fijo("HEAD10 01 01 ");
        linea_.ceros(quint64(cant_.detalle() + 2), 6);
        fin();
    }

    void registro01()
    {
        linea_.fijo("01");
        linea_.ceros(quint64(std::llround(d_.cuit)), 11);
        linea_.texto(d_.periodo, 6);
        const QString sec = d_.secuencia.trimmed();
        linea_.ceros(sec.toULongLong(), 2);
        linea_.texto(NombreLimpio(d_.nombre), 200);
        linea_.texto(d_.hora, 6);
        linea_.fijo("0103");
        linea_.fijo("010");
        const QByteArray nro = AWindows1252(d_.nroVerificador);
        linea_.fijo(std::string_view(nro.constData(), size_t(nro.size())));
        linea_.fijo("4500");
        linea_.texto(d_.codigoVersion, 5);
        linea_.fijo("00");
        linea_.ceros(quint64(cant_.detalle()), 6);
        fin();
    }

    void registro90()
    {
        linea_.fijo("90");
        linea_.texto(d_.domicilio, 150);
        linea_.ceros(quint64(cant_.sujetos), 6);
        linea_.ceros(quint64(cant_.retribuciones), 6);
        linea_.ceros(quint64(cant_.colocaciones), 6);
        linea_.texto(d_.fechaPrograma, 20);
        linea_.texto(d_.fechaGeneracion, 8);
        fin();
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
        b.clear();
        return true;
    }

    bool detalle(TipoDetalle t)
    {
        const Registro& r = registro(t);
        db::Statement q;
        try {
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
                const qint64 p = escritos_ * 100 / total_;
                informo(int(p > 100 ? 100 : p));
            }
            if (auto rechazo = FormateoDetalle(t, q, numero, buffer_))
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
            informo(int(leidos * 100 / std::max<qint64>(1, tamanio)));
        }
        res_.lineas += cant_.detalle();
        return true;
    }

    static QString errorLectura(const Registro& r, const QString& detalle)
    {
        return QStringLiteral("No se pudieron leer los registros %1 de la declaración: %2")
            .arg(QString::fromLatin1(r.tipo), detalle);
    }

    QIODevice& salida_;
    db::Database& local_;
    const DatosPresentacion& d_;
    const std::function<void(int)>& avance_;
    std::string buffer_;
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
    return QString::fromLatin1(registro(tipo).consulta) + ContextoEjecucion::FiltroDeclaracion() +
           QStringLiteral(" ORDER BY rowid");
}

int ColumnaNifDetalle(TipoDetalle tipo)
{
    return registro(tipo).columnaNif;
}

std::optional<QString> FormateoDetalle(TipoDetalle tipo, const db::Statement& st,
                                       qint64 numero, std::string& salida)
{
    const Registro& r = registro(tipo);
    const size_t inicio = salida.size();
    Linea linea(salida);
    linea.fijo(std::string_view(r.tipo, 2));
    const size_t nCampos = r.campos.size();
    for (size_t i = 0; i < nCampos; ++i) {
        const Campo& c = r.campos[i];
        const int col = int(i);
        // One engine call per column: the value's own accessors take no lock (the statement
        // is used by this thread only).
        const db::ValueView v = st.view(col);
        Falla f = Falla::Ninguna;
        switch (c.tipo) {
        case Tipo::Texto: {
            const std::string_view bytes = v.utf8();
            linea.texto(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                        c.ancho);
            break;
        }
        case Tipo::Codigo:
            f = linea.codigo(v, c.ancho);
            break;
        case Tipo::Importe:
            f = linea.importe(v);
            break;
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
        if (version->FallaDestino())
            return CausaFallaEscritura(version->Destino(), pedido);
        return version->errorString();
    }
    const QString lleno = QStringLiteral("no hay espacio suficiente en el disco");
    if (const auto* archivo = qobject_cast<const QFileDevice*>(&dispositivo)) {
        if (archivo->error() == QFileDevice::ResourceError)
            return lleno;
        if (!archivo->fileName().isEmpty()) {
            const QStorageInfo disco(QFileInfo(archivo->fileName()).absolutePath());
            if (disco.isValid() && disco.bytesAvailable() < pedido)
                return lleno;
        }
    }
    return QStringLiteral("error de escritura: %1").arg(dispositivo.errorString());
}

bool FebreroPosterior2013(const QString& periodo)
{
    return periodo.size() == 6 && periodo.right(2) == QStringLiteral("02") &&
           periodo.left(4).toInt() > 2013;
}

QString CodigoVersion(const QString& etiquetaVersion)
{
    return etiquetaVersion.endsWith(QStringLiteral("BETA ")) ? QStringLiteral("B0100")
                                                             : QStringLiteral("00100");
}

ResultadoEscritura EscriboPresentacion(QIODevice& salida, db::Database& local,
                                       const DatosPresentacion& datos,
                                       const std::function<void(int)>& avance)
{
    Escritor escritor(salida, local, datos, avance);
    return escritor.escribo();
}

}  // namespace quelnor::generacion
