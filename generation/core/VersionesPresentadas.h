#pragma once

// The filed versions of the presentation file: every successful generation leaves, in
// Quelnor.MDB's table Presentaciones (db/Esquema.h), the declaration it belongs to, when it
// was made, its verification number, its file's name, size and SHA-256, the record counts, the
// totals and the file's bytes. What was filed can then be listed, written out again byte for
// byte, and compared with another version, even after the period's records were cleared or the
// period deleted.
//
// The file's bytes travel in compressed pieces (ContenidoVersion.h), never whole in memory, and
// every read is checked against the stored size and digest: a version whose bytes no longer match
// is refused, and nothing read from it is kept.
//
// The table is made by the first version recorded; the readers read a database without it as
// having no versions.
//
// Ownership: borrows the database for each call.
// Error contract: RegistroVersion, RegistroEnCurso and the readers of rows throw
// db::DbError; LeoContenido and ExportoVersion never throw and return a Spanish error text
// (empty on success).

#include "base/Cantidades.h"
#include "db/Database.h"
#include "generation/core/ContenidoVersion.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quelnor::generacion {

struct VersionPresentada {
    qint64 id = 0;
    double cuit = 0;
    QString periodo;    // yyyymm
    QString secuencia;  // "00".."99"
    QString fechaHora;  // yyyy-mm-dd hh:mm:ss
    QString nroVerificador;
    QString archivo;     // the file's name, without folder
    qint64 tamanio = 0;  // bytes
    QString sha256;      // hex, lower case
    Cantidades cantidades;
    bool conMovimientos = true;  // the declaration's movements flag was "N"
    // Totals in hundredths, as the file carries the amounts.
    qint64 montoPesos = 0;
    qint64 impuestoRetenido = 0;
    qint64 valorFinal = 0;
    qint64 valorRenta = 0;
    qint64 valorDividendos = 0;
    qint64 valorOtrasRentas = 0;
    bool periodoExiste = true;  // the period's header is still in the database
    // Whether its submission file reached the destination; nullopt for a version filed
    // before the program recorded it.
    std::optional<bool> entregada = false;
};

// A version recorded while its file is written, inside the caller's write transaction: the
// row is inserted at once (id filled in), and every byte written to Dispositivo() goes on to
// `destino` and into the version's stored pieces, so the file is never read back. Termino,
// after the last byte, fills in tamanio and sha256 and completes the row with them and with
// the totals then in `version`. The transaction must end after the object.
class RegistroEnCurso {
public:
    RegistroEnCurso(db::Database& local, VersionPresentada& version, QIODevice& destino);
    ~RegistroEnCurso();
    RegistroEnCurso(const RegistroEnCurso&) = delete;
    RegistroEnCurso& operator=(const RegistroEnCurso&) = delete;

    QIODevice& Dispositivo();
    void Termino();

private:
    db::Database& local_;
    VersionPresentada& version_;
    std::unique_ptr<PiezasVersion> piezas_;
    std::unique_ptr<EscrituraVersion> escritura_;
};

// Records the version inside the caller's write transaction, with the bytes of the file at
// `ruta` (already complete on disk). Fills in id, tamanio and sha256. A file that cannot be
// read throws DbError too, so the caller's transaction is rolled back.
void RegistroVersion(db::Database& local, VersionPresentada& version, const QString& ruta);

// The informant's versions, newest first; with a period, only that period's.
std::vector<VersionPresentada> LeoVersiones(db::Database& local, double cuit,
                                            const QString& periodo = {});
// The latest generation of the declaration (period and sequence); nullopt when none.
std::optional<VersionPresentada> VersionDe(db::Database& local, double cuit, const QString& periodo,
                                           const QString& secuencia);
// What a version of the period's `secuencia` is compared with by default: the last delivered
// version before it (of a lower sequence, or of the same sequence filed before `antesDe`, the
// Id of the version being compared); when none was delivered, the latest generation of the
// highest sequence below `secuencia`. nullopt when there is none.
std::optional<VersionPresentada> VersionAnterior(db::Database& local, double cuit,
                                                 const QString& periodo, const QString& secuencia,
                                                 qint64 antesDe = 0);
// The declaration's (period and sequence) last delivered version; nullopt when none.
std::optional<VersionPresentada> UltimaEntregada(db::Database& local, double cuit,
                                                 const QString& periodo,
                                                 const QString& secuencia);

// Records that the version's submission file reached its destination.
void MarcoEntregada(db::Database& local, qint64 id);
// The latest version of the period, whatever its sequence.
std::optional<VersionPresentada> UltimaVersion(db::Database& local, double cuit,
                                               const QString& periodo);

// The version of that row; nullopt when there is none.
std::optional<VersionPresentada> VersionPorId(db::Database& local, qint64 id);

// The history grid's query over Presentaciones for the informant (one bound value, the CUIT),
// newest first: period (mm/yyyy), sequence, date and time, verification number, whether it was
// delivered ("Sí", "No", or "Sin dato" for a version filed before that was recorded), the
// three counts, pesos and tax withheld (in hundredths: the screen writes them), "Período
// eliminado" or empty, and last the row's Id (hidden).
QString ConsultaHistorial();
inline constexpr int kColHistorialMontoPesos = 8;
inline constexpr int kColHistorialImpuesto = 9;
// Its header format string (comun/FormatoGrilla.h).
QString FormatoGrillaHistorial();

// Hands the version's bytes to `destino` in pieces, in order, checking them against the stored
// size and digest at the end. `destino` returns false to stop (a write that failed): the
// returned text then says so. A mismatch is an error: the caller discards what it received.
QString LeoContenido(db::Database& local, const VersionPresentada& version,
                     const std::function<bool(const char* datos, qint64 largo)>& destino);

struct ResultadoExportacion {
    bool ok = false;
    QString error;
    QString ruta;  // the file written
};
// Writes the version's file again into `carpeta`, under its filed name, owner-only; the file
// appears only when all of it was written and its digest matched.
ResultadoExportacion ExportoVersion(db::Database& local, const VersionPresentada& version,
                                    const QString& carpeta);

}  // namespace quelnor::generacion
