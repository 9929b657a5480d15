#pragma once

// The host suite's main window, "Contribuyentes" (frmContribuyentes): the board of what is
// due, one row per registered informant (suite/ui/ModeloTablero.h), with a search box and
// column sort; the informant's form to add or modify one; the delete, refused while
// Quelnor.MDB holds declarations of the informant and otherwise asked with No as the default;
// and the start of Quelnor for the chosen informant (Enter, a double click or "Abrir"), after
// which the board is read again. While a Quelnor is running (this suite's or any other
// process holding Quelnor.MDB) the suite says so instead of starting another.
//
// An empty registry shows an invitation to add the first informant.
//
// Ownership: the window owns its registry and the Quelnor process it started. Messages go
// through the interaction interface (comun/Interaccion.h).

#include "suite/core/RegistroInformantes.h"

#include <QDate>
#include <QMainWindow>

class QLabel;
class QLineEdit;
class QProcess;
class QPushButton;
class QTableView;

namespace quelnor::suite {

class FiltroTablero;
class ModeloTablero;

class FrmContribuyentes : public QMainWindow {
    Q_OBJECT
public:
    FrmContribuyentes(RegistroInformantes registro, QWidget* padre = nullptr);
    ~FrmContribuyentes() override;

    // Reads the board again, keeping the current informant when it is still there.
    void Actualizo();

    // The program started for an informant; the suite's program folder's Quelnor unless set
    // (tests set a stand-in that records its command line).
    void setPrograma(const QString& programa) { programa_ = programa; }
    // Today, for the pending months (tests set it).
    void setHoy(const QDate& hoy) { hoy_ = hoy; }

    RegistroInformantes& registro() { return registro_; }
    QTableView* grilla() const { return grilla_; }
    ModeloTablero* modelo() const { return modelo_; }
    FiltroTablero* filtro() const { return filtro_; }
    QProcess* proceso() const { return proceso_; }

public Q_SLOTS:
    void Abro();
    void Agrego();
    void Modifico();
    void Elimino();

Q_SIGNALS:
    // Quelnor, started by the suite, has ended (the board has been read again).
    void quelnorTerminado();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    // The informant of the current row, if any.
    std::optional<Informante> Actual() const;
    void Selecciono(const QString& cuit);
    void EstadoBotones();

    RegistroInformantes registro_;
    QDate hoy_;
    QString programa_;
    ModeloTablero* modelo_ = nullptr;
    FiltroTablero* filtro_ = nullptr;
    QLineEdit* buscar_ = nullptr;
    QTableView* grilla_ = nullptr;
    QLabel* vacio_ = nullptr;
    QLabel* estado_ = nullptr;
    QPushButton* abrir_ = nullptr;
    QPushButton* agregar_ = nullptr;
    QPushButton* modificar_ = nullptr;
    QPushButton* eliminar_ = nullptr;
    QProcess* proceso_ = nullptr;
    QString cuitEnCurso_;
};

inline const QString kTituloSuite = QStringLiteral("Contribuyentes");

}  // namespace quelnor::suite
