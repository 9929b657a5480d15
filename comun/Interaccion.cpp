#include "comun/Interaccion.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTreeView>

namespace quelnor {

namespace {
Interaccion*& installed()
{
    static Interaccion* current = nullptr;
    return current;
}

// The file system model writes sizes and dates in the system's language (English under a C
// session); the picker shows them in the program's own locale instead.
class ColumnasEnCastellano final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& indice, int rol) const override
    {
        const auto* modelo = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (rol == Qt::DisplayRole && modelo && indice.isValid()) {
            const QModelIndex origen = mapToSource(indice);
            if (indice.column() == 1 && !modelo->isDir(origen))
                return QLocale().formattedDataSize(modelo->size(origen), 1,
                                                   QLocale::DataSizeTraditionalFormat);
            // Qt's Spanish has no word for a folder's type.
            if (indice.column() == 2 && modelo->isDir(origen))
                return QStringLiteral("Carpeta");
            if (indice.column() == 3)
                return QLocale().toString(modelo->lastModified(origen), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(indice, rol);
    }
};

// Qt's own picker rather than the desktop's, so that it speaks the program's Spanish whatever
// the session's language, with its details in view and the name column taking the width the
// dialog gains while the others fit their contents.
void PreparoSelector(QFileDialog& dialogo)
{
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setProxyModel(new ColumnasEnCastellano(&dialogo));
    dialogo.setViewMode(QFileDialog::Detail);
    // Room for the details beside the names, within the screen.
    QSize tamano(900, 520);
    if (const QScreen* pantalla = dialogo.screen())
        tamano = tamano.boundedTo(pantalla->availableGeometry().size() * 9 / 10);
    dialogo.resize(tamano);
    if (auto* arbol = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* cabecera = arbol->header();
        cabecera->setStretchLastSection(false);
        cabecera->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int columna = 1; columna < cabecera->count(); ++columna)
            cabecera->setSectionResizeMode(columna, QHeaderView::ResizeToContents);
    }
}

// Opens the picker at `ruta`: a folder is shown, a file is shown in its folder and selected.
void UbicoSelector(QFileDialog& dialogo, const QString& ruta)
{
    if (ruta.isEmpty())
        return;
    const QFileInfo info(ruta);
    if (info.isDir()) {
        dialogo.setDirectory(info.absoluteFilePath());
        return;
    }
    dialogo.setDirectory(info.absolutePath());
    dialogo.selectFile(info.fileName());
}

QString Elegido(QFileDialog& dialogo)
{
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    return dialogo.selectedFiles().value(0);
}

}  // namespace

Interaccion& Interaccion::actual()
{
    static InteraccionQt standard;
    return installed() ? *installed() : standard;
}

void Interaccion::instalar(Interaccion* interaccion) { installed() = interaccion; }

Respuesta InteraccionQt::mensaje(QWidget* padre, const QString& titulo, const QString& texto,
                                 Icono icono, Botones botones)
{
    // The program's texts break their lines with CR LF, and a few with a lone CR, which a
    // label would not break on.
    QString lineas = texto;
    lineas.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lineas.replace(u'\r', u'\n');
    QMessageBox box(padre);
    box.setWindowTitle(titulo);
    box.setText(lineas);
    switch (icono) {
    case Icono::Ninguno: box.setIcon(QMessageBox::NoIcon); break;
    case Icono::Error: box.setIcon(QMessageBox::Critical); break;
    case Icono::Advertencia: box.setIcon(QMessageBox::Warning); break;
    case Icono::Informacion: box.setIcon(QMessageBox::Information); break;
    case Icono::Pregunta: box.setIcon(QMessageBox::Question); break;
    }
    const bool siNo = botones != Botones::Aceptar;
    if (siNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(botones == Botones::SiNoPorDefectoNo ? QMessageBox::No
                                                                   : QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.setAccessibleName(titulo);
    box.setAccessibleDescription(texto);
    const int r = box.exec();
    if (siNo)
        return r == QMessageBox::Yes ? Respuesta::Si : Respuesta::No;
    return Respuesta::Aceptar;
}

QString InteraccionQt::archivoAbrir(QWidget* padre, const QString& titulo, const QString& carpeta,
                                    const QString& filtro)
{
    QFileDialog dialogo(padre, titulo, QString(), filtro);
    PreparoSelector(dialogo);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    UbicoSelector(dialogo, carpeta);
    return Elegido(dialogo);
}

QString InteraccionQt::archivoGuardar(QWidget* padre, const QString& titulo, const QString& ruta,
                                      const QString& filtro)
{
    QFileDialog dialogo(padre, titulo, QString(), filtro);
    PreparoSelector(dialogo);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    UbicoSelector(dialogo, ruta);
    return Elegido(dialogo);
}

QString InteraccionQt::carpeta(QWidget* padre, const QString& titulo, const QString& inicial)
{
    QFileDialog dialogo(padre, titulo);
    PreparoSelector(dialogo);
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    UbicoSelector(dialogo, inicial);
    return Elegido(dialogo);
}

std::optional<QString> InteraccionQt::texto(QWidget* padre, const QString& titulo,
                                            const QString& etiqueta, const QString& inicial)
{
    bool ok = false;
    const QString value = QInputDialog::getText(padre, titulo, etiqueta, QLineEdit::Normal, inicial, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

}  // namespace quelnor
