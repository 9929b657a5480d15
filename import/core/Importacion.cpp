#include "import/core/Importacion.h"

#include "base/ExcepcionesSistema.h"
#include "base/Rutinas.h"
#include "entry/core/ColumnasRegistros.h"
#include "import/core/ClavesEnMemoria.h"
#include "import/core/LectorLineas.h"
#include "validation/ListaErrores.h"
#include "validation/MotorValidacion.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quelnor::importacion {

namespace {

const QString kVacio;
constexpr int kCadaCuantos = 256;  // lines between two progress reports
constexpr qsizetype kMaxCampos = 17;
// The failure number of a file that is not text (the old program's "invalid value").
constexpr int kFallaFormato = 380;

// A failure of the run time while the file is read: the number and description the user is
// told ("53 - No se encontró el archivo.").
struct FallaLectura {
    int numero;
    QString descripcion;
    QString Texto() const { return QString::number(numero) + QStringLiteral(" - ") + descripcion; }
};

// A failure of the import command itself, outside the reading.
QString TextoFallaComando(const db::DbError& e)
{
    return QStringLiteral("Ocurrió el error ") + e.message() + QStringLiteral(" (") +
           QString::number(e.code()) + u')';
}

// The text without its leading and trailing blanks (only blanks remain after cleaning).
QStringView Recorto(QStringView texto)
{
    qsizetype i = 0;
    qsizetype fin = texto.size();
    while (i < fin && texto.at(i) == u' ')
        ++i;
    while (fin > i && texto.at(fin - 1) == u' ')
        --fin;
    return texto.mid(i, fin - i);
}

// The text in capitals. Most fields already are: those are used as they are, and only the
// others are copied (into `copia`).
QStringView Mayusculas(QStringView texto, QString& copia)
{
    for (QChar c : texto) {
        if ((c >= u'a' && c <= u'z') || c.unicode() > 0x7f) {
            copia = texto.toString().toUpper();
            return copia;
        }
    }
    return texto;
}

// Appends a part of a duplicate key as the engine compares it (ClaveComparable), and a
// separator.
void AgregoClave(QString& clave, QStringView parte)
{
    qsizetype fin = parte.size();
    while (fin > 0 && parte.at(fin - 1) == u' ')
        --fin;
    for (qsizetype i = 0; i < fin; ++i)
        clave += parte.at(i).toUpper();
    clave += QChar(0x1f);
}

// The value of a field of digits; a blank field is 0 (a numeric column never stores text).
double Numero(QStringView texto)
{
    double valor = 0;
    for (QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            valor = valor * 10 + (c.unicode() - u'0');
    }
    return valor;
}

// Amounts come in hundredths without separator: "000000000012345" is 123.45.
double Centavos(QStringView texto)
{
    return Numero(texto) / 100.0;
}

// Columns a staged record fills, in the order its values are bound: the declaration's CUIT
// and period, then the record table's columns as the entry screens write them.
QStringList ColumnasDestino(Tipo tipo)
{
    QStringList columnas = {QStringLiteral("CUIT"), QStringLiteral("Periodo")};
    switch (tipo) {
    case Tipo::Sujetos:
        return columnas + registros::ColumnasSujetos();
    case Tipo::Retribuciones:
        return columnas + registros::ColumnasRetribuciones();
    case Tipo::Colocaciones:
        break;
    }
    return columnas + registros::ColumnasColocaciones();
}

// Appends the text in UTF-8, the database's own encoding.
void AgregoUtf8(std::string& destino, QStringView texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        char32_t c = texto.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), texto.at(++i).unicode());
        }
        if (c < 0x80) {
            destino += char(c);
        } else if (c < 0x800) {
            destino += char(0xC0 | (c >> 6));
            destino += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            destino += char(0xE0 | (c >> 12));
            destino += char(0x80 | ((c >> 6) & 0x3F));
            destino += char(0x80 | (c & 0x3F));
        } else {
            destino += char(0xF0 | (c >> 18));
            destino += char(0x80 | ((c >> 12) & 0x3F));
            destino += char(0x80 | ((c >> 6) & 0x3F));
            destino += char(0x80 | (c & 0x3F));
        }
    }
}

// The insert of the staged records, prepared once for the whole file. The texts of a record
// are gathered in one UTF-8 buffer and bound from it without copies: with hundreds of
// thousands of lines, converting and copying each value is a good part of the work.
class Insercion {
public:
    Insercion(db::Database& base, const QString& sql) : base_(base)
    {
        const QByteArray texto = sql.toUtf8();
        const int rc =
            sqlite3_prepare_v2(base_.handle(), texto.constData(), int(texto.size()), &st_, nullptr);
        if (rc != SQLITE_OK)
            Fallo(rc);
        textos_.reserve(1024);
    }
    ~Insercion() { sqlite3_finalize(st_); }
    Insercion(const Insercion&) = delete;
    Insercion& operator=(const Insercion&) = delete;

    void Texto(int i, QStringView valor)
    {
        const std::size_t inicio = textos_.size();
        AgregoUtf8(textos_, valor);
        pendientes_.push_back({i, inicio, textos_.size() - inicio});
    }
    void Numero(int i, double valor)
    {
        const int rc = sqlite3_bind_double(st_, i, valor);
        if (rc != SQLITE_OK)
            Fallo(rc);
    }
    // Binds the texts (the buffer no longer moves), inserts the record and forgets the values.
    void Ejecuto()
    {
        for (const Pendiente& p : pendientes_) {
            const int rc = sqlite3_bind_text(st_, p.indice, textos_.data() + p.inicio, int(p.largo),
                                             SQLITE_STATIC);
            if (rc != SQLITE_OK)
                Fallo(rc);
        }
        const int rc = sqlite3_step(st_);
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        textos_.clear();
        pendientes_.clear();
        if (rc != SQLITE_DONE)
            Fallo(rc);
    }

private:
    struct Pendiente {
        int indice;
        std::size_t inicio;
        std::size_t largo;
    };

    [[noreturn]] void Fallo(int rc)
    {
        throw db::DbError(rc, QStringLiteral("No se pudo grabar el registro en la base de datos. "
                                             "%1 (%2)")
                                  .arg(db::DbError::describe(rc),
                                       QString::fromUtf8(sqlite3_errmsg(base_.handle()))));
    }

    db::Database& base_;
    sqlite3_stmt* st_ = nullptr;
    std::string textos_;
    std::vector<Pendiente> pendientes_;
};

// The staging of the accepted lines, on a thread of its own: the calling thread reads and
// checks the file (and reports progress to the screen) while the writer inserts the lines
// accepted before, so checking and writing overlap. Lines travel in batches through a short
// queue, so memory stays small whatever the file's size. Only the writer touches the staging
// statement; both threads share the connection, which serializes its calls.
class Escritor {
public:
    explicit Escritor(std::function<void(const QString&)> graba)
        : graba_(std::move(graba)), hilo_([this] { Corro(); })
    {
    }
    ~Escritor() { Abandono(); }
    Escritor(const Escritor&) = delete;
    Escritor& operator=(const Escritor&) = delete;

    // Adds an accepted line and its record number; false once the writer failed (nothing
    // more gets written).
    bool Agrego(double registro, const QString& linea)
    {
        lote_.push_back({registro, linea});
        if (lote_.size() == kLote)
            Envio();
        return !fallo_.load();
    }
    // Waits until every line added is written; the writer's failure, if it had one.
    std::optional<db::DbError> Termino()
    {
        Envio();
        Cierro(false);
        return error_;
    }
    // The record the writer failed on.
    double RegistroFallido() const { return registroFallido_; }
    // Stops the writer, dropping what is still queued.
    void Abandono()
    {
        lote_.clear();
        Cierro(true);
    }

private:
    static constexpr std::size_t kLote = 256;  // lines per batch
    static constexpr std::size_t kCola = 16;   // batches waiting at most

    struct Linea {
        double registro;
        QString texto;
    };

    void Envio()
    {
        if (lote_.empty())
            return;
        {
            std::unique_lock<std::mutex> cerrojo(m_);
            libre_.wait(cerrojo, [this] { return cola_.size() < kCola; });
            cola_.push_back(std::move(lote_));
        }
        lote_ = {};
        lote_.reserve(kLote);
        hay_.notify_one();
    }

    void Cierro(bool descarto)
    {
        {
            std::lock_guard<std::mutex> cerrojo(m_);
            cerrado_ = true;
            if (descarto)
                cola_.clear();
        }
        hay_.notify_one();
        if (hilo_.joinable())
            hilo_.join();
    }

    void Corro()
    {
        for (;;) {
            std::vector<Linea> lote;
            {
                std::unique_lock<std::mutex> cerrojo(m_);
                hay_.wait(cerrojo, [this] { return !cola_.empty() || cerrado_; });
                if (cola_.empty())
                    return;  // closed, and everything sent is written
                lote = std::move(cola_.front());
                cola_.pop_front();
            }
            libre_.notify_one();
            if (fallo_.load())
                continue;  // drain without writing
            double registro = 0;
            try {
                for (const Linea& linea : lote) {
                    registro = linea.registro;
                    graba_(linea.texto);
                }
            } catch (const db::DbError& e) {
                error_ = e;
            } catch (const std::exception& e) {
                error_ = db::DbError(0, QString::fromLocal8Bit(e.what()));
            }
            if (error_) {
                registroFallido_ = registro;
                fallo_.store(true);
            }
        }
    }

    std::function<void(const QString&)> graba_;
    std::vector<Linea> lote_;  // the batch being filled (calling thread)
    std::mutex m_;
    std::condition_variable hay_;    // a batch is queued, or the queue is closed
    std::condition_variable libre_;  // the queue has room
    std::deque<std::vector<Linea>> cola_;
    bool cerrado_ = false;
    std::atomic<bool> fallo_{false};
    std::optional<db::DbError> error_;  // set by the writer; read after it ended
    double registroFallido_ = 0;
    std::thread hilo_;  // last: it starts once the rest is built
};

// The period's records of the type are replaced: the rows the target held for the declaration
// before this import go, the ones this import staged (from rowid primerNuevo on) stay. It runs
// inside the import's transaction, so the records written and the records deleted land
// together or not at all.
void GrabaDetalle(db::Database& local, const QString& destino, const ContextoEjecucion& contexto,
                  qint64 primerNuevo)
{
    std::vector<QVariant> valores = contexto.ParametrosDeclaracion();
    valores.emplace_back(primerNuevo);
    local
        .prepare(QStringLiteral("DELETE FROM ") + destino +
                 QStringLiteral(" WHERE CUIT = ? AND Periodo = ? AND rowid < ?"))
        .bindAll(valores)
        .exec();
}

class Importador {
public:
    Importador(db::Database& local, db::Database& tablas, const ContextoEjecucion& contexto,
               const Pedido& pedido)
        : local_(local),
          tablas_(tablas),
          contexto_(contexto),
          pedido_(pedido),
          destino_(db::quoteIdentifier(TablaDestino(pedido.tipo)))
    {
    }

    Resultado Corro();

private:
    Resultado Termino(Estado estado, const QString& mensaje = {});
    std::optional<QString> ControloDisenio() const;
    void LeoSujetosDeclarados();
    std::optional<FallaLectura> LeoArchivo(QFile& archivo, bool& cancelado);
    void ProcesoLinea(const QString& linea);
    void CortoCampos(const QString& linea, std::array<QString, kMaxCampos>& campos) const;

    bool Valido(int codigo, const QString& valor, const QString& relacionado = kVacio,
                const QString& monto = kVacio);
    void Fila(const QString& mensaje);

    void ValidoSujeto();
    void ValidoRetribucion();
    void ValidoColocacion();
    void ValidoSujetoDeclarado(const QString& nif);
    void PreparoInsercion();
    void Agrego(const QString& linea);
    void Descarto();
    void BuscoDuplicados();
    void GraboFalla(const QString& mensaje);

    db::Database& local_;
    db::Database& tablas_;
    const ContextoEjecucion& contexto_;
    const Pedido& pedido_;
    const QString destino_;  // the target table, quoted

    Disenio disenio_;
    std::unique_ptr<ExcepcionesSistema> excepciones_;
    std::unique_ptr<MotorValidacion> motor_;
    std::optional<ConjuntoClaves> sujetos_;  // the declaration's subjects (retributions and
                                             // placements)
    std::unique_ptr<FiltroRepetidos> filtro_;
    std::unique_ptr<Insercion> insercion_;

    // The records of this import are the target's rows from this rowid on: every row the
    // target had before has a lower one.
    qint64 primerNuevo_ = 0;
    bool hayNuevos_ = false;

    double periodo_ = 0;                 // the declaration's period, as stored
    QString clave_;                      // the current record's duplicate key
    std::array<QString, kMaxCampos> f_;  // the current line's fields, as cut, for the checks
    std::array<QString, kMaxCampos> g_;  // the fields of the line being staged (writer)
    Escritor* escritor_ = nullptr;
    bool escritorFallo_ = false;
    double registro_ = 0;    // the current line's number, from 1
    bool hayError_ = false;  // some line wrote an error row
    bool posiblesRepetidos_ = false;
    QString avisoReglas_;
};

Resultado Importador::Termino(Estado estado, const QString& mensaje)
{
    Resultado r;
    r.estado = estado;
    r.mensaje = mensaje;
    r.avisoReglas = avisoReglas_;
    r.registros = registro_ > 0 ? registro_ - 1 : 0;
    try {
        r.errores = local_.scalar(QStringLiteral("SELECT count(*) FROM TblErrores")).toLongLong();
    } catch (const db::DbError&) {
        r.errores = 0;
    }
    return r;
}

// A layout that cannot cut every field of the type would stage records with fields missing.
std::optional<QString> Importador::ControloDisenio() const
{
    const int necesarios = CamposDelTipo(pedido_.tipo);
    if (int(disenio_.campos.size()) < necesarios) {
        return QStringLiteral(
                   "El diseño de importación de este tipo de registro tiene %1 campos "
                   "y debe tener %2. No se importó ningún dato.")
            .arg(disenio_.campos.size())
            .arg(necesarios);
    }
    for (int i = 0; i < necesarios; ++i) {
        const CampoDisenio& c = disenio_.campos[std::size_t(i)];
        if (c.desde < 1 || c.longitud < 0) {
            return QStringLiteral(
                       "El campo %1 del diseño de importación tiene una posición "
                       "inválida. No se importó ningún dato.")
                .arg(i + 1);
        }
    }
    return std::nullopt;
}

Resultado Importador::Corro()
{
    if (pedido_.ruta.isEmpty())
        return Termino(Estado::SinArchivo);
    if (!ExtensionValida(pedido_.ruta))
        return Termino(Estado::ExtensionInvalida, kMensajeExtension);

    try {
        disenio_ = LeoDisenio(local_);
        if (const auto falla = ControloDisenio())
            return Termino(Estado::Falla, *falla);

        local_.exec(QStringLiteral("DELETE FROM TblErrores"));

        db::Statement hay =
            local_.prepare(QStringLiteral("SELECT 1 FROM ") + destino_ +
                           QStringLiteral(" WHERE CUIT = ? AND Periodo = ? LIMIT 1"));
        hay.bindAll(contexto_.ParametrosDeclaracion());
        const bool hayRegistros = hay.next();
        hay = db::Statement();
        if (hayRegistros &&
            !(pedido_.confirmo && pedido_.confirmo(PreguntaReemplazo(pedido_.tipo))))
            return Termino(Estado::NoConfirmada);
    } catch (const db::DbError& e) {
        return Termino(Estado::Falla, TextoFallaComando(e));
    }

    QFile archivo(pedido_.ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        const FallaLectura falla =
            QFileInfo::exists(pedido_.ruta)
                ? FallaLectura{70, QStringLiteral("Permiso denegado.")}
                : FallaLectura{53, QStringLiteral("No se encontró el archivo.")};
        GraboFalla(falla.Texto());
        return Termino(Estado::Falla, falla.Texto());
    }

    Estado estado = Estado::Exito;
    QString mensaje;
    QString fallaAparte;  // written to the error list once the transaction is gone
    try {
        if (!contexto_.CarpetaSuite.isEmpty())
            excepciones_ = std::make_unique<ExcepcionesSistema>(contexto_.CarpetaSuite,
                                                                contexto_.ClaveBaseDatos);
        motor_ = std::make_unique<MotorValidacion>(tablas_, local_, contexto_, excepciones_.get());
        if (pedido_.tipo != Tipo::Sujetos)
            LeoSujetosDeclarados();

        // Everything below lands at once, or not at all: the transaction rolls back when it
        // goes out of scope uncommitted.
        db::Transaction transaccion(local_);
        periodo_ = contexto_.PeriodoActivo.toDouble();
        primerNuevo_ =
            local_.scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) + 1 FROM ") + destino_)
                .toLongLong();
        PreparoInsercion();

        bool cancelado = false;
        bool fallaBase = false;
        std::optional<FallaLectura> falla;
        {
            // Declared after the transaction, so the writer has ended before it does.
            Escritor escritor([this](const QString& linea) { Agrego(linea); });
            escritor_ = &escritor;
            try {
                falla = LeoArchivo(archivo, cancelado);
            } catch (const db::DbError& e) {
                falla = FallaLectura{e.code(), e.message()};
                fallaBase = true;
            }
            if (cancelado || falla || hayError_) {
                escritor.Abandono();
            } else if (const auto error = escritor.Termino()) {
                // A record the database refused: a failure of the reading, after which
                // nothing the import wrote is kept.
                falla = FallaLectura{error->code(), error->message()};
                fallaBase = true;
                registro_ = escritor.RegistroFallido();
            }
            escritor_ = nullptr;
        }
        insercion_.reset();

        if (cancelado) {
            estado = Estado::Cancelada;
        } else if (fallaBase) {
            estado = Estado::Falla;
            mensaje = falla->Texto();
            fallaAparte = mensaje;
        } else {
            if (falla) {
                // The rows of the lines read so far stay, with the failure after them; the
                // records read so far go.
                const bool formato = falla->numero == kFallaFormato;
                estado = formato ? Estado::FormatoInvalido : Estado::Falla;
                mensaje = formato ? kMensajeFormatoInvalido : falla->Texto();
                Descarto();
                motor_->GraboError(registro_, mensaje.toUpper());
            } else {
                if (!hayError_ && posiblesRepetidos_)
                    BuscoDuplicados();
                const qint64 errores =
                    local_.scalar(QStringLiteral("SELECT count(*) FROM TblErrores")).toLongLong();
                if (errores == 0) {
                    GrabaDetalle(local_, destino_, contexto_, primerNuevo_);
                } else {
                    estado = Estado::ConErrores;
                    Descarto();
                }
            }
            transaccion.commit();
        }
    } catch (const db::DbError& e) {
        estado = Estado::Falla;
        mensaje = TextoFallaComando(e);
        fallaAparte = mensaje;
    } catch (const std::exception& e) {
        estado = Estado::Falla;
        mensaje = TextoFallaComando(db::DbError(0, QString::fromLocal8Bit(e.what())));
        fallaAparte = mensaje;
    }
    insercion_.reset();
    motor_.reset();
    if (!fallaAparte.isEmpty())
        GraboFalla(fallaAparte);
    return Termino(estado, mensaje);
}

// A failure of the import written to the error list on its own, after everything else was
// rolled back; when even that cannot be written, the returned message still tells it.
void Importador::GraboFalla(const QString& mensaje)
{
    try {
        local_.exec(QStringLiteral("INSERT INTO TblErrores (NREG_ERR, DESC_ERR) VALUES (?, ?)"),
                    {registro_ > 0 ? registro_ : 0.0, mensaje.toUpper().left(kLargoMensajeError)});
    } catch (const db::DbError&) {
    }
}

void Importador::LeoSujetosDeclarados()
{
    sujetos_.emplace();
    const auto parametros = contexto_.ParametrosDeclaracion();
    db::Statement cuenta = local_.prepare(
        QStringLiteral("SELECT count(*), avg(length(NIF)) FROM R2_Sujetos WHERE CUIT = ? AND "
                       "Periodo = ?"));
    cuenta.bindAll(parametros);
    if (cuenta.next())
        sujetos_->Reservo(qsizetype(cuenta.number(0)), qsizetype(cuenta.number(1)) + 1);
    cuenta = db::Statement();
    db::Statement filas =
        local_.prepare(QStringLiteral("SELECT NIF FROM R2_Sujetos WHERE CUIT = ? AND Periodo = ?"));
    filas.bindAll(parametros);
    while (filas.next())
        sujetos_->Agrego(ClaveComparable(filas.text(0)));
}

void Importador::PreparoInsercion()
{
    QStringList nombres;
    QStringList marcas;
    for (const QString& c : ColumnasDestino(pedido_.tipo)) {
        nombres << db::quoteIdentifier(c);
        marcas << QStringLiteral("?");
    }
    insercion_ = std::make_unique<Insercion>(
        local_, QStringLiteral("INSERT INTO ") + destino_ + QStringLiteral(" (") +
                    nombres.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                    marcas.join(QStringLiteral(", ")) + u')');
}

std::optional<FallaLectura> Importador::LeoArchivo(QFile& archivo, bool& cancelado)
{
    const qint64 total = archivo.size();
    LectorLineas lector(archivo, true);
    QString linea;
    registro_ = 1;
    if (pedido_.avance && pedido_.avance->Informo(registro_, 0, total)) {
        cancelado = true;
        return std::nullopt;
    }
    for (;;) {
        const LectorLineas::Estado estado = lector.Siguiente(linea);
        if (estado == LectorLineas::Estado::Fin)
            break;
        if (estado == LectorLineas::Estado::ByteInvalido)
            return FallaLectura{kFallaFormato, kMensajeFormatoInvalido};
        if (estado == LectorLineas::Estado::ErrorLectura)
            return FallaLectura{
                57, QStringLiteral("Error de E/S en el dispositivo: ") + lector.Error()};
        ProcesoLinea(linea);
        if (escritorFallo_)
            return std::nullopt;  // the writer's failure is told by the caller
        registro_ += 1;
        if (pedido_.avance && qint64(registro_) % kCadaCuantos == 0 &&
            pedido_.avance->Informo(registro_, lector.Leidos(), total)) {
            cancelado = true;
            return std::nullopt;
        }
    }
    if (pedido_.avance)
        pedido_.avance->Informo(std::max(1.0, registro_ - 1), total, total);
    return std::nullopt;
}

// Cuts the line's fields by the layout into `campos`, as views of the line: they are valid
// while the line is.
void Importador::CortoCampos(const QString& linea, std::array<QString, kMaxCampos>& campos) const
{
    const qsizetype n = std::min<qsizetype>(kMaxCampos, qsizetype(disenio_.campos.size()));
    const qsizetype largo = linea.size();
    for (qsizetype i = 0; i < n; ++i) {
        const CampoDisenio& c = disenio_.campos[std::size_t(i)];
        const qsizetype desde = std::min<qsizetype>(c.desde - 1, largo);
        const qsizetype cuantos = std::min<qsizetype>(c.longitud, largo - desde);
        campos[std::size_t(i)] = QString::fromRawData(linea.constData() + desde, cuantos);
    }
}

void Importador::ProcesoLinea(const QString& linea)
{
    const bool antes = hayError_;
    if (disenio_.largoTotal > linea.size()) {
        Fila(kLongitudDistinta);
    } else {
        CortoCampos(linea, f_);
        switch (pedido_.tipo) {
        case Tipo::Sujetos:
            ValidoSujeto();
            break;
        case Tipo::Retribuciones:
            ValidoRetribucion();
            break;
        case Tipo::Colocaciones:
            ValidoColocacion();
            break;
        }
    }
    if (!hayError_)
        escritorFallo_ = !escritor_->Agrego(registro_, linea);
    else if (!antes)
        escritor_->Abandono();  // the first failing line: the file will not be imported
}

bool Importador::Valido(int codigo, const QString& valor, const QString& relacionado,
                        const QString& monto)
{
    const bool ok = motor_->ValidoCampo(codigo, valor, relacionado, monto, kOrigenImportacion,
                                        registro_, nullptr);
    if (!ok) {
        hayError_ = true;
        if (avisoReglas_.isEmpty() && !motor_->ErrorEjecucion().isEmpty())
            avisoReglas_ = motor_->ErrorEjecucion();
    }
    return ok;
}

void Importador::Fila(const QString& mensaje)
{
    motor_->GraboError(registro_, mensaje);
    hayError_ = true;
}

// Fields: 0 TipoPersona, 1 NIF, 2 ApynRsoc, 3 TipoDoc_Ent, 4 NroDoc_Descripcion,
// 5 PaisExpidio, 6 Nacionalidad, 7 PaisResidencia, 8 EstadoProvincia, 9 CiudadLocalidad,
// 10 Direccion, 11 LugarNacimiento_Constitucion, 12 FechaNacimiento_Constitucion,
// 13 ResidenciaTributaria, 14 CDI, 15 ApynRepresentante, 16 CUITRepresentante.
void Importador::ValidoSujeto()
{
    const auto& f = f_;
    const bool tipoValido = Valido(campo::TipoPersona, f[0]);
    Valido(campo::NIF, f[1]);
    if (tipoValido) {
        if (Numero(f[0]) != 1) {
            // Legal persons and other entities: no document, no nationality.
            Valido(campo::Denominacion, f[2]);
            if (Valido(campo::TipoEntidad, f[3]))
                Valido(campo::DescripcionEntidad, f[4], f[3]);
            if (!EsNumerico(f[5]))
                Fila(
                    QStringLiteral("EL CAMPO PAÍS QUE EXPIDIÓ EL DOCUMENTO DEBE SER COMPLETADO "
                                   "ÚNICAMENTE CON NÚMEROS"));
            else if (Numero(f[5]) != 0)
                Fila(
                    QStringLiteral("EL CAMPO PAÍS QUE EXPIDIÓ EL DOCUMENTO DEBE SER COMPLETADO "
                                   "CON CEROS (0) PARA EL TIPO DE PERSONA JURÍDICA"));
            if (!EsNumerico(f[6]))
                Fila(
                    QStringLiteral("EL CAMPO NACIONALIDAD ACTUAL DEBE SER COMPLETADO ÚNICAMENTE "
                                   "CON NÚMEROS"));
            else if (Numero(f[6]) != 0)
                Fila(
                    QStringLiteral("EL CAMPO NACIONALIDAD ACTUAL DEBE SER COMPLETADO CON CEROS "
                                   "(0) PARA EL TIPO DE PERSONA JURÍDICA"));
            Valido(campo::LugarConstitucion, f[11]);
            Valido(campo::FechaConstitucion, f[12]);
        } else {
            Valido(campo::ApellidoNombre, f[2]);
            Valido(campo::TipoDocumento, f[3]);
            Valido(campo::NumeroDocumento, f[4]);
            Valido(campo::PaisExpidio, f[5]);
            Valido(campo::Nacionalidad, f[6]);
            Valido(campo::LugarNacimiento, f[11]);
            Valido(campo::FechaNacimiento, f[12]);
        }
    }
    Valido(campo::PaisResidencia, f[7]);
    Valido(campo::EstadoProvincia, f[8]);
    Valido(campo::CiudadLocalidad, f[9]);
    Valido(campo::Direccion, f[10]);
    Valido(campo::ResidenciaTributaria, f[13]);
    if (Valido(campo::CDI, f[14]) && Valido(campo::CuitRepresentante, f[16], f[14]))
        Valido(campo::ApellidoNombreRepresentante, f[15], f[16]);
}

// The subject is looked for among the stored subjects of the declaration, not among the
// records of this file.
void Importador::ValidoSujetoDeclarado(const QString& nif)
{
    if (!sujetos_->Contiene(ClaveComparable(nif)))
        Fila(kSujetoInexistente);
}

// Fields: 0 NIF, 1 TipoRetribucion, 2 FechaPago, 3 MontoPesos, 4 TipoMoneda,
// 5 MontoMonedaOriginal, 6 ImpuestoRetenido, 7 DenominacionEntidad, 8 TipoCuenta,
// 9 NumeroCuenta, 10 PaisDestino.
void Importador::ValidoRetribucion()
{
    const auto& f = f_;
    Valido(campo::NIF, f[0]);
    ValidoSujetoDeclarado(f[0]);
    Valido(campo::TipoRetribucion, f[1]);
    Valido(campo::FechaPago, f[2]);
    const bool pesos = Valido(campo::MontoPesos, f[3]);
    const bool moneda = Valido(campo::TipoMoneda, f[4]);
    if (pesos && moneda)
        Valido(campo::MontoMonedaOriginal, f[5], f[4], f[3]);
    if (pesos)
        Valido(campo::ImpuestoRetenido, f[6], f[3]);
    Valido(campo::DenominacionEntidad, f[7]);
    Valido(campo::TipoCuenta, f[8]);
    Valido(campo::NumeroCuenta, f[9]);
    Valido(campo::PaisDestino, f[10]);
}

// Fields: 0 NIF, 1 TipoInversion, 2 DescripcionTenencia, 3 DetalleOtrosActivos,
// 4 ClaveIdentificacionInversion, 5 ValorFinal, 6 ValorRenta, 7 ValorDividendos,
// 8 ValorOtrasRentas.
void Importador::ValidoColocacion()
{
    const auto& f = f_;
    Valido(campo::NIF, f[0]);
    ValidoSujetoDeclarado(f[0]);
    if (Valido(campo::TipoInversion, f[1]) && Valido(campo::DescripcionTenencia, f[2], f[1]))
        Valido(campo::DetalleOtrosActivos, f[3], f[2]);
    Valido(campo::ClaveInversion, f[4]);
    Valido(campo::ValorFinal, f[5]);
    Valido(campo::ValorRenta, f[6]);
    Valido(campo::ValorDividendos, f[7]);
    Valido(campo::ValorOtrasRentas, f[8]);
}

// Stages an accepted line, with the values the target stores, and records its duplicate key.
// Runs on the writer's thread.
void Importador::Agrego(const QString& linea)
{
    CortoCampos(linea, g_);
    const auto& f = g_;
    Insercion& st = *insercion_;
    st.Numero(1, contexto_.CuitContribuyente);
    st.Numero(2, periodo_);
    QString c1, c2, c3, c4, c5, c6;  // capitals of fields that were not
    clave_.resize(0);
    switch (pedido_.tipo) {
    case Tipo::Sujetos: {
        const QStringView nif = Mayusculas(Recorto(f[1]), c1);
        st.Numero(3, Numero(f[0]));
        st.Texto(4, nif);
        st.Texto(5, Mayusculas(f[2], c2));
        st.Texto(6, f[3]);
        st.Texto(7, Recorto(f[4]));
        st.Texto(8, f[5]);
        st.Texto(9, f[6]);
        st.Texto(10, f[7]);
        st.Texto(11, Mayusculas(f[8], c3));
        st.Texto(12, Mayusculas(f[9], c4));
        st.Texto(13, Mayusculas(f[10], c5));
        st.Texto(14, f[11]);
        st.Texto(15, f[12]);
        st.Texto(16, f[13]);
        st.Texto(17, f[14]);
        st.Numero(18, Numero(f[16]));
        st.Texto(19, Mayusculas(f[15], c6));
        AgregoClave(clave_, nif);
        break;
    }
    case Tipo::Retribuciones: {
        const QStringView tipoCuenta = Mayusculas(f[8], c1);
        const QStringView numeroCuenta = Mayusculas(f[9], c2);
        st.Texto(3, f[0]);
        st.Texto(4, f[1]);
        st.Texto(5, f[2]);
        st.Numero(6, Centavos(f[3]));
        st.Texto(7, f[4]);
        st.Numero(8, Centavos(f[5]));
        st.Numero(9, Centavos(f[6]));
        st.Texto(10, f[10]);
        st.Texto(11, Mayusculas(f[7], c3));
        st.Texto(12, tipoCuenta);
        st.Texto(13, numeroCuenta);
        for (QStringView parte : {QStringView(f[0]), QStringView(f[1]), QStringView(f[2]),
                                  QStringView(f[10]), tipoCuenta, numeroCuenta})
            AgregoClave(clave_, parte);
        break;
    }
    case Tipo::Colocaciones: {
        const QStringView claveInversion = Mayusculas(Recorto(f[4]), c1);
        st.Texto(3, f[0]);
        st.Texto(4, f[1]);
        st.Texto(5, f[2]);
        st.Texto(6, f[3]);
        st.Texto(7, claveInversion);
        st.Numero(8, Centavos(f[5]));
        st.Numero(9, Centavos(f[6]));
        st.Numero(10, Centavos(f[7]));
        st.Numero(11, Centavos(f[8]));
        for (QStringView parte : {QStringView(f[0]), QStringView(f[1]), claveInversion})
            AgregoClave(clave_, parte);
        break;
    }
    }
    st.Ejecuto();
    hayNuevos_ = true;
    if (!filtro_)
        filtro_ = std::make_unique<FiltroRepetidos>();
    if (filtro_->Agrego(clave_))
        posiblesRepetidos_ = true;
}

// The file will not be imported: the records staged so far go (the stored ones stay).
void Importador::Descarto()
{
    if (!hayNuevos_)
        return;
    local_.exec(QStringLiteral("DELETE FROM ") + destino_ + QStringLiteral(" WHERE rowid >= ?"),
                {primerNuevo_});
    hayNuevos_ = false;
}

// Groups of staged records equal in their key columns, compared as the old engine compares
// texts (trailing blanks and letter case do not count); each group is reported once, with
// record number 0, with the values of its first record, in the order of the key.
void Importador::BuscoDuplicados()
{
    auto comparable = [](const char* columna) {
        return QStringLiteral("upper(rtrim(%1))").arg(QString::fromLatin1(columna));
    };
    QStringList clave;
    QString columnas;
    switch (pedido_.tipo) {
    case Tipo::Sujetos:
        clave = {comparable("NIF")};
        columnas = QStringLiteral("NIF");
        break;
    case Tipo::Retribuciones:
        clave = {comparable("NIF"),        comparable("TipoRetribucion"),
                 comparable("FechaPago"),  comparable("PaisDestino"),
                 comparable("TipoCuenta"), comparable("NumeroCuenta")};
        columnas = QStringLiteral(
            "NIF, TipoRetribucion, FechaPago, PaisDestino, TipoCuenta, NumeroCuenta");
        break;
    case Tipo::Colocaciones:
        clave = {comparable("NIF"), comparable("TipoInversion"),
                 comparable("ClaveIdentificacionInversion")};
        columnas = QStringLiteral("NIF, TipoInversion, ClaveIdentificacionInversion");
        break;
    }
    const QString grupo = clave.join(QStringLiteral(", "));
    db::Statement grupos =
        local_.prepare(QStringLiteral("SELECT min(rowid), %1 FROM %2 WHERE rowid >= ? GROUP BY %3 "
                                      "HAVING count(*) > 1 ORDER BY %3")
                           .arg(columnas, destino_, grupo));
    grupos.bind(1, primerNuevo_);
    QStringList mensajes;
    while (grupos.next()) {
        switch (pedido_.tipo) {
        case Tipo::Sujetos:
            mensajes << QStringLiteral("SUJETO NO RESIDENTE DUPLICADO (NIF) ") + grupos.text(1);
            break;
        case Tipo::Retribuciones:
            mensajes << QStringLiteral(
                            "OPERACION DUPLICADA (NIF/TIPO RET/FECHA PAGO/PAIS "
                            "DESTINO/TIPO CUENTA/Nº CUENTA) ") +
                            grupos.text(1) + u'/' + grupos.text(2) + u'/' +
                            FechaDDMMAAAA(grupos.text(3), true) + u'/' + grupos.text(4) + u'/' +
                            grupos.text(5) + u'/' + grupos.text(6);
            break;
        case Tipo::Colocaciones:
            mensajes << QStringLiteral("OPERACION DUPLICADA (NIF/TIPO INV/CLAVE IDENT) ") +
                            grupos.text(1) + u'/' + grupos.text(2) + u'/' + grupos.text(3);
            break;
        }
    }
    grupos = db::Statement();
    for (const QString& m : mensajes)
        motor_->GraboError(0, m);
}

}  // namespace

QString PreguntaReemplazo(Tipo tipo)
{
    QString que;
    switch (tipo) {
    case Tipo::Sujetos:
        que = QStringLiteral("Sujetos No Residentes");
        break;
    case Tipo::Retribuciones:
        que = QStringLiteral("Retribuciones, Ganancias y Enriquecimientos Pagados");
        break;
    case Tipo::Colocaciones:
        que = QStringLiteral("Colocaciones, Inversiones o Tenencias");
        break;
    }
    return QStringLiteral("Exite información de ") + que +
           QStringLiteral(
               " cargada en el período, la misma será reemplazada con el resultado de "
               "la importación. ¿Desea continuar con este proceso?");
}

bool ExtensionValida(const QString& ruta)
{
    const QString fin = ruta.right(3).toUpper();
    return fin == QStringLiteral("TXT") || fin == QStringLiteral("PRN");
}

Resultado Importo(db::Database& local, db::Database& tablas, const ContextoEjecucion& contexto,
                  const Pedido& pedido)
{
    Importador importador(local, tablas, contexto, pedido);
    return importador.Corro();
}

}  // namespace quelnor::importacion
