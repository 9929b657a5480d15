#include "db/Apertura.h"

#include "db/Esquema.h"

#include <QDir>
#include <QFileInfo>

namespace quelnor::db {

QString RutaLocal(const QString& carpetaPrograma)
{
    return QDir(carpetaPrograma).filePath(QString::fromLatin1(kArchivoLocal));
}

QString RutaTablas(const QString& carpetaPrograma)
{
    return QDir(carpetaPrograma).filePath(QString::fromLatin1(kArchivoTablas));
}

bool PreparoBaseLocal(const QString& carpetaPrograma, const QString& clave, QString* aviso)
{
    const QString path = RutaLocal(carpetaPrograma);
    bool created = false;
    if (!QFileInfo::exists(path)) {
        GeneraMDB(path, clave);
        created = true;
    }
    try {
        Database db = Database::open(path, clave);
        ArmoConsultas(db);
    } catch (const DbError& e) {
        if (aviso)
            *aviso = e.message();
    }
    return created;
}

Bases AbroBases(const QString& carpetaPrograma, const QString& clave)
{
    Bases bases;
    const QString local = RutaLocal(carpetaPrograma);
    switch (bases.bloqueo.tomar(local)) {
    case BloqueoExclusivo::Resultado::Tomado:
        break;
    case BloqueoExclusivo::Resultado::EnUso:
    case BloqueoExclusivo::Resultado::SinAcceso:
        throw DbError(kEnUso, kMensajeEnUso);
    }
    bases.tablas = Database::open(RutaTablas(carpetaPrograma), clave, Database::Mode::ReadOnly);
    bases.local = Database::open(local, clave);
    RenuevoErrores(bases.local);
    setVersion(bases.local, VersionRegistro(kVersionMayor, kVersionMenor, kVersionRevision));
    return bases;
}

}  // namespace quelnor::db
