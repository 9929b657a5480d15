#pragma once

// Every message box, question, file or folder picker and input box of the program goes
// through this interface. The program installs InteraccionQt, which shows Qt dialogs; tests
// install a scripted implementation that records what was shown and answers from a queue.

#include <QString>

#include <optional>

class QWidget;

namespace quelnor {

enum class Icono { Ninguno, Error, Advertencia, Informacion, Pregunta };
// SiNo has Yes as its default button (Enter answers Yes); SiNoPorDefectoNo, for a question
// whose Yes deletes data, has No.
enum class Botones { Aceptar, SiNo, SiNoPorDefectoNo };
enum class Respuesta { Aceptar, Si, No };

class Interaccion {
public:
    virtual ~Interaccion() = default;

    // A modal box; returns the button pressed (Aceptar for an OK-only box). A carriage
    // return in the text, alone or before a line feed, breaks the line.
    virtual Respuesta mensaje(QWidget* padre, const QString& titulo, const QString& texto,
                              Icono icono, Botones botones) = 0;
    // A file to open; empty when cancelled. `filtro` uses Qt's "Texto (*.txt);;..." form.
    virtual QString archivoAbrir(QWidget* padre, const QString& titulo, const QString& carpeta,
                                 const QString& filtro) = 0;
    // A file to write; empty when cancelled.
    virtual QString archivoGuardar(QWidget* padre, const QString& titulo, const QString& ruta,
                                   const QString& filtro) = 0;
    // A folder; empty when cancelled.
    virtual QString carpeta(QWidget* padre, const QString& titulo, const QString& inicial) = 0;
    // A line of text; nullopt when cancelled.
    virtual std::optional<QString> texto(QWidget* padre, const QString& titulo,
                                         const QString& etiqueta, const QString& inicial) = 0;

    // The implementation in use. The program installs InteraccionQt at start; until then a
    // default InteraccionQt serves.
    static Interaccion& actual();
    // Installs another implementation (not owned); nullptr restores the default.
    static void instalar(Interaccion* interaccion);
};

class InteraccionQt final : public Interaccion {
public:
    Respuesta mensaje(QWidget* padre, const QString& titulo, const QString& texto, Icono icono,
                      Botones botones) override;
    QString archivoAbrir(QWidget* padre, const QString& titulo, const QString& carpeta,
                         const QString& filtro) override;
    QString archivoGuardar(QWidget* padre, const QString& titulo, const QString& ruta,
                           const QString& filtro) override;
    QString carpeta(QWidget* padre, const QString& titulo, const QString& inicial) override;
    std::optional<QString> texto(QWidget* padre, const QString& titulo, const QString& etiqueta,
                                 const QString& inicial) override;
};

}  // namespace quelnor
