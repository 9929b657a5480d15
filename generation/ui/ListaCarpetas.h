#pragma once

// The folder list Dir1 of the submission screen: the opened folder's ancestors from the
// root, the opened folder, then its subfolders, indented like a tree. Choosing an entry
// (click, arrow keys) makes it the list's path; activating one (double click, Enter) opens
// it. Hidden folders are not listed.
//
// Error contract: a folder that cannot be read lists no subfolders.

#include <QListWidget>
#include <QString>

namespace quelnor {

class ListaCarpetas : public QListWidget {
    Q_OBJECT
public:
    explicit ListaCarpetas(QWidget* parent = nullptr);

    // The chosen folder (absolute, without a final separator but for the root).
    QString path() const;
    // Opens a folder: it is listed with its ancestors and subfolders and becomes the path.
    void setPath(const QString& carpeta);
    // Reads the opened folder again, keeping the chosen entry.
    void refresh();
    // The opened folder.
    QString abierta() const { return abierta_; }

Q_SIGNALS:
    // The path changed.
    void cambio();

private:
    void lleno(const QString& elegida);

    QString abierta_;
    QString path_;
    bool llenando_ = false;
};

}  // namespace quelnor
