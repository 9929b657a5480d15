#pragma once

// The program's main window ZEFAmnu: a maximised multiple-document window that hosts the
// period screen for the whole run, owns the menu through which every function is reached
// and the status bar "Estado" (status line, date, time).
//
// Ownership: the window owns the session handed to every screen, the two databases of the
// run (with the exclusive use of Quelnor.MDB) and the period screen. The databases stay open
// from Cargo() until the window closes or the compaction closes them.
//
// Every command hides the period screen, runs its screen modally and shows the period screen
// again. The program ends through the window's close (menu "Salir", Ctrl+Q, the close box:
// closing notice, code 0) or through the compaction (no notice); either way finPrograma
// carries the exit code.
//
// Error contract: Cargo() shows its own refusal (through Interaccion) and returns false; the
// caller ends the program. Commands report their failures themselves.

#include "comun/Sesion.h"
#include "db/Apertura.h"

#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;

namespace quelnor {

class FrmSelPeriodo;

// The geometry (without frame) a main window gets when it leaves the maximised state. The
// window manager gives back the geometry it had before maximising; for a window shown
// maximised from the start that may be the whole screen with the title bar above it. When
// the frame (`marco`, around the window by `margenes`) lies inside the screen's available
// area the window keeps it; otherwise the frame becomes three quarters of the area, centred.
QRect GeometriaRestaurada(const QRect& marco, const QMargins& margenes, const QRect& area);

class ZEFAmnu : public QMainWindow {
    Q_OBJECT
public:
    explicit ZEFAmnu(ContextoEjecucion contexto, QWidget* parent = nullptr);
    ~ZEFAmnu() override;

    // The load, in order: caption, "Acerca de" entry, status panels, exclusive use and
    // opening of both databases (fresh error list, version record), status line, period
    // screen. A database in use, or any other opening failure, is shown and gives false.
    bool Cargo();

    Sesion& sesion() { return sesion_; }
    // The period screen and its sub-window; null once unloaded (closing, compaction).
    FrmSelPeriodo* periodo() const;
    QMdiSubWindow* ventanaPeriodo() const { return ventanaPeriodo_; }
    QMdiArea* area() const { return area_; }
    QLabel* panelEstado() const { return panelEstado_; }
    QLabel* panelFecha() const { return panelFecha_; }
    QLabel* panelHora() const { return panelHora_; }

    // A command's screen: run between hiding and showing the period screen again. Every
    // screen command of the menu is given its screen when the window is built.
    using Comando = std::function<void()>;
    void AsignoComando(const QString& nombreMenu, Comando comando);

    // The executable whose date the about box shows (the running program by default).
    void setArchivoPrograma(const QString& ruta) { archivoPrograma_ = ruta; }

    // The menu's commands.
    void Compacto();        // "Compactar base de datos"
    // "Verificar base de datos"; completa: "Verificación completa de la base de datos" (every
    // index checked against its table too).
    void Verifico(bool completa = false);
    void AcercaDe();        // "Acerca de Sujetos No Residentes"
    void MesaAyuda();       // "Mesa de ayuda"
    // "Contenido": the help window (comun/VentanaAyuda.h) at an anchor of the guide. F1 on
    // any screen is answered by the FiltroAyuda the window installs on the application.
    void AbroAyuda(const QString& ancla);

Q_SIGNALS:
    // The program must end with this exit code.
    void finPrograma(int codigo);

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void armoVentana();
    void conectoMenu();
    void EjecutoComando(const QString& nombre);
    void OcultoPeriodo();
    void MuestroPeriodo();
    void DescargoPeriodo();
    void CierroBases();
    void Termino(int codigo, bool conAviso);
    void ActualizoFechaHora();
    void AjustoRestaurada();

    Sesion sesion_;
    db::Bases bases_;
    QMdiArea* area_ = nullptr;
    QMdiSubWindow* ventanaPeriodo_ = nullptr;
    QMdiSubWindow* descargando_ = nullptr;  // the period screen while it is being unloaded
    QLabel* panelEstado_ = nullptr;
    QLabel* panelFecha_ = nullptr;
    QLabel* panelHora_ = nullptr;
    QTimer* reloj_ = nullptr;
    std::map<QString, Comando> comandos_;
    QString archivoPrograma_;
    bool terminado_ = false;
};

}  // namespace quelnor
