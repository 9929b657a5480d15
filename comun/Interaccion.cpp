#include "comun/Interaccion.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace quelnor {

namespace {
Interaccion*& installed()
{
    static Interaccion* current = nullptr;
    return current;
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
    return QFileDialog::getOpenFileName(padre, titulo, carpeta, filtro);
}

QString InteraccionQt::archivoGuardar(QWidget* padre, const QString& titulo, const QString& ruta,
                                      const QString& filtro)
{
    return QFileDialog::getSaveFileName(padre, titulo, ruta, filtro);
}

QString InteraccionQt::carpeta(QWidget* padre, const QString& titulo, const QString& inicial)
{
    return QFileDialog::getExistingDirectory(padre, titulo, inicial, QFileDialog::ShowDirsOnly);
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
