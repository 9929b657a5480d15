#pragma once

// The code tables screen frmTablas: one code table of SI010000.MDB at a time as a grid of
// code and description, chosen in a drop-down list; it prints the table on the default
// printer (a PDF in the program folder when there is none) and exports it to a
// ";"-separated text file.
//
// Ownership: the screen owns its widgets and the grid's model; the session (and its two
// databases) must outlive it.
//
// Error contract: failures are shown with MensajeError in the screen's sentence forms;
// nothing is thrown out of the screen.

#include "comun/ModeloConsulta.h"
#include "comun/Sesion.h"
#include "reports/core/TablasSistema.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QPushButton;
class QTableView;

namespace quelnor::reportes {

class FrmTablas : public QDialog {
    Q_OBJECT
public:
    explicit FrmTablas(Sesion& sesion, QWidget* parent = nullptr);
    ~FrmTablas() override;

    QString Titulo;

    // Caption, picture buttons, modal display.
    void Inicializo();
    // Inicializo's steps before the display.
    void Preparo();

    // Loads the grid with a table by its name as listed; nothing for a name not listed.
    void ActualizaGrilla(const QString& nombre);
    void ControloFormulario();
    void ImprimoTabla();
    void ExportoTabla();

    // The grid's rows as the print takes them: titles and cell texts of the printed columns.
    void FilasGrilla(QStringList* titulos, std::vector<QStringList>* filas) const;

    QString tablaActual() const { return actual_.mostrada; }
    ModeloConsulta* modelo() const { return Data1; }

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void armoPantalla();
    void cargo();

    Sesion& sesion_;
    std::vector<TablaCodigos> tablas_;
    TablaCodigos actual_;
    QComboBox* cmbTablas = nullptr;
    QTableView* Planilla = nullptr;
    ModeloConsulta* Data1 = nullptr;
    QFrame* Pintura1 = nullptr;
    QPushButton* btnExp = nullptr;
    QPushButton* BtnSi = nullptr;
    QPushButton* BtnSale = nullptr;
};

}  // namespace quelnor::reportes
