#include "comun/Iconos.h"

#include <map>

namespace quelnor {

namespace {

// Key -> file of the resource folder :/iconos (copies of Adwaita's symbolic icons; the
// licence is in comun/iconos/LICENCIA.txt). Each picture tells the button's action: a pencil
// modifies, a magnifier looks something up, a bin removes one record and a cleared stack
// removes them all.
const std::map<QString, const char*>& table()
{
    static const std::map<QString, const char*> t = {
        {QStringLiteral("Agregar"), "list-add"},
        {QStringLiteral("ET"), "edit-clear-all"},
        {QStringLiteral("Eliminar Todos"), "edit-clear-all"},
        {QStringLiteral("Todos"), "edit-clear-all"},
        {QStringLiteral("Exportar"), "document-save-as"},
        {QStringLiteral("Guardar como PDF"), "document-save-as"},
        {QStringLiteral("Modificar"), "document-edit"},
        {QStringLiteral("Eliminar"), "user-trash"},
        {QStringLiteral("Imprimir"), "document-print"},
        {QStringLiteral("Aceptar"), "object-select"},
        {QStringLiteral("Cancelar"), "process-stop"},
        {QStringLiteral("Salir"), "application-exit"},
        {QStringLiteral("consultar"), "edit-find"},
        {QStringLiteral("detallar"), "view-list-bullet"},
        {QStringLiteral("detallar colocaciones"), "x-office-spreadsheet"},
        {QStringLiteral("Acercar"), "zoom-in"},
        {QStringLiteral("Alejar"), "zoom-out"},
        {QStringLiteral("Importar"), "document-open"},
        {QStringLiteral("Copiar"), "edit-copy"},
        {QStringLiteral("Generar"), "system-run"},
        {QStringLiteral("Generar Disquete / Archivos"), "media-floppy"},
        {QStringLiteral("Imprimir Formulario"), "document-print-preview"},
        {QStringLiteral("backup"), "document-save"},
        {QStringLiteral("restore"), "document-revert"},
        {QStringLiteral("migrar"), "go-next"},
        {QStringLiteral("Logo"), "x-office-document"},
        {QStringLiteral("Disco"), "drive-harddisk"},
        {QStringLiteral("lt"), "view-list"},
        {QStringLiteral("Examinar"), "folder-open"},
        {QStringLiteral("Crear carpeta"), "folder-new"},
    };
    return t;
}

}  // namespace

QIcon Iconos::icono(const QString& clave)
{
    const auto& t = table();
    const auto it = t.find(clave);
    if (it == t.end())
        return {};
    return QIcon(QStringLiteral(":/iconos/%1-symbolic.svg").arg(QLatin1String(it->second)));
}

QStringList Iconos::claves()
{
    QStringList keys;
    for (const auto& [key, entry] : table())
        keys << key;
    return keys;
}

}  // namespace quelnor
