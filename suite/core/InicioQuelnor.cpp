#include "suite/core/InicioQuelnor.h"

#include "db/Apertura.h"
#include "db/BloqueoExclusivo.h"

#include <QDir>
#include <QFileInfo>

namespace quelnor::suite {

QString ProgramaQuelnor(const QString& carpetaPrograma)
{
    return QDir(carpetaPrograma).filePath(QString::fromLatin1(kEjecutableQuelnor));
}

std::optional<QString> ImpedimentoInicio(const QString& carpetaPrograma, const QString& elegido)
{
    const QString programa = elegido.isEmpty() ? ProgramaQuelnor(carpetaPrograma) : elegido;
    if (!QFileInfo(programa).isExecutable())
        return QStringLiteral("No se encuentra el programa Quelnor (%1).")
            .arg(QDir::toNativeSeparators(programa));
    const QString base = db::RutaLocal(carpetaPrograma);
    if (!QFileInfo::exists(base))
        return std::nullopt;  // the first start makes it
    // The lock Quelnor holds for its whole run, asked for and let go at once: it is refused
    // only while another process holds it.
    db::BloqueoExclusivo bloqueo;
    if (bloqueo.tomar(base) == db::BloqueoExclusivo::Resultado::EnUso)
        return QStringLiteral(
                   "Quelnor ya está abierto: otro proceso usa su base de datos "
                   "(%1). Ciérrelo antes de abrir Quelnor para otro contribuyente.")
            .arg(QDir::toNativeSeparators(base));
    return std::nullopt;
}

QStringList ArgumentosQuelnor(const QString& cuit)
{
    return {cuit.trimmed()};
}

}  // namespace quelnor::suite
