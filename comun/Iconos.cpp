#include "comun/Iconos.h"

#include <QApplication>
#include <QStyle>

#include <map>

namespace quelnor {

namespace {

struct Entry {
    const char* theme;
    QStyle::StandardPixmap fallback;
};

const std::map<QString, Entry>& table()
{
    static const std::map<QString, Entry> t = {
        {QStringLiteral("Agregar"), {"list-add", QStyle::SP_FileDialogNewFolder}},
        {QStringLiteral("ET"), {"edit-clear-all", QStyle::SP_DialogResetButton}},
        {QStringLiteral("Eliminar Todos"), {"edit-clear-all", QStyle::SP_DialogResetButton}},
        {QStringLiteral("Todos"), {"edit-clear-all", QStyle::SP_DialogResetButton}},
        {QStringLiteral("Exportar"), {"document-save-as", QStyle::SP_DialogSaveButton}},
        {QStringLiteral("Modificar"), {"document-edit", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("Eliminar"), {"edit-delete", QStyle::SP_TrashIcon}},
        {QStringLiteral("Imprimir"), {"document-print", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("Aceptar"), {"dialog-ok", QStyle::SP_DialogApplyButton}},
        {QStringLiteral("Cancelar"), {"dialog-cancel", QStyle::SP_DialogCancelButton}},
        {QStringLiteral("Salir"), {"application-exit", QStyle::SP_DialogCloseButton}},
        {QStringLiteral("consultar"), {"edit-find", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("detallar"), {"view-list-details", QStyle::SP_FileDialogListView}},
        {QStringLiteral("Importar"), {"document-open", QStyle::SP_DialogOpenButton}},
        {QStringLiteral("Copiar"), {"edit-copy", QStyle::SP_FileLinkIcon}},
        {QStringLiteral("Generar"), {"system-run", QStyle::SP_MediaPlay}},
        {QStringLiteral("Generar Disquete / Archivos"), {"media-floppy", QStyle::SP_DriveFDIcon}},
        {QStringLiteral("Imprimir Formulario"), {"document-print-preview", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("backup"), {"document-save", QStyle::SP_DialogSaveButton}},
        {QStringLiteral("restore"), {"document-revert", QStyle::SP_BrowserReload}},
        {QStringLiteral("migrar"), {"go-next", QStyle::SP_ArrowForward}},
        {QStringLiteral("Logo"), {"x-office-document", QStyle::SP_FileIcon}},
        {QStringLiteral("Disco"), {"drive-harddisk", QStyle::SP_DriveHDIcon}},
        {QStringLiteral("lt"), {"view-list-text", QStyle::SP_FileDialogListView}},
        {QStringLiteral("Examinar"), {"folder-open", QStyle::SP_DirOpenIcon}},
        {QStringLiteral("Crear carpeta"), {"folder-new", QStyle::SP_FileDialogNewFolder}},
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
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(it->second.theme));
    if (icon.isNull() && qApp)
        icon = QApplication::style()->standardIcon(it->second.fallback);
    return icon;
}

QStringList Iconos::claves()
{
    QStringList keys;
    for (const auto& [key, entry] : table())
        keys << key;
    return keys;
}

}  // namespace quelnor
