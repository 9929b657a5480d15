#pragma once

// The differences between two filed versions of a presentation file (for instance a
// rectifying declaration against the original of the same period), computed from the filed
// files themselves, so it works after the period's records were cleared or the period deleted.
//
// Records are matched by their key, the one the import uses for duplicates: a subject (02) by
// its NIF; a retribution (03) by NIF, kind, payment date, destination country, account type
// and account number; a placement (04) by NIF, kind and identification key; texts compared as
// the rest of the program compares them (letter case and trailing blanks aside). A record
// whose key is only in the newer version is an ALTA, only in the older a BAJA; a record in
// both whose bytes differ gives one CAMBIO per field that differs, with the field's caption
// and its old and new values (an amount, a field of that kind in the file's layout, as
// 1234.56). The fields are cut by the file's own layout (base/DisenioPresentacion.h), the one
// its writer and its check read.
//
// Memory stays flat whatever the files' size: each version is read in pieces (and checked
// against its digest) once per record type, keeping per record only a digest of its key, a
// digest of its bytes and its place in the file (24 bytes); the two lists are sorted and
// merged, and only the records that differ are read again, at their place. A line of more
// than 4096 bytes is no record: it is read to its end without being kept, and the comparison
// fails naming it. The findings come out in file order: the BAJAs in the older file's order,
// then the ALTAs and CAMBIOs in the newer's, type by type.
//
// Ownership: borrows the databases for the call.
// Error contract: never throws; ok false and a Spanish message on failure (a version whose
// bytes do not match their digest, a line too long to be a record, a database failure). No
// finding reaches `destino` from a version that failed its digest check.

#include "db/Database.h"
#include "generation/core/VersionesPresentadas.h"

#include <QString>

#include <functional>

namespace quelnor::verificacion {

struct Diferencia {
    enum class Clase { Alta, Baja, Cambio };
    Clase clase = Clase::Alta;
    QString tipo;     // "02", "03" or "04"
    QString clave;    // the record's key, its parts trimmed and joined by "/"
    QString campo;    // CAMBIO: the field's caption
    QString antes;    // CAMBIO: the older value (trimmed; an amount as 1234.56)
    QString despues;  // CAMBIO: the newer value
    bool importe = false;  // CAMBIO of an amount field whose two values are amounts
};

// A CAMBIO's value as a person reads it: an amount as "1.234,56" (base/Importes.h), any other
// value as it is.
QString ValorLegible(const Diferencia& diferencia, const QString& valor);

// "ALTA", "BAJA", "CAMBIO".
QString NombreClase(Diferencia::Clase clase);

struct ResultadoDiferencias {
    bool ok = false;
    QString error;
    qint64 altas = 0, bajas = 0, cambios = 0;  // records (a CAMBIO counts once per record)
};

// local: Quelnor.MDB (the versions); tablas: SI010000.MDB (not read: the records are cut by
// the file's own layout).
// `avance`, when given, is called as the filed bytes are read (bytes read so far, bytes to read
// in all) and returns false to stop: the result then carries kMensajeDiferenciasCanceladas.
using AvanceDiferencias = std::function<bool(qint64 leidos, qint64 total)>;
inline const QString kMensajeDiferenciasCanceladas =
    QStringLiteral("La comparación fue cancelada.");
ResultadoDiferencias ComparoVersiones(db::Database& local, db::Database& tablas,
                                      const generacion::VersionPresentada& anterior,
                                      const generacion::VersionPresentada& nueva,
                                      const std::function<void(const Diferencia&)>& destino,
                                      const AvanceDiferencias& avance = {});

// The differences written to the work table tmpDiferencias of Quelnor.MDB (made anew), in
// order (Orden from 1), for the screen's grid and the printed report: Clase, Tipo, Clave,
// Campo, Antes, Despues. The rows land in one transaction; on failure the table is left empty.
ResultadoDiferencias GuardoDiferencias(db::Database& local, db::Database& tablas,
                                       const generacion::VersionPresentada& anterior,
                                       const generacion::VersionPresentada& nueva,
                                       const AvanceDiferencias& avance = {});
inline const QString kTablaDiferencias = QStringLiteral("tmpDiferencias");
// The grid's query over tmpDiferencias and its header format string.
QString ConsultaDiferencias();
QString FormatoGrillaDiferencias();

}  // namespace quelnor::verificacion
