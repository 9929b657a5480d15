#include "import/core/Importacion.h"

#include "base/ExcepcionesSistema.h"
#include "base/Reloj.h"
#include "base/Rutinas.h"
#include "db/CacheCarga.h"
#include "db/ClaveNif.h"
#include "db/Esquema.h"
#include "import/core/BusquedaDuplicados.h"
#include "import/core/CamposLinea.h"
#include "import/core/ControlCampos.h"
#include "import/core/EscritorImportacion.h"
#include "import/core/GrabacionRegistros.h"
#include "import/core/LectorLineas.h"
#include "import/core/LectorPlanilla.h"
#include "validation/ListaErrores.h"
#include "validation/MotorValidacion.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <climits>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace quelnor::importacion {

namespace {

constexpr int kCadaCuantos = 256;  // lines between two progress reports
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

// The declaration's rows of `tabla` whose NIF is no subject's of the declaration, compared as
// every part of the program compares NIFs (db::ClaveNifSql). The subjects' keys are gathered
// once (a non-correlated IN list), so the search does not grow as rows × subjects.
QString CondicionHuerfanos()
{
    const QString clave = db::ClaveNifSql(u"NIF");
    return QStringLiteral(
               " WHERE CUIT = ? AND Periodo = ? AND ifnull(%1, '') NOT IN "
               "(SELECT %1 FROM R2_Sujetos WHERE CUIT = ? AND Periodo = ? "
               "AND NIF IS NOT NULL)")
        .arg(clave);
}

std::vector<QVariant> ValoresHuerfanos(const ContextoEjecucion& contexto)
{
    std::vector<QVariant> valores = contexto.ParametrosDeclaracion();
    for (const QVariant& v : contexto.ParametrosDeclaracion())
        valores.push_back(v);
    return valores;
}

// Counts the records left without their subject and, when `eliminoHuerfanos` says so, deletes
// them. Runs inside the import's transaction.
Huerfanos TratoHuerfanos(db::Database& local, const ContextoEjecucion& contexto,
                         const std::function<bool(const Huerfanos&)>& eliminoHuerfanos)
{
    Huerfanos h;
    const std::vector<QVariant> valores = ValoresHuerfanos(contexto);
    auto cuento = [&](const char* tabla) {
        db::Statement st = local.prepare(QStringLiteral("SELECT count(*) FROM ") +
                                         QString::fromLatin1(tabla) + CondicionHuerfanos());
        st.bindAll(valores);
        return st.next() ? st.value(0).toLongLong() : 0;
    };
    h.retribuciones = cuento("R3_Retribuciones");
    h.colocaciones = cuento("R4_Colocaciones");
    if (h.Total() == 0 || !eliminoHuerfanos || !eliminoHuerfanos(h))
        return h;
    for (const char* tabla : {"R4_Colocaciones", "R3_Retribuciones"}) {
        local.prepare(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabla) +
                      CondicionHuerfanos())
            .bindAll(valores)
            .exec();
    }
    h.eliminados = true;
    return h;
}

// The flow of one import: the layout and the question, the reading of the file line by line,
// each line checked (ControlCampos) and, while no line failed, staged on the writer's thread
// (EscritorImportacion, GrabacionRegistros); then the duplicates (BuscoDuplicados), and the
// replacing of the period's records or the discarding of the staged ones. It writes every
// finding to the error list itself, in the order they are met.
class Importador : private DestinoHallazgos {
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
    std::optional<FallaLectura> LeoArchivo(QFile& archivo, bool& cancelado);
    std::optional<FallaLectura> LeoPlanilla(QFile& archivo, bool& cancelado);
    void ProcesoLinea(const QString& linea, std::optional<bool> fallabaAntes = std::nullopt,
                      MarcaCampos malFormados = {}, MarcaCampos limpiados = {});
    void Notas(const MarcaCampos& limpiados);
    MarcaCampos LimpioLinea();
    std::optional<FallaLectura> FallaCodificacion(const LectorPlanilla& lector);
    qint64 CuentoErrores();
    void BorroAnteriores();
    bool SoloDeclaracion();
    void Descarto();
    void GraboFalla(const QString& mensaje);

    // The findings of the checks, written to the error list with the line's number.
    void Regla(const QString& mensaje, const QString& errorEjecucion, int campo) override;
    void Fila(const QString& mensaje, int campo) override;
    Evidencia EvidenciaDe(int campo) const;

    db::Database& local_;
    db::Database& tablas_;
    const ContextoEjecucion& contexto_;
    const Pedido& pedido_;
    const QString destino_;  // the target table, quoted

    Disenio disenio_;
    std::unique_ptr<ExcepcionesSistema> excepciones_;
    std::unique_ptr<MotorValidacion> motor_;
    std::unique_ptr<ListaErrores> errores_;
    std::unique_ptr<ControlCampos> control_;
    std::unique_ptr<GrabacionRegistros> grabacion_;

    // The records of this import are the target's rows from this rowid on: every row the
    // target had before has a lower one.
    qint64 primerNuevo_ = 0;
    bool hayNuevos_ = false;
    // Replacing records the declaration holds: they are deleted before the first new one is
    // written (BorroAnteriores), under the savepoint "reemplazo" inside the import's
    // transaction, so the new records take the pages the old ones leave and the file does not
    // grow by the size of the declaration; a file that is not imported rolls back to it.
    bool reemplazo_ = false;
    bool borrados_ = false;
    std::optional<db::DbError> fallaBorrado_;  // set on the writer's thread

    Campos f_;            // the current line's fields, as cut, for the checks
    // The fields of the current line a finding is about.
    MarcaCampos hallados_;
    qint64 notas_ = 0;  // notes written
    // A fixed-width line as read (decoded, not yet cleaned), and cleaned.
    QString original_;
    QString limpia_;
    int largoLinea_ = 0;  // the current line's length, in characters
    // Where a byte no text holds stopped the reading: its column and the byte.
    int columnaInvalida_ = 0;
    unsigned char byteInvalido_ = 0;
    EscritorImportacion* escritor_ = nullptr;
    // A spreadsheet being read: the evidence of a finding names its column and row.
    const LectorPlanilla* planilla_ = nullptr;
    std::optional<Evidencia> evidenciaFormato_;
    bool escritorFallo_ = false;
    double registro_ = 0;    // the current line's number, from 1
    bool hayError_ = false;  // some line wrote an error row
    bool posiblesRepetidos_ = false;
    QString avisoReglas_;
    Huerfanos huerfanos_;
};

Resultado Importador::Termino(Estado estado, const QString& mensaje)
{
    Resultado r;
    r.estado = estado;
    r.mensaje = mensaje;
    r.avisoReglas = avisoReglas_;
    r.registros = registro_ > 0 ? registro_ - 1 : 0;
    if (estado == Estado::Exito)
        r.huerfanos = huerfanos_;
    try {
        r.errores = CuentoErrores();
        r.notas =
            local_.scalar(QStringLiteral("SELECT count(*) FROM TblErrores")).toLongLong() -
            r.errores;
    } catch (const db::DbError&) {
        r.errores = 0;
        r.notas = 0;
    }
    return r;
}

// The rows of the error list that are errors: the notes fail nothing.
qint64 Importador::CuentoErrores()
{
    return local_
        .scalar(QStringLiteral("SELECT count(*) FROM TblErrores WHERE ") + kCondicionErrores)
        .toLongLong();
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
    if (pedido_.formato == Formato::Planilla) {
        if (!ExtensionPlanillaValida(pedido_.ruta))
            return Termino(Estado::ExtensionInvalida, kMensajeExtensionPlanilla);
    } else if (!ExtensionValida(pedido_.ruta)) {
        return Termino(Estado::ExtensionInvalida, kMensajeExtension);
    }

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
        reemplazo_ = hayRegistros;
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
        // Today is the day the import started, for every line.
        motor_ =
            std::make_unique<MotorValidacion>(tablas_, contexto_, Reloj::hoy(), excepciones_.get());
        errores_ = std::make_unique<ListaErrores>(local_);
        DestinoHallazgos& destino = *this;
        control_ = std::make_unique<ControlCampos>(pedido_.tipo, *motor_, destino);
        if (pedido_.tipo != Tipo::Sujetos)
            control_->LeoSujetosDeclarados(local_, contexto_);

        // When records are replaced, a larger page cache while they are written (restored
        // after the transaction has ended, being declared before it). A first import only
        // appends pages, which need no journal flush before they are written out: there the
        // default cache serves as well and the larger one would only cost its memory.
        std::optional<db::CacheCarga> cache;
        if (reemplazo_)
            cache.emplace(local_, db::CacheCarga::kImportacionKiB);
        // Everything below lands at once, or not at all: the transaction rolls back when it
        // goes out of scope uncommitted.
        db::Transaction transaccion(local_);
        if (reemplazo_)
            local_.exec(QStringLiteral("SAVEPOINT reemplazo"));
        primerNuevo_ =
            local_.scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) + 1 FROM ") + destino_)
                .toLongLong();
        grabacion_ = std::make_unique<GrabacionRegistros>(
            local_, pedido_.tipo, destino_, disenio_, contexto_.CuitContribuyente,
            contexto_.PeriodoActivo.toDouble());

        bool cancelado = false;
        bool fallaBase = false;
        std::optional<FallaLectura> falla;
        {
            // Declared after the transaction, so the writer has ended before it does.
            // The old records go on the writer's thread, while the first lines are checked.
            // Each record is prepared on this thread and inserted on the writer's.
            EscritorImportacion escritor(
                [this](const QString& linea, db::LoteFilas& lote) {
                    grabacion_->Preparo(linea, lote);
                },
                [this](const db::LoteFilas& lote, std::size_t fila) {
                    if (reemplazo_ && !borrados_) {
                        try {
                            BorroAnteriores();
                        } catch (const db::DbError& e) {
                            fallaBorrado_ = e;  // a failure of the command, not of a record
                            throw;
                        }
                    }
                    grabacion_->Grabo(lote, fila);
                });
            escritor_ = &escritor;
            try {
                falla = pedido_.formato == Formato::Planilla ? LeoPlanilla(archivo, cancelado)
                                                             : LeoArchivo(archivo, cancelado);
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
        if (fallaBorrado_)
            throw *fallaBorrado_;
        // The writer has ended: what it staged is known, and the insert is no longer needed.
        hayNuevos_ = grabacion_->HayNuevos();
        posiblesRepetidos_ = grabacion_->PosiblesRepetidos();
        grabacion_.reset();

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
                mensaje = formato ? falla->descripcion : falla->Texto();
                Descarto();
                Evidencia evidencia;
                if (formato && evidenciaFormato_) {
                    evidencia = *evidenciaFormato_;
                } else if (formato) {
                    evidencia.campo = QStringLiteral("Carácter que no es texto");
                    evidencia.desde = evidencia.hasta = columnaInvalida_;
                    evidencia.valor =
                        QStringLiteral("byte 0x") +
                        QString::number(byteInvalido_, 16).rightJustified(2, u'0').toUpper();
                }
                errores_->GraboError(registro_, mensaje.toUpper(), evidencia);
            } else if (!hayError_ && registro_ <= 1) {
                // Not one line or row read: nothing to replace the period's records with.
                estado = Estado::SinRegistros;
                mensaje = kMensajeSinRegistros;
                Descarto();
                errores_->GraboError(0, mensaje.toUpper());
            } else {
                if (!hayError_ && posiblesRepetidos_) {
                    // Each group once, with record number 0.
                    for (const QString& m :
                         BuscoDuplicados(local_, pedido_.tipo, destino_, primerNuevo_))
                        errores_->GraboError(0, m);
                }
                const qint64 errores = CuentoErrores();
                if (hayError_ && errores == 0) {
                    // Findings the error list could not keep (the disk full, the table
                    // refusing rows): the file is not imported, and the user is told why
                    // (the refusal itself as the rules' notice) rather than shown an empty
                    // list.
                    estado = Estado::Falla;
                    mensaje = QStringLiteral("No se pudo grabar la lista de errores de la "
                                             "importación, que encontró errores en el archivo: "
                                             "no se importó ningún registro.");
                    Descarto();
                } else if (errores == 0 && !hayError_) {
                    if (!reemplazo_) {
                        GrabaDetalle(local_, destino_, contexto_, primerNuevo_);
                    } else {
                        if (!borrados_)
                            BorroAnteriores();
                        local_.exec(QStringLiteral("RELEASE reemplazo"));
                    }
                    if (pedido_.tipo == Tipo::Sujetos)
                        huerfanos_ =
                            TratoHuerfanos(local_, contexto_, pedido_.eliminoHuerfanos);
                } else {
                    estado = Estado::ConErrores;
                    Descarto();
                }
            }
            // A note tells a value stored: when nothing is stored, it has nothing to tell, and
            // the errors are what the user needs to read.
            if (estado != Estado::Exito && notas_ > 0)
                local_.exec(QStringLiteral("DELETE FROM TblErrores WHERE NOT (") +
                            kCondicionErrores + u')');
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
    grabacion_.reset();
    control_.reset();
    errores_.reset();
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

std::optional<FallaLectura> Importador::LeoArchivo(QFile& archivo, bool& cancelado)
{
    const qint64 total = archivo.size();
    registro_ = 1;
    if (pedido_.avance && pedido_.avance->Informo(registro_, 0, total)) {
        cancelado = true;
        return std::nullopt;
    }
    // UTF-16 and UTF-32 are told by their first bytes: their zero bytes would otherwise stop
    // the reading as bytes no text holds, without saying why.
    if (const QString codificacion = CodificacionAjena(archivo.peek(4)); !codificacion.isEmpty()) {
        Evidencia e;
        e.campo = QStringLiteral("Codificación");
        e.valor = codificacion;
        e.texto = QStringLiteral("Codificación del archivo: %1 (se lee Windows-1252)")
                      .arg(codificacion);
        evidenciaFormato_ = e;
        return FallaLectura{kFallaFormato,
                            MensajeCodificacionNoAdmitida(codificacion, Formato::AnchoFijo)};
    }
    // Decoded only: the line is cleaned here, so what the cleaning changed is known.
    LectorLineas lector(archivo);
    for (;;) {
        const LectorLineas::Estado estado = lector.Siguiente(original_);
        if (estado == LectorLineas::Estado::Fin)
            break;
        if (estado == LectorLineas::Estado::ByteInvalido) {
            columnaInvalida_ = int(std::min<qint64>(lector.LargoLinea() + 1, INT_MAX));
            byteInvalido_ = lector.ByteInvalido();
            return FallaLectura{kFallaFormato, kMensajeFormatoInvalido};
        }
        if (estado == LectorLineas::Estado::ErrorLectura)
            return FallaLectura{
                57, QStringLiteral("Error de E/S en el dispositivo: ") + lector.Error()};
        if (lector.EnUtf8()) {
            Evidencia e;
            e.campo = QStringLiteral("Codificación");
            e.valor = QStringLiteral("UTF-8");
            e.texto = QStringLiteral("Línea %1 escrita en UTF-8 (el archivo se lee en "
                                     "Windows-1252)")
                          .arg(registro_);
            evidenciaFormato_ = e;
            return FallaLectura{kFallaFormato, MensajeLineaUtf8(registro_)};
        }
        const MarcaCampos limpiados = LimpioLinea();
        ProcesoLinea(limpia_, std::nullopt, {}, limpiados);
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

// fallabaAntes: whether a line had failed before this one, when findings of this line were
// written before its checks (a spreadsheet's values that could not be placed).
// The spreadsheet's rows, as LeoArchivo reads the lines: each row becomes the line of the
// layout with the same values. A row of names that cannot serve writes its findings (record
// number 0) and no row is read.
std::optional<FallaLectura> Importador::LeoPlanilla(QFile& archivo, bool& cancelado)
{
    const qint64 total = archivo.size();
    LectorPlanilla lector(archivo, pedido_.tipo, disenio_);
    planilla_ = &lector;
    struct Fin {
        const LectorPlanilla*& p;
        ~Fin() { p = nullptr; }
    } fin{planilla_};
    registro_ = 1;
    if (pedido_.avance && pedido_.avance->Informo(registro_, 0, total)) {
        cancelado = true;
        return std::nullopt;
    }
    if (!lector.LeoEncabezado()) {
        if (const QString codificacion = lector.CodificacionNoAdmitida(); !codificacion.isEmpty()) {
            Evidencia e;
            e.campo = QStringLiteral("Codificación");
            e.valor = codificacion;
            e.texto = QStringLiteral(
                          "Codificación del archivo: %1 (se leen UTF-8 y "
                          "Windows-1252)")
                          .arg(codificacion);
            evidenciaFormato_ = e;
            return FallaLectura{kFallaFormato, MensajeCodificacionNoAdmitida(codificacion)};
        }
        if (lector.NoEsTexto()) {
            Evidencia e;
            e.campo = QStringLiteral("Carácter que no es texto");
            e.texto = QStringLiteral("Carácter que no es texto: fila 1 de la planilla");
            evidenciaFormato_ = e;
            return FallaLectura{kFallaFormato, kMensajeFormatoInvalido};
        }
        if (lector.SinFilas())
            return std::nullopt;  // an empty file: no record, as an empty fixed-width file
        for (const LectorPlanilla::Hallazgo& h : lector.ProblemasEncabezado())
            errores_->GraboError(0, h.mensaje, h.evidencia);
        hayError_ = true;
        return std::nullopt;
    }
    QString linea;
    for (;;) {
        const LectorPlanilla::Estado estado = lector.Siguiente(linea);
        if (estado == LectorPlanilla::Estado::Fin)
            break;
        if (estado == LectorPlanilla::Estado::CodificacionInvalida)
            return FallaCodificacion(lector);
        if (estado == LectorPlanilla::Estado::ErrorLectura)
            return FallaLectura{
                57, QStringLiteral("Error de E/S en el dispositivo: ") + lector.Error()};
        const bool antes = hayError_;
        hallados_.reset();
        for (const LectorPlanilla::Hallazgo& h : lector.Hallazgos())
            Fila(h.mensaje, h.campo);
        // The cells that could not be read in their form were just told: the rules do not
        // judge what was left in their place.
        if (estado != LectorPlanilla::Estado::FilaIlegible)
            ProcesoLinea(linea, antes, hallados_, lector.Limpiados());
        else if (!antes)
            escritor_->Abandono();  // a row that could not be read: its one finding says why
        if (escritorFallo_)
            return std::nullopt;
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

// A row of a spreadsheet outside the sheet's encoding stops the reading, naming the row.
std::optional<FallaLectura> Importador::FallaCodificacion(const LectorPlanilla& lector)
{
    Evidencia e = lector.EvidenciaDe(-1);
    if (lector.MotivoCodificacion() == LectorPlanilla::Motivo::Utf8EnWindows1252) {
        e.campo = QStringLiteral("Codificación");
        e.texto = QStringLiteral("Fila escrita en UTF-8: fila %1 de la planilla (la fila %2 "
                                 "está en Windows-1252)")
                      .arg(lector.Fila())
                      .arg(lector.FilaCodificacion());
        evidenciaFormato_ = e;
        return FallaLectura{kFallaFormato,
                            MensajeFilaUtf8(lector.Fila(), lector.FilaCodificacion())};
    }
    e.campo = QStringLiteral("Carácter que no es texto");
    e.texto = QStringLiteral("Carácter que no es texto ni %1: fila %2 de la planilla")
                  .arg(lector.Codificacion().isEmpty() ? QStringLiteral("UTF-8")
                                                       : lector.Codificacion())
                  .arg(lector.Fila());
    evidenciaFormato_ = e;
    return FallaLectura{kFallaFormato, kMensajeFormatoInvalido};
}

// The fixed-width line as read (original_) cleaned into limpia_, as LimpioTexto cleans a text:
// ASCII letters and digits stay, every other character becomes its replacement. Returns the
// fields of the layout the cleaning changed.
MarcaCampos Importador::LimpioLinea()
{
    const qsizetype n = original_.size();
    limpia_.resize(n);
    const QChar* o = original_.constData();
    QChar* l = limpia_.data();
    bool cambio = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = o[i].unicode();
        const bool queda = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
                           (u >= u'a' && u <= u'z');
        l[i] = queda ? o[i] : ReemplazoCaracter(o[i]);
        cambio = cambio || l[i] != o[i];
    }
    MarcaCampos limpiados;
    if (!cambio)
        return limpiados;
    const qsizetype campos = std::min<qsizetype>(kMaxCampos, qsizetype(disenio_.campos.size()));
    for (qsizetype i = 0; i < campos; ++i) {
        const CampoDisenio& c = disenio_.campos[std::size_t(i)];
        const qsizetype desde = std::min<qsizetype>(c.desde - 1, n);
        const qsizetype cuantos = std::min<qsizetype>(c.longitud, n - desde);
        if (QStringView(original_).mid(desde, cuantos) != QStringView(limpia_).mid(desde, cuantos))
            limpiados.set(std::size_t(i));
    }
    return limpiados;
}

// Each field the cleaning changed gets its note: the value read (the row's evidence) and the
// value stored. Only while no line has failed: after that nothing will be stored, and the
// findings alone are told (the notes written before go at the end).
void Importador::Notas(const MarcaCampos& limpiados)
{
    if (limpiados.none() || hayError_)
        return;
    for (std::size_t i = 0; i < limpiados.size(); ++i) {
        if (!limpiados.test(i))
            continue;
        Evidencia e = EvidenciaDe(int(i));
        if (!planilla_) {
            // The value as the file holds it, not as cleaned.
            const CampoDisenio& c = disenio_.campos[i];
            const qsizetype desde = std::min<qsizetype>(c.desde - 1, original_.size());
            e.valor = original_.mid(desde, std::min<qsizetype>(c.longitud,
                                                               original_.size() - desde));
        }
        errores_->GraboNota(
            registro_,
            NotaLimpieza(GrabacionRegistros::ValorGuardado(pedido_.tipo, int(i), f_[i])), e);
        ++notas_;
    }
}

void Importador::ProcesoLinea(const QString& linea, std::optional<bool> fallabaAntes,
                              MarcaCampos malFormados, MarcaCampos limpiados)
{
    const bool antes = fallabaAntes.value_or(hayError_);
    largoLinea_ = int(linea.size());
    if (disenio_.largoTotal > linea.size()) {
        Fila(kLongitudDistinta, -1);
    } else {
        CortoCampos(disenio_, linea, f_);
        control_->Controlo(f_, malFormados);
        Notas(limpiados);
    }
    if (!hayError_)
        escritorFallo_ = !escritor_->Agrego(registro_, linea);
    else if (!antes)
        escritor_->Abandono();  // the first failing line: the file will not be imported
}

// A failing rule: its row, in capitals. Writing it may fail in turn; the user is then told
// that failure once, as for a rule that met one, and the line still counts as failed.
void Importador::Regla(const QString& mensaje, const QString& errorEjecucion, int campo)
{
    hayError_ = true;
    if (campo >= 0 && campo < kMaxCampos)
        hallados_.set(std::size_t(campo));
    QString aviso = errorEjecucion;
    try {
        errores_->GraboError(registro_, mensaje.toUpper(), EvidenciaDe(campo));
    } catch (const db::DbError& e) {
        if (aviso.isEmpty())
            aviso = TextoErrorEjecucion(e.message(), e.code(), contexto_.SeparadorMiles);
    } catch (...) {
        if (aviso.isEmpty())
            aviso = TextoErrorEjecucion(QStringLiteral("Error inesperado"), 0,
                                        contexto_.SeparadorMiles);
    }
    if (avisoReglas_.isEmpty() && !aviso.isEmpty())
        avisoReglas_ = aviso;
}

void Importador::Fila(const QString& mensaje, int campo)
{
    if (campo >= 0 && campo < kMaxCampos)
        hallados_.set(std::size_t(campo));
    errores_->GraboError(registro_, mensaje, EvidenciaDe(campo));
    hayError_ = true;
}

// The declaration's records before this import go, and the new ones will be written from
// the rowid after the highest left. Runs inside the savepoint "reemplazo".
//
// When every row of the table is the declaration's (the usual file, one informant and one
// period at a time), the table is emptied whole: the engine then drops its pages and its
// indexes' pages as they are, without finding and removing each row from the table and from
// every index (the listing index computes the NIF's place again for each row removed). The
// rows that go are the same either way.
void Importador::BorroAnteriores()
{
    if (SoloDeclaracion()) {
        local_.exec(QStringLiteral("DELETE FROM ") + destino_);
    } else {
        local_
            .prepare(QStringLiteral("DELETE FROM ") + destino_ +
                     QStringLiteral(" WHERE CUIT = ? AND Periodo = ?"))
            .bindAll(contexto_.ParametrosDeclaracion())
            .exec();
    }
    primerNuevo_ =
        local_.scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) + 1 FROM ") + destino_)
            .toLongLong();
    borrados_ = true;
}

// Whether every row of the target is the declaration's: the lowest and the highest row in
// (CUIT, Periodo) order, both read from the declaration index, are the declaration's. A NULL
// CUIT or period sorts lowest and is no declaration's, so such a row answers no.
bool Importador::SoloDeclaracion()
{
    std::vector<QVariant> valores = contexto_.ParametrosDeclaracion();
    valores.push_back(valores[0]);
    valores.push_back(valores[1]);
    db::Statement st = local_.prepare(
        QStringLiteral("SELECT (SELECT CUIT = ? AND Periodo = ? FROM ") + destino_ +
        QStringLiteral(" ORDER BY CUIT, Periodo LIMIT 1) AND (SELECT CUIT = ? AND Periodo = ? "
                       "FROM ") +
        destino_ + QStringLiteral(" ORDER BY CUIT DESC, Periodo DESC LIMIT 1)"));
    st.bindAll(valores);
    return st.next() && !st.isNull(0) && st.number(0) != 0;
}

// A field's row: its caption, its columns by the layout and the value as cut from the line
// (converted from the code page and cleaned, trailing blanks kept). A row about the line as
// a whole: all its columns, and its length against the layout's.
Evidencia Importador::EvidenciaDe(int campo) const
{
    if (planilla_)
        return planilla_->EvidenciaDe(campo);
    Evidencia e;
    if (campo >= 0 && std::size_t(campo) < disenio_.campos.size()) {
        const CampoDisenio& c = disenio_.campos[std::size_t(campo)];
        e.campo = c.descripcion;
        e.desde = c.desde;
        e.hasta = c.desde + c.longitud - 1;
        e.valor = f_[std::size_t(campo)];
        return e;
    }
    e.campo = QStringLiteral("Registro completo");
    e.desde = largoLinea_ > 0 ? 1 : 0;
    e.hasta = largoLinea_;
    e.valor = QStringLiteral("%1 caracteres; el diseño indica %2")
                  .arg(largoLinea_)
                  .arg(disenio_.largoTotal);
    return e;
}

// The file will not be imported: the records staged so far go and the stored ones stay.
// When the old records were already deleted, the import rolls back to the savepoint made
// before; the error rows written since are kept aside in a temporary file (there may be as
// many as lines) and written again after it.
// Every column of an error row, evidence included, as kept aside and written back.
const QString kColumnasErrores = QStringLiteral(
    "NREG_ERR, DESC_ERR, CAMPO_ERR, DESDE_ERR, HASTA_ERR, VALOR_ERR, EVID_ERR, NOTA_ERR");
constexpr int kCantidadColumnasErrores = 8;

void Importador::Descarto()
{
    if (reemplazo_) {
        // The error rows were written inside the savepoint that undoes the replace, so they are
        // kept aside while it rolls back and written again after. Aside means an encrypted
        // database of its own beside Quelnor.MDB, keyed with a random key that only this
        // process ever knows (the rows carry NIFs, names and amounts), and removed at once: a
        // list of any length, with flat memory, never readable from the disk.
        const QString aparte = QDir(contexto_.CarpetaPrograma)
                                   .filePath(QStringLiteral("Quelnor.MDB.errores-%1")
                                                 .arg(QCoreApplication::applicationPid()));
        QByteArray clave(32, Qt::Uninitialized);
        QRandomGenerator::system()->generate(clave.begin(), clave.end());
        struct Borro {
            QString ruta;
            ~Borro()
            {
                QFile::remove(ruta);
                QFile::remove(ruta + QStringLiteral("-journal"));
            }
        } borro{aparte};
        QFile::remove(aparte);
        QFile::remove(aparte + QStringLiteral("-journal"));
        db::Database copia = db::Database::create(aparte, QString::fromLatin1(clave.toHex()));
        {
            db::Transaction tx(copia);
            copia.exec(db::CreateErroresSql());
            db::Statement escribo = copia.prepare(QStringLiteral("INSERT INTO TblErrores (") +
                                                  kColumnasErrores +
                                                  QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
            db::Statement st = local_.prepare(QStringLiteral("SELECT ") + kColumnasErrores +
                                              QStringLiteral(" FROM TblErrores ORDER BY rowid"));
            while (st.next()) {
                for (int c = 0; c < kCantidadColumnasErrores; ++c)
                    escribo.bind(c + 1, st.value(c));
                escribo.exec();
                escribo.reset();
            }
            tx.commit();
        }
        local_.exec(QStringLiteral("ROLLBACK TO reemplazo"));
        local_.exec(QStringLiteral("RELEASE reemplazo"));
        db::Statement inserto = local_.prepare(QStringLiteral("INSERT INTO TblErrores (") +
                                               kColumnasErrores +
                                               QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        db::Statement leo = copia.prepare(QStringLiteral("SELECT ") + kColumnasErrores +
                                          QStringLiteral(" FROM TblErrores ORDER BY rowid"));
        while (leo.next()) {
            for (int c = 0; c < kCantidadColumnasErrores; ++c)
                inserto.bind(c + 1, leo.value(c));
            inserto.exec();
            inserto.reset();
        }
        leo = db::Statement();
        copia.close();
        reemplazo_ = false;
        borrados_ = false;
        hayNuevos_ = false;
        return;
    }
    if (!hayNuevos_)
        return;
    local_.exec(QStringLiteral("DELETE FROM ") + destino_ + QStringLiteral(" WHERE rowid >= ?"),
                {primerNuevo_});
    hayNuevos_ = false;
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

namespace {

// "1 registro de Retribuciones", "3 registros de Colocaciones".
QString Registros(qint64 cantidad, const char* de)
{
    return QString::number(cantidad) +
           (cantidad == 1 ? QStringLiteral(" registro de ") : QStringLiteral(" registros de ")) +
           QString::fromUtf8(de);
}

}  // namespace

QString TextoHuerfanos(const Huerfanos& h)
{
    if (h.Total() == 0)
        return QStringLiteral(
            "No quedaron Retribuciones ni Colocaciones sin su Sujeto No Residente en el "
            "período.");
    QStringList partes;
    if (h.retribuciones > 0)
        partes << Registros(h.retribuciones, "Retribuciones");
    if (h.colocaciones > 0)
        partes << Registros(h.colocaciones, "Colocaciones");
    const bool uno = h.Total() == 1;
    if (h.eliminados)
        return (uno ? QStringLiteral("Se eliminó ") : QStringLiteral("Se eliminaron ")) +
               partes.join(QStringLiteral(" y ")) +
               (uno ? QStringLiteral(" que quedó") : QStringLiteral(" que quedaron")) +
               QStringLiteral(" sin su Sujeto No Residente en el período.");
    return (uno ? QStringLiteral("Quedó ") : QStringLiteral("Quedaron ")) +
           partes.join(QStringLiteral(" y ")) +
           QStringLiteral(" sin su Sujeto No Residente en el período.");
}

QString PreguntaHuerfanos(const Huerfanos& h)
{
    Huerfanos pendientes = h;
    pendientes.eliminados = false;
    return TextoHuerfanos(pendientes) + QStringLiteral(" ¿Desea eliminarlos?");
}

QString MensajeCodificacionNoAdmitida(const QString& codificacion, Formato formato)
{
    if (formato == Formato::AnchoFijo)
        return QStringLiteral(
                   "El Archivo seleccionado tiene formato inválido: está codificado en %1. "
                   "Guárdelo como texto en Windows-1252 (ANSI).")
            .arg(codificacion);
    return QStringLiteral(
               "El Archivo seleccionado tiene formato inválido: está codificado en %1. Guarde "
               "la planilla como CSV en UTF-8 o en Windows-1252.")
        .arg(codificacion);
}

QString MensajeLineaUtf8(double linea)
{
    return QStringLiteral(
               "El Archivo seleccionado tiene formato inválido: la línea %1 está escrita en "
               "UTF-8 y un archivo de ancho fijo se lee en Windows-1252. Guárdelo como texto "
               "en Windows-1252 (ANSI).")
        .arg(qint64(linea));
}

QString MensajeFilaUtf8(qint64 fila, qint64 filaWindows)
{
    return QStringLiteral(
               "El Archivo seleccionado tiene formato inválido: la fila %1 de la planilla está "
               "escrita en UTF-8 y la fila %2, en Windows-1252. Guarde toda la planilla en una "
               "sola codificación.")
        .arg(fila)
        .arg(filaWindows);
}

QString NotaLimpieza(const QString& guardado)
{
    // Concatenated: the value is shown as stored, whatever it holds.
    return kPrefijoNota +
           (guardado.isEmpty() ? QStringLiteral("SE GUARDÓ EN BLANCO")
                               : QStringLiteral("SE GUARDÓ «") + guardado + u'»') +
           QStringLiteral(": EL ARCHIVO DE PRESENTACIÓN SÓLO LLEVA LETRAS SIN ACENTO NI Ñ, "
                          "DÍGITOS Y BLANCOS");
}

QString TextoNotas(qint64 notas)
{
    if (notas == 1)
        return QStringLiteral(
            "1 valor se guardó con caracteres cambiados por los que lleva el archivo de "
            "presentación: lo dice una nota en la lista de errores.");
    return QStringLiteral(
               "%1 valores se guardaron con caracteres cambiados por los que lleva el archivo "
               "de presentación: lo dicen %1 notas en la lista de errores.")
        .arg(notas);
}

bool ExtensionPlanillaValida(const QString& ruta)
{
    const QString fin = ruta.right(3).toUpper();
    return fin == QStringLiteral("CSV") || fin == QStringLiteral("TXT");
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
