/*
 * Shows a folder tree as a flat list. It lists the chain from the root down to the opened folder,
 * each one level deeper, then that folder's subfolders one level below it. Each item keeps its
 * absolute path in Qt::UserRole. Selecting an item makes it the path and emits cambio, and
 * activating an item opens it through setPath. lleno rebuilds the list under llenando_, so its own
 * selection changes stay silent except for one final cambio when the path changed.
 */
#include "generation/ui/ListaCarpetas.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>

namespace quelnor {

namespace {

QString limpio(const QString& carpeta)
{
    return QDir::cleanPath(QDir(carpeta).absolutePath());
}

}  // namespace

ListaCarpetas::ListaCarpetas(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* actual) {
        // Selection changes made while lleno rebuilds the list are ignored; lleno reports the
        // result itself.
        if (llenando_ || !actual)
            return;
        path_ = actual->data(Qt::UserRole).toString();
        Q_EMIT cambio();
    });
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item)
            setPath(item->data(Qt::UserRole).toString());
    });
}

QString ListaCarpetas::path() const
{
    return path_;
}

void ListaCarpetas::setPath(const QString& carpeta)
{
    abierta_ = limpio(carpeta);
    const bool distinta = path_ != abierta_;
    path_ = abierta_;
    lleno(path_);
    if (distinta)
        Q_EMIT cambio();
}

void ListaCarpetas::refresh()
{
    if (!abierta_.isEmpty())
        lleno(path_);
}

void ListaCarpetas::lleno(const QString& elegida)
{
    llenando_ = true;
    clear();
    const QIcon cerrada = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon abierta = style()->standardIcon(QStyle::SP_DirOpenIcon);

    // The ancestors from the root down to the opened folder.
    QStringList cadena;
    // For example, "/home/u/datos" gives "/", "/home", "/home/u" and "/home/u/datos". The loop
    // also stops when path() returns its own input, even where isRoot does not.
    for (QString c = abierta_;; c = QFileInfo(c).path()) {
        cadena.prepend(c);
        if (QDir(c).isRoot() || QFileInfo(c).path() == c)
            break;
    }
    int nivel = 0;
    QListWidgetItem* actual = nullptr;
    auto agrego = [&](const QString& ruta, const QIcon& icono, int sangria) {
        const QString nombre =
            QDir(ruta).isRoot() ? QDir::toNativeSeparators(ruta) : QFileInfo(ruta).fileName();
        auto* item = new QListWidgetItem(icono, QString(sangria * 2, u' ') + nombre, this);
        item->setData(Qt::UserRole, ruta);
        item->setToolTip(QDir::toNativeSeparators(ruta));
        if (ruta == elegida)
            actual = item;
    };
    for (const QString& c : cadena)
        agrego(c, abierta, nivel++);
    const QFileInfoList hijas = QDir(abierta_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                             QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& h : hijas)
        agrego(limpio(h.absoluteFilePath()), cerrada, nivel);

    if (!actual)
        actual = item(cadena.size() - 1);
    setCurrentItem(actual);
    llenando_ = false;
    const QString antes = path_;
    path_ = actual ? actual->data(Qt::UserRole).toString() : abierta_;
    if (path_ != antes)
        Q_EMIT cambio();
}

}  // namespace quelnor
