#include "verification/core/VerificoPresentacion.h"

#include "base/DisenioPresentacion.h"
#include "base/ExcepcionesSistema.h"
#include "base/Reloj.h"
#include "base/Rutinas.h"
#include "base/Windows1252.h"
#include "db/ClaveNif.h"
#include "import/core/BusquedaDuplicados.h"
#include "import/core/CamposLinea.h"
#include "import/core/ClavesEnMemoria.h"
#include "import/core/ControlCampos.h"
#include "import/core/DisenioImportacion.h"
#include "import/core/Importacion.h"
#include "validation/ListaErrores.h"
#include "validation/MotorValidacion.h"
#include "verification/core/CamposPresentacion.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QTime>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace quelnor::verificacion {

using importacion::Campos;
using importacion::Disenio;
using importacion::Tipo;

namespace {

// A line longer than this is no record of the file: its checks stop, and the rest of it is
// read without being kept.
constexpr qint64 kLargoMaximo = 4096;

using presentacion::TipoRegistro;

// The records in the order the file holds them (presentacion::TipoRegistro), and a line of
// none of them.
enum Clase { Cabecera = 0, R01, R02, R03, R04, R90, Desconocido };

const presentacion::DisenioRegistro& DisenioDe(Clase c)
{
    return presentacion::DisenioDe(TipoRegistro(c));
}

QString NombreClase(Clase c)
{
    return c == Desconocido ? QStringLiteral("?") : DisenioDe(c).nombre;
}

// The record type's field, the same in every record but the header.
const presentacion::CampoPresentacion& CampoTipo()
{
    return DisenioDe(R02).campos[presentacion::kCampoTipo];
}

// The file's lines, read a block at a time until a read gives nothing (never by the file's
// size, which a device has not). A line is kept up to kLargoMaximo + 1 bytes (a record and
// its CR) and read to its LF all the same, or to its first NUL byte: a file holding one is no
// text file, and its reading ends there (a device such as /dev/zero never ends).
class LectorArchivo {
public:
    struct Linea {
        QByteArray bytes;  // its first bytes, the LF not included
        qint64 offset = 0;
        qint64 largo = 0;  // every byte before the LF (or before the NUL)
        bool fin = false;  // ended by LF
        qint64 nul = 0;    // the NUL byte's column, from 1; 0 when none
    };

    explicit LectorArchivo(QFile& archivo) : archivo_(archivo) {}

    // The next line; false at the end of the file, or when it cannot be read (error()).
    bool Siguiente(Linea& l)
    {
        l.bytes.clear();
        l.offset = offset_;
        l.largo = 0;
        l.fin = false;
        l.nul = 0;
        bool leida = false;
        for (;;) {
            if (pos_ == bloque_.size() && !Lleno())
                return leida;
            const char* p = bloque_.constData() + pos_;
            const qsizetype resto = bloque_.size() - pos_;
            const auto* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(resto)));
            qsizetype tramo = lf ? lf - p : resto;
            const auto* nul = static_cast<const char*>(std::memchr(p, '\0', std::size_t(tramo)));
            if (nul)
                tramo = nul - p;
            const qsizetype guardo = std::min<qsizetype>(
                tramo, std::max<qsizetype>(0, kLargoMaximo + 1 - l.bytes.size()));
            l.bytes.append(p, guardo);
            l.largo += tramo;
            pos_ += tramo;
            offset_ += tramo;
            leida = true;
            if (nul) {
                l.nul = l.largo + 1;
                return true;
            }
            if (lf) {
                l.fin = true;
                ++pos_;
                ++offset_;
                return true;
            }
        }
    }

    qint64 leidos() const { return offset_; }
    bool error() const { return error_; }

private:
    bool Lleno()
    {
        if (error_ || terminado_)
            return false;
        bloque_.resize(64 * 1024);
        const qint64 n = archivo_.read(bloque_.data(), bloque_.size());
        if (n <= 0) {
            error_ = n < 0;
            terminado_ = true;
            bloque_.clear();
            pos_ = 0;
            return false;
        }
        bloque_.resize(qsizetype(n));
        pos_ = 0;
        return true;
    }

    QFile& archivo_;
    QByteArray bloque_;
    qsizetype pos_ = 0;
    qint64 offset_ = 0;
    bool error_ = false;
    bool terminado_ = false;
};

// The first byte that is not text (a control character, a CR alone among them, DEL or one of
// the five bytes Windows-1252 leaves undefined), or -1.
qsizetype NoTexto(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return i;
    }
    return -1;
}

QString TextoByte(unsigned char b)
{
    return QStringLiteral("byte 0x") + QString::number(b, 16).rightJustified(2, u'0').toUpper();
}

// A 03 or 04 record's key, as a digest, with where its line starts to read it back.
struct Clave {
    quint64 resumen;
    qint64 offset;
    qint64 linea;
    bool operator<(const Clave& o) const
    {
        return resumen != o.resumen ? resumen < o.resumen : linea < o.linea;
    }
};

class Verificador : private importacion::DestinoHallazgos {
public:
    Verificador(db::Database& local, db::Database& tablas, const ContextoEjecucion& contexto)
        : local_(local), tablas_(tablas), contexto_(contexto), ctx_(contexto)
    {
        // The period is record 01's only: with no valid one, nothing is judged against another.
        ctx_.PeriodoActivo.clear();
    }

    ResultadoVerificacion Corro(const QString& ruta);
    AvanceVerificacion avance;

private:
    void Linea(const LectorArchivo::Linea& leida);
    void Detenida(const QString& l, qint64 columna);
    void SujetoHasta(const QString& l, qint64 columna);
    Clase ClaseDe(const QString& l) const;
    void Orden(Clase c);
    void Hallazgo(const QString& mensaje, const Evidencia& e = {});
    Evidencia De(const QString& campo, int desde, int hasta) const;
    Evidencia De(const presentacion::CampoUbicado& campo) const;
    void LineaCabecera(const QString& l);
    void Registro01(const QString& l);
    void Detalle(Clase c, const QString& l, qint64 offset);
    void Registro90(const QString& l);
    void Digitos(const QString& l, const QString& campo, int desde, int hasta);
    void Fijo(const QString& l, const presentacion::CampoPresentacion& campo);
    void Cuentas();
    void Duplicados(QFile& archivo, std::vector<Clave>& claves, Clase c);
    QString KeyDe(Clase c, const Campos& f) const;
    bool DelPeriodoDesconocido(int campo) const;

    void Regla(const QString& mensaje, const QString& errorEjecucion, int campo) override;
    void Fila(const QString& mensaje, int campo) override;
    Evidencia EvidenciaCampo(int campo) const;

    db::Database& local_;
    db::Database& tablas_;
    const ContextoEjecucion& contexto_;
    ContextoEjecucion ctx_;  // with the informant and period of record 01
    std::unique_ptr<ListaErrores> errores_;
    std::unique_ptr<ExcepcionesSistema> excepciones_;
    std::unique_ptr<MotorValidacion> motor_;
    std::array<Disenio, 3> disenios_;
    std::array<std::unique_ptr<importacion::ControlCampos>, 3> control_;
    importacion::ConjuntoClaves nifs_;
    std::vector<Clave> claves03_, claves04_;

    qint64 nro_ = 0;                    // the current line's number, from 1
    QString linea_;                     // the current line, decoded
    QString cuerpo_;                    // the current detail record without its type
    Campos f_;                          // its fields, views of cuerpo_
    Tipo tipo_ = Tipo::Sujetos;         // its type
    const Disenio* disenio_ = nullptr;  // its layout
    int fase_ = -1;                     // the last record class seen, for the order
    std::array<qint64, 6> cantidad_{};
    QString cabecera_, registro01_, registro90_;
    qint64 lineaCabecera_ = 0, linea01_ = 0, linea90_ = 0;
    qint64 hallazgos_ = 0;
    // A line whose record type could not be read, or names no record: the records present
    // are not known, so neither the counts nor a missing record are judged.
    bool tiposIncompletos_ = false;
    // A 02 record read only up to before its NIF: a 03 or 04 record's subject may be it.
    bool sujetosIncompletos_ = false;
};

Evidencia Verificador::De(const QString& campo, int desde, int hasta) const
{
    Evidencia e;
    e.campo = campo;
    e.desde = desde;
    e.hasta = hasta;
    e.valor = linea_.mid(desde - 1, hasta - desde + 1);
    return e;
}

Evidencia Verificador::De(const presentacion::CampoUbicado& campo) const
{
    return De(campo.titulo, campo.desde, campo.hasta);
}

void Verificador::Hallazgo(const QString& mensaje, const Evidencia& e)
{
    errores_->GraboError(double(nro_), mensaje, e);
    ++hallazgos_;
}

void Verificador::Digitos(const QString& l, const QString& campo, int desde, int hasta)
{
    if (!EsNumerico(l.mid(desde - 1, hasta - desde + 1)))
        Hallazgo(QStringLiteral("EL CAMPO %1 DEBE TENER SOLO DÍGITOS").arg(campo.toUpper()),
                 De(campo, desde, hasta));
}

void Verificador::Fijo(const QString& l, const presentacion::CampoPresentacion& campo)
{
    if (l.mid(campo.desde - 1, campo.fijo.size()) != campo.fijo)
        Hallazgo(
            QStringLiteral("EL CAMPO %1 DEBE SER «%2»").arg(campo.titulo.toUpper(), campo.fijo),
            De(campo.titulo, campo.desde, campo.desde + int(campo.fijo.size()) - 1));
}

ResultadoVerificacion Verificador::Corro(const QString& ruta)
{
    ResultadoVerificacion r;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        r.error = QFile::exists(ruta) ? QStringLiteral("No se puede leer el archivo %1.").arg(ruta)
                                      : QStringLiteral("No se encontró el archivo %1.").arg(ruta);
        return r;
    }
    try {
        for (Tipo t : {Tipo::Sujetos, Tipo::Retribuciones, Tipo::Colocaciones})
            disenios_[std::size_t(int(t) - 1)] = DisenioDetalle(t);
        if (!contexto_.CarpetaSuite.isEmpty())
            excepciones_ = std::make_unique<ExcepcionesSistema>(contexto_.CarpetaSuite,
                                                                contexto_.ClaveBaseDatos);
        // The findings land together: a file of a million faulty records writes them in one
        // transaction, not one each.
        db::Transaction tx(local_);
        errores_ = std::make_unique<ListaErrores>(local_);
        errores_->Limpio();

        LectorArchivo lector(archivo);
        LectorArchivo::Linea leida;
        bool binario = false;
        while (lector.Siguiente(leida)) {
            ++nro_;
            if (avance && nro_ % 4096 == 0 && !avance(lector.leidos(), archivo.size())) {
                // The transaction is not committed: the error list stays as it was.
                r.error = kMensajeVerificacionCancelada;
                return r;
            }
            if (leida.nul > 0) {
                // No text file holds a NUL byte: what follows is not read, and nothing is
                // judged from what is missing.
                linea_ = DesdeWindows1252(leida.bytes);
                const int columna =
                    int(std::min<qint64>(leida.nul, std::numeric_limits<int>::max()));
                Hallazgo(QStringLiteral("EL REGISTRO TIENE EL BYTE 0x00 EN LA COLUMNA %1: EL "
                                        "ARCHIVO NO ES DE TEXTO Y NO SE LEYÓ MÁS ALLÁ DE ESTE "
                                        "REGISTRO")
                             .arg(leida.nul),
                         Evidencia{QStringLiteral("Carácter que no es texto"),
                                   columna,
                                   columna,
                                   TextoByte(0),
                                   {}});
                binario = true;
                break;
            }
            Linea(leida);
        }
        if (lector.error()) {
            r.error = QStringLiteral("No se pudo leer el archivo: ") + archivo.errorString();
            return r;
        }
        r.lineas = nro_;
        nro_ = 0;  // what follows is about the file as a whole
        if (!binario)
            Cuentas();
        Duplicados(archivo, claves03_, R03);
        Duplicados(archivo, claves04_, R04);
        tx.commit();
    } catch (const db::DbError& e) {
        r.error = e.message();
        return r;
    }
    r.ok = true;
    r.hallazgos = hallazgos_;
    return r;
}

Clase Verificador::ClaseDe(const QString& l) const
{
    const std::optional<TipoRegistro> t = presentacion::TipoDeLinea(l);
    return t ? Clase(*t) : Desconocido;
}

// The order: header, 01, 02…, 03…, 04…, 90, each of header, 01 and 90 once.
void Verificador::Orden(Clase c)
{
    const presentacion::CampoPresentacion& tipo = CampoTipo();
    const bool unico = c == Clase::Cabecera || c == R01 || c == R90;
    if (fase_ == R90) {
        Hallazgo(QStringLiteral("HAY UN REGISTRO %1 DESPUÉS DEL REGISTRO 90").arg(NombreClase(c)),
                 De(tipo.titulo, tipo.desde, tipo.hasta()));
    } else if (unico && c == fase_) {
        Hallazgo(QStringLiteral("EL REGISTRO %1 ESTÁ REPETIDO").arg(NombreClase(c)),
                 De(tipo.titulo, tipo.desde, tipo.hasta()));
    } else if (c < fase_) {
        Hallazgo(QStringLiteral("EL REGISTRO %1 ESTÁ FUERA DE ORDEN: VA ANTES DEL REGISTRO %2")
                     .arg(NombreClase(c), NombreClase(Clase(fase_))),
                 De(tipo.titulo, tipo.desde, tipo.hasta()));
    } else if (c > Clase::Cabecera && fase_ < c - 1 && c <= R02 && !tiposIncompletos_) {
        // After a line of unknown type, the record missing may be that one.
        Hallazgo(
            QStringLiteral("FALTA EL REGISTRO %1 ANTES DE ESTE").arg(NombreClase(Clase(c - 1))),
            De(tipo.titulo, tipo.desde, tipo.hasta()));
    }
    fase_ = std::max(fase_, int(c));
}

void Verificador::Linea(const LectorArchivo::Linea& leida)
{
    QByteArray bytes = leida.bytes;
    qint64 largo = leida.largo;
    if (leida.fin && bytes.endsWith('\r') && largo <= bytes.size()) {
        bytes.chop(1);
        --largo;
    }
    if (largo > kLargoMaximo) {
        // Far longer than any record: its checks stop at once, the rest of it was not kept.
        linea_.clear();
        Hallazgo(QStringLiteral("EL REGISTRO ES MÁS LARGO QUE CUALQUIER REGISTRO DEL "
                                "ARCHIVO DE PRESENTACIÓN"),
                 Evidencia{QStringLiteral("Registro completo"),
                           1,
                           int(kLargoMaximo),
                           QStringLiteral("más de %1 caracteres").arg(kLargoMaximo),
                           {}});
        bytes.truncate(kLargoMaximo);
        const qsizetype malo = NoTexto(bytes);
        Detenida(DesdeWindows1252(bytes), malo < 0 ? kLargoMaximo + 1 : malo + 1);
        return;
    }
    // The line's end: CR LF is the only one the file admits.
    linea_ = DesdeWindows1252(bytes);
    if (!leida.fin) {
        Hallazgo(QStringLiteral("EL ÚLTIMO REGISTRO NO TERMINA EN CR LF"),
                 Evidencia{QStringLiteral("Fin de línea"), int(bytes.size()) + 1,
                           int(bytes.size()) + 1, QStringLiteral("fin del archivo"), {}});
    } else if (largo == leida.largo) {
        Hallazgo(QStringLiteral("EL REGISTRO TERMINA EN LF SIN CR"),
                 Evidencia{QStringLiteral("Fin de línea"),
                           int(bytes.size()) + 1,
                           int(bytes.size()) + 1,
                           QStringLiteral("LF"),
                           {}});
    }
    // Text only: a control character (a CR alone among them) or an undefined byte stops the
    // line's checks, whose fields would be shifted or meaningless.
    const qsizetype malo = NoTexto(bytes);
    if (malo >= 0) {
        Hallazgo(QStringLiteral("EL REGISTRO TIENE UN CARÁCTER QUE NO ES TEXTO"),
                 Evidencia{QStringLiteral("Carácter que no es texto"),
                           int(malo) + 1,
                           int(malo) + 1,
                           TextoByte(static_cast<unsigned char>(bytes[malo])),
                           {}});
        Detenida(linea_, malo + 1);
        return;
    }
    const QString& l = linea_;

    const Clase c = ClaseDe(l);
    if (c == Desconocido) {
        const presentacion::CampoPresentacion& tipo = CampoTipo();
        Hallazgo(QStringLiteral("EL TIPO DE REGISTRO NO EXISTE"),
                 De(tipo.titulo, tipo.desde, tipo.hasta()));
        // Which record it was meant to be is not known.
        tiposIncompletos_ = true;
        return;
    }
    ++cantidad_[c];
    Orden(c);

    const presentacion::DisenioRegistro& d = DisenioDe(c);
    const int largoRegistro = d.largo;
    const bool corto = l.size() < largoRegistro;
    // The header, record 01 and record 90 grow with the verification number and with a count
    // of a million or more.
    if (corto || (!d.crece() && l.size() != largoRegistro)) {
        Hallazgo(QStringLiteral("LA LONGITUD DEL REGISTRO %1 DEBE SER DE %2 CARACTERES")
                     .arg(NombreClase(c))
                     .arg(largoRegistro),
                 Evidencia{QStringLiteral("Registro completo"),
                           l.isEmpty() ? 0 : 1,
                           int(l.size()),
                           QStringLiteral("%1 caracteres; el diseño indica %2")
                               .arg(l.size())
                               .arg(largoRegistro),
                           {}});
        if (corto) {
            if (c == R02)
                SujetoHasta(l, l.size() + 1);
            return;
        }
    }
    switch (c) {
    case Clase::Cabecera:
        LineaCabecera(l);
        break;
    case R01:
        Registro01(l);
        break;
    case R02:
    case R03:
    case R04:
        Detalle(c, l, leida.offset);
        break;
    case R90:
        Registro90(l);
        break;
    case Desconocido:
        break;
    }
}

// A line whose checks stopped at `columna` (from 1; a byte that is not text, or the end of
// what was kept of a line too long): it still counts as the record its type names, so no
// count, order or missing record is reported because of it; nothing after its type is judged.
void Verificador::Detenida(const QString& l, qint64 columna)
{
    // Only what comes before that column names the record.
    const Clase c = ClaseDe(l.left(int(std::min<qint64>(columna - 1, l.size()))));
    if (c == Desconocido) {
        tiposIncompletos_ = true;
        return;
    }
    ++cantidad_[c];
    Orden(c);
    if (c == R02)
        SujetoHasta(l, columna);
}

// A 02 record read only up to `columna` (from 1, not included): its subject is known when its
// NIF lies before that column.
void Verificador::SujetoHasta(const QString& l, qint64 columna)
{
    const presentacion::CampoPresentacion& nif = CampoDetalle(Tipo::Sujetos, 1);
    if (columna > nif.hasta())
        nifs_.Agrego(db::ClaveNif(l.mid(nif.desde - 1, nif.ancho)));
    else
        sujetosIncompletos_ = true;
}

void Verificador::LineaCabecera(const QString& l)
{
    namespace c = presentacion::cabecera;
    cabecera_ = l;
    lineaCabecera_ = nro_;
    Fijo(l, DisenioDe(Clase::Cabecera).campos[c::Identificacion]);
    const auto campos = presentacion::Ubico(TipoRegistro::Cabecera, l.size());
    const presentacion::CampoUbicado& cantidad = campos[c::Cantidad];
    Digitos(l, cantidad.titulo, cantidad.desde, int(l.size()));
}

void Verificador::Registro01(const QString& l)
{
    namespace c = presentacion::r01;
    registro01_ = l;
    linea01_ = nro_;
    const auto campos = presentacion::Ubico(TipoRegistro::R01, l.size());
    const auto valor = [&](int campo) {
        return l.mid(campos[campo].desde - 1, campos[campo].hasta - campos[campo].desde + 1);
    };
    const QString cuit = valor(c::Cuit);
    if (!EsNumerico(cuit) || !CuitValida(cuit, excepciones_.get()))
        Hallazgo(QStringLiteral("EL CAMPO CUIT DEL INFORMANTE NO ES UNA CUIT VÁLIDA"),
                 De(campos[c::Cuit]));
    else
        ctx_.CuitContribuyente = cuit.toDouble();
    const QString periodo = valor(c::Periodo);
    const int mes = periodo.right(2).toInt();
    if (!EsNumerico(periodo) || mes < 1 || mes > 12 || periodo.left(4).toInt() < 1850)
        Hallazgo(QStringLiteral("EL CAMPO PERÍODO NO ES UN AÑO Y MES VÁLIDOS"),
                 De(campos[c::Periodo]));
    else
        ctx_.PeriodoActivo = periodo;
    Digitos(l, campos[c::Secuencia].titulo, campos[c::Secuencia].desde, campos[c::Secuencia].hasta);
    const QString textoHora = valor(c::Hora);
    const QTime hora = QTime::fromString(textoHora, QStringLiteral("HHmmss"));
    if (!EsNumerico(textoHora) || !hora.isValid())
        Hallazgo(QStringLiteral("EL CAMPO HORA DE GENERACIÓN NO ES UNA HORA VÁLIDA"),
                 De(campos[c::Hora]));
    Fijo(l, DisenioDe(R01).campos[c::Formulario]);
}

void Verificador::Registro90(const QString& l)
{
    registro90_ = l;
    linea90_ = nro_;
    // The three counts, however many digits each took, and the two dates after them.
    const auto campos = presentacion::Ubico(TipoRegistro::R90, l.size());
    const presentacion::DisenioRegistro& d = DisenioDe(R90);
    const int primera = d.creceDesde;
    const int ultima = campos.size() == d.campos.size() ? d.creceHasta - 1 : d.creceDesde;
    Digitos(l, d.tituloCrece, campos[std::size_t(primera)].desde,
            campos[std::size_t(ultima)].hasta);
    const presentacion::CampoUbicado& fechaCampo = campos.back();
    const QString fecha = l.mid(fechaCampo.desde - 1, fechaCampo.hasta - fechaCampo.desde + 1);
    if (!FechaValida(fecha.mid(6, 2) + fecha.mid(4, 2) + fecha.left(4)))
        Hallazgo(QStringLiteral("EL CAMPO FECHA DE GENERACIÓN NO ES UNA FECHA VÁLIDA"),
                 De(fechaCampo));
}

void Verificador::Detalle(Clase c, const QString& l, qint64 offset)
{
    const Tipo tipo = Tipo(int(c) - 1);
    const std::size_t i = std::size_t(int(tipo) - 1);
    if (!motor_) {
        // The rules judge dates against the declaration of record 01.
        motor_ = std::make_unique<MotorValidacion>(tablas_, ctx_, Reloj::hoy(), excepciones_.get());
    }
    if (!control_[i]) {
        importacion::DestinoHallazgos& destino = *this;
        for (Tipo t : {Tipo::Sujetos, Tipo::Retribuciones, Tipo::Colocaciones})
            control_[std::size_t(int(t) - 1)] =
                std::make_unique<importacion::ControlCampos>(t, *motor_, destino);
        // One set of the file's subjects, for the duplicates and for the other records.
        control_[1]->UsoSujetos(&nifs_);
        control_[2]->UsoSujetos(&nifs_);
    }
    tipo_ = tipo;
    disenio_ = &disenios_[i];
    // The fields are views of the record without its type: it must outlive them.
    cuerpo_ = l.mid(CampoTipo().hasta());
    importacion::CortoCampos(*disenio_, cuerpo_, f_);

    if (c == R04 && !ctx_.PeriodoActivo.isEmpty() &&
        !(ctx_.PeriodoActivo.right(2) == QStringLiteral("02") &&
          ctx_.PeriodoActivo.left(4).toInt() > 2013)) {
        const presentacion::CampoPresentacion& campoTipo = CampoTipo();
        Hallazgo(QStringLiteral("SOLO UNA DECLARACIÓN DE FEBRERO POSTERIOR A 2013 LLEVA "
                                "REGISTROS 04"),
                 De(campoTipo.titulo, campoTipo.desde, campoTipo.hasta()));
    }
    if (c == R02) {
        // A NIF repeated among the subjects; every 03 and 04 record's NIF must be one of them.
        const QString clave = db::ClaveNif(f_[1]);
        if (nifs_.Contiene(clave)) {
            Hallazgo(QStringLiteral("EL SUJETO ESTÁ REPETIDO EN EL ARCHIVO"), EvidenciaCampo(1));
        } else {
            nifs_.Agrego(clave);
        }
    } else {
        const QByteArray clave = KeyDe(c, f_).toUtf8();
        const QByteArray resumen =
            QCryptographicHash::hash(clave, QCryptographicHash::Sha1).left(8);
        quint64 v = 0;
        std::memcpy(&v, resumen.constData(), sizeof v);
        (c == R03 ? claves03_ : claves04_).push_back({v, offset, nro_});
    }
    control_[i]->Controlo(f_);
}

QString Verificador::KeyDe(Clase c, const Campos& f) const
{
    QString clave;
    importacion::AgregoNif(clave, f[0]);
    if (c == R03) {
        for (int k : {1, 2, 10, 8, 9})
            importacion::AgregoClave(clave, f[std::size_t(k)]);
    } else {
        importacion::AgregoClave(clave, f[1]);
        importacion::AgregoClave(clave, importacion::Recorto(f[4]));
    }
    return clave;
}

Evidencia Verificador::EvidenciaCampo(int campo) const
{
    Evidencia e;
    if (disenio_ && campo >= 0 && std::size_t(campo) < disenio_->campos.size()) {
        const presentacion::CampoPresentacion& c = CampoDetalle(tipo_, campo);
        e.campo = c.titulo;
        e.desde = c.desde;
        e.hasta = c.hasta();
        e.valor = f_[std::size_t(campo)];
    } else {
        e.campo = QStringLiteral("Registro completo");
        e.desde = 1;
        e.hasta = int(linea_.size());
        e.valor = linea_;
    }
    return e;
}

// With no valid period in record 01, a date that is a date from 1900 on cannot be judged: its
// rules compare it with the period (the end of its month, its own month), and the finding
// would repeat on every record what record 01's period finding already says.
bool Verificador::DelPeriodoDesconocido(int campo) const
{
    if (!ctx_.PeriodoActivo.isEmpty() || !disenio_ || campo < 0 ||
        std::size_t(campo) >= disenio_->campos.size() ||
        CampoDetalle(tipo_, campo).forma != presentacion::Forma::Fecha)
        return false;
    const QString valor = f_[std::size_t(campo)];
    return EsNumerico(valor) && FechaValida(FechaDDMMAAAA(valor, false)) &&
           valor >= QStringLiteral("19000101");
}

void Verificador::Regla(const QString& mensaje, const QString& errorEjecucion, int campo)
{
    // A rule that met a run-time failure already says so in its message.
    Q_UNUSED(errorEjecucion);
    if (DelPeriodoDesconocido(campo))
        return;
    Hallazgo(mensaje.toUpper(), EvidenciaCampo(campo));
}

void Verificador::Fila(const QString& mensaje, int campo)
{
    // A subject whose 02 record could not be read may be the one looked for.
    if (sujetosIncompletos_ && mensaje == importacion::kSujetoInexistente)
        return;
    Hallazgo(mensaje, EvidenciaCampo(campo));
}

// The counts the header, record 01 and record 90 carry, against the records present; and
// the records that must be there. Not judged when a line's record type could not be read.
void Verificador::Cuentas()
{
    if (tiposIncompletos_)
        return;
    const qint64 detalle = cantidad_[R02] + cantidad_[R03] + cantidad_[R04];
    const auto conteo = [](qint64 n) { return QString::number(n).rightJustified(6, u'0'); };
    for (Clase c : {Clase::Cabecera, R01, R90}) {
        if (cantidad_[c] == 0)
            Hallazgo(QStringLiteral("FALTA EL REGISTRO %1").arg(NombreClase(c)));
    }
    if (!cabecera_.isEmpty()) {
        nro_ = lineaCabecera_;
        linea_ = cabecera_;
        const QString esperado = conteo(detalle + 2);
        const presentacion::CampoUbicado cantidad = presentacion::Ubico(
            TipoRegistro::Cabecera, cabecera_.size())[presentacion::cabecera::Cantidad];
        if (cabecera_.mid(cantidad.desde - 1) != esperado)
            Hallazgo(QStringLiteral("LA CANTIDAD DE REGISTROS DE LA CABECERA NO ES LA DEL ARCHIVO "
                                    "(%1)")
                         .arg(esperado),
                     De(cantidad.titulo, cantidad.desde, int(cabecera_.size())));
    }
    if (!registro01_.isEmpty()) {
        namespace c = presentacion::r01;
        nro_ = linea01_;
        linea_ = registro01_;
        const presentacion::DisenioRegistro& d = DisenioDe(R01);
        // The count takes its last columns, as many as it has digits; the form and version
        // come right before it.
        const QString esperado = conteo(detalle);
        const int desde = int(registro01_.size() - esperado.size()) + 1;
        const presentacion::CampoPresentacion& version = d.campos[c::Version];
        const QString leida = registro01_.mid(desde - 1 - version.ancho, version.ancho);
        if (!registro01_.endsWith(esperado))
            Hallazgo(QStringLiteral("LA CANTIDAD DE REGISTROS DE DETALLE DEL REGISTRO 01 NO ES "
                                    "LA DEL ARCHIVO (%1)")
                         .arg(esperado),
                     De(d.campos[c::Cantidad].titulo, desde, int(registro01_.size())));
        else if (leida != presentacion::FormularioYVersion(QStringLiteral("00100")) &&
                 leida != presentacion::FormularioYVersion(QStringLiteral("B0100")))
            Hallazgo(QStringLiteral("EL CAMPO FORMULARIO Y VERSIÓN DEBE SER «4500», «00100» O "
                                    "«B0100» Y «00»"),
                     De(version.titulo, desde - version.ancho, desde - 1));
    }
    if (!registro90_.isEmpty()) {
        nro_ = linea90_;
        linea_ = registro90_;
        const presentacion::DisenioRegistro& d = DisenioDe(R90);
        int desde = d.campos[std::size_t(d.creceDesde)].desde;
        for (Clase c : {R02, R03, R04}) {
            const QString esperado = conteo(cantidad_[c]);
            const QString& titulo = d.campos[std::size_t(d.creceDesde + int(c) - int(R02))].titulo;
            if (registro90_.mid(desde - 1, esperado.size()) != esperado)
                Hallazgo(QStringLiteral("LA CANTIDAD DE REGISTROS %1 DEL REGISTRO 90 NO ES LA "
                                        "DEL ARCHIVO (%2)")
                             .arg(NombreClase(c), esperado),
                         De(titulo, desde, desde + int(esperado.size()) - 1));
            desde += int(esperado.size());
        }
    }
    nro_ = 0;
}

// Equal digests are read back from the file and their keys compared exactly: each repeated
// record is reported with the line of the first one.
void Verificador::Duplicados(QFile& archivo, std::vector<Clave>& claves, Clase c)
{
    std::sort(claves.begin(), claves.end());
    const std::size_t i = std::size_t(int(c) - 2);
    const Disenio& d = disenios_[i];
    const presentacion::CampoPresentacion& nif = CampoDetalle(Tipo(int(c) - 1), 0);
    // The fields are views of `cuerpo`, which must outlive them.
    auto clave = [&](const Clave& k, QString& cuerpo, Campos& f) {
        archivo.seek(k.offset);
        QByteArray bytes = archivo.readLine(kLargoMaximo + 3);
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        cuerpo = DesdeWindows1252(bytes).mid(CampoTipo().hasta());
        importacion::CortoCampos(d, cuerpo, f);
        return KeyDe(c, f);
    };
    QString ca, cb;
    Campos fa, fb;
    for (std::size_t a = 0; a < claves.size();) {
        std::size_t b = a + 1;
        while (b < claves.size() && claves[b].resumen == claves[a].resumen)
            ++b;
        if (b - a > 1) {
            const QString primera = clave(claves[a], ca, fa);
            for (std::size_t k = a + 1; k < b; ++k) {
                if (clave(claves[k], cb, fb) != primera)
                    continue;
                nro_ = claves[k].linea;
                linea_ = QString();
                Hallazgo(
                    QStringLiteral("EL REGISTRO %1 ESTÁ REPETIDO: SU CLAVE ES LA DEL "
                                   "REGISTRO DE LA LÍNEA %2")
                        .arg(NombreClase(c))
                        .arg(claves[a].linea),
                    Evidencia{QStringLiteral("NIF"), nif.desde, nif.hasta(), QString(fb[0]), {}});
            }
        }
        a = b;
    }
    nro_ = 0;
    claves.clear();
    claves.shrink_to_fit();
}

}  // namespace

ResultadoVerificacion VerificoPresentacion(db::Database& local, db::Database& tablas,
                                           const ContextoEjecucion& contexto, const QString& ruta,
                                           const AvanceVerificacion& avance)
{
    Verificador v(local, tablas, contexto);
    v.avance = avance;
    return v.Corro(ruta);
}

}  // namespace quelnor::verificacion
