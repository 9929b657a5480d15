#pragma once

// A scripted Interaccion for tests: records every box, picker and input shown, and answers
// from queues filled by the test. An unexpected question (empty queue) answers No and a
// picker answers "cancelled", and both are recorded, so a test fails on what it did not
// expect rather than hanging on a modal dialog.

#include "comun/Interaccion.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace quelnor::test {

struct MensajeMostrado {
    QString titulo;
    QString texto;
    Icono icono;
    Botones botones;
};

class InteraccionGuionada final : public Interaccion {
public:
    // Installs itself on construction and restores the default on destruction.
    InteraccionGuionada();
    ~InteraccionGuionada() override;

    std::deque<Respuesta> respuestas;       // for Yes/No questions
    std::deque<QString> archivos;           // for file and folder pickers ("" = cancel)
    std::deque<std::optional<QString>> textos;

    std::vector<MensajeMostrado> mensajes;
    QStringList pickers;                    // titles of the pickers shown

    // Texts of the boxes shown, in order.
    QStringList textosMostrados() const;
    const MensajeMostrado* ultimo() const { return mensajes.empty() ? nullptr : &mensajes.back(); }
    void limpiar() { mensajes.clear(); pickers.clear(); }

    Respuesta mensaje(QWidget* padre, const QString& titulo, const QString& texto, Icono icono,
                      Botones botones) override;
    QString archivoAbrir(QWidget* padre, const QString& titulo, const QString& carpeta,
                         const QString& filtro) override;
    QString archivoGuardar(QWidget* padre, const QString& titulo, const QString& ruta,
                           const QString& filtro) override;
    QString carpeta(QWidget* padre, const QString& titulo, const QString& inicial) override;
    std::optional<QString> texto(QWidget* padre, const QString& titulo, const QString& etiqueta,
                                 const QString& inicial) override;

private:
    QString nextFile(const QString& titulo);
};

}  // namespace quelnor::test
