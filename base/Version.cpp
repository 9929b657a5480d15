/*
 * Builds the version text from the database schema's major, minor and revision numbers.
 */
#include "base/Version.h"

#include "db/Apertura.h"
#include "db/Esquema.h"

namespace quelnor {

QString VersionPrograma()
{
    return db::VersionPrograma(db::kVersionMayor, db::kVersionMenor, db::kVersionRevision);
}

}  // namespace quelnor
