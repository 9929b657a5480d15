#pragma once

// Opening of the program's databases for a run: the exclusive use of Quelnor.MDB, the
// code-table database SI010000.MDB (BaseTablas) and Quelnor.MDB (BaseLocal), a fresh
// error list and the version record. Also the start-up preparation that makes a missing
// Quelnor.MDB and rebuilds its stored queries.
//
// Error contract: throws DbError. A database held by another process, or locked by another
// connection's write, gives the code kEnUso with the message and title the user must see.

#include "db/BloqueoExclusivo.h"
#include "db/Database.h"

#include <QString>

#include <functional>

namespace quelnor::db {

inline constexpr const char* kArchivoLocal = "Quelnor.MDB";
inline constexpr const char* kArchivoTablas = "SI010000.MDB";
inline constexpr int kVersionMayor = 1;
inline constexpr int kVersionMenor = 0;
inline constexpr int kVersionRevision = 0;

inline constexpr int kEnUso = -10;
inline constexpr int kSinEscritura = -11;  // Quelnor.MDB cannot be opened for writing
inline const QString kTituloEnUso = QStringLiteral("Error crítico.");
inline const QString kMensajeEnUso = QStringLiteral(
    "El sistema no puede abrir la base de datos. Verifique si el sistema ya está abierto u "
    "otro proceso tiene bloqueada la base de datos.");

// The databases of a run. When it goes with Quelnor.MDB still open, no transaction pending
// and no damage met, it closes the file and marks the close as clean (CierreLimpio.h) before
// the exclusive use ends.
struct Bases {
    Bases() = default;
    Bases(Bases&&) noexcept = default;
    Bases& operator=(Bases&&) noexcept = default;
    ~Bases();

    BloqueoExclusivo bloqueo;  // held for the whole run
    Database tablas;           // SI010000.MDB, look-ups only
    Database local;            // Quelnor.MDB
};

QString RutaLocal(const QString& carpetaPrograma);

// Why Quelnor.MDB at path cannot be opened for writing, from the system's error number.
QString MensajeSinEscritura(const QString& path, int error);
QString RutaTablas(const QString& carpetaPrograma);

// Start-up steps before the command line is examined: creates Quelnor.MDB when it is
// missing, makes it owner-only when others may read it, and rebuilds the stored queries.
// Returns whether the database was created. A failure to create throws; so does an existing
// file that opens but lacks the program's tables, has damaged pages or cannot be read through
// (kDamaged, nothing written to it). A database in use (another run holds its exclusive use,
// or another connection holds the engine's lock past its wait) throws kEnUso with
// kMensajeEnUso, never kDamaged. A failure to open or to rebuild the queries is not fatal and
// is returned in *aviso (the existing queries stay; AbroBases refuses a file that does not
// open).
bool PreparoBaseLocal(const QString& carpetaPrograma, const QString& clave, QString* aviso = nullptr);

// The check on demand of Quelnor.MDB (menu "Verificar base de datos", the batch order
// verificar): the tables a run needs and every page of the file, read through the key, as a
// start checks them after an unclean close. The thorough check (menu "Verificación completa de
// la base de datos", verificar --completo) also checks that every index holds exactly its
// table's rows and every constraint holds (the engine's integrity_check): what goes wrong
// when another program writes the file and computes an index differently. avance, when given,
// is told the share done in thousandths (0 to 1000) now and then, from the calling thread, and
// stops the check by answering true.
//
// It changes nothing but what any opening does: a file left with the journal of an interrupted
// write (a run killed, the power gone) is brought back to its last finished state first, as a
// start would, and the message says so; a file that cannot be written (a read-only disk) is
// read as it is.
struct ResultadoVerificacion {
    enum class Estado { Sana, Daniada, Falla, Cancelada };
    Estado estado = Estado::Falla;
    QString mensaje;  // what the user is told, in Spanish, whatever the outcome
};
enum class Verificacion { Rapida, Completa };
ResultadoVerificacion VerificoBaseLocal(const QString& ruta, const QString& clave,
                                        const std::function<bool(int)>& avance = {},
                                        Verificacion forma = Verificacion::Rapida);

// The opening steps, in order: exclusive use of Quelnor.MDB, BaseTablas (which must hold
// every code table and the import layout, with no damaged page), BaseLocal (which must hold
// the program's tables), a new empty TblErrores, the version record 0100000.
Bases AbroBases(const QString& carpetaPrograma, const QString& clave);

}  // namespace quelnor::db
