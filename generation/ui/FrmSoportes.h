#pragma once

// The submission screen frmSoportes ("Generar CD / Disquete / Archivo"): the choice of the
// destination (a drive, known by its mount point, and a folder on it), then, on "Aceptar",
// the submission file made from the presentation file by the packaging routine filewin, the
// summary form F.4500 printed through the report engine (ImprimoFRM), the copy of the
// submission file to the destination and the clean-up of the operating system's folder.
//
// Tab 0 (formatting a diskette) is never available; the destination is chosen on tab 1:
// the drive combo cmbUnidades2, the folder list Dir1, the folder dialog (btnExaminar) and
// the creation of a folder (btnCrear), or the folder typed in txtCarpeta: what the box holds
// is the destination. The drive's kind decides what is offered: a CD-ROM leaves the file in
// the program folder with both folder buttons disabled and the box read-only, a removable
// drive allows no new folder, a RAM disk is refused. A destination that is not an existing
// folder is refused before anything is made.
//
// The final message names the submission file, the folder it was copied to and, when there
// was no printer, the summary form's PDF. A submission file that reached the destination
// marks the filed version delivered; closing without a submission removes the presentation
// file from the program folder.
//
// The caller sets the record counts (for the form) and calls Inicializo, which returns when
// the screen closes. The run context's ArchivoPresentacion and NroVerificador name the
// file made by the generation.
//
// Ownership: the screen owns its widgets; the session must outlive it.
//
// Error contract: everything is shown through the message boxes. The screen stays open
// after the refusal of the system folder and after a packaging failure; a failed copy is
// shown with the medium's message (52, 61, 70, 71 or the system's description and number),
// then the clean-up runs and the screen closes.

#include "comun/Sesion.h"
#include "generation/core/EscritorPresentacion.h"
#include "generation/core/Unidades.h"
#include "generation/ui/AjustesGeneracion.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace quelnor {

class ListaCarpetas;

class FrmSoportes : public QDialog {
    Q_OBJECT
public:
    explicit FrmSoportes(Sesion& sesion, QWidget* parent = nullptr, AjustesGeneracion ajustes = {});

    // The records 02, 03 and 04 the presentation carries, for the form.
    generacion::Cantidades cantidades;
    // The filed version of the presentation file (generation/core/VersionesPresentadas.h),
    // recorded as delivered once the submission file reaches the destination; 0: none.
    qint64 idVersion = 0;

    // ConfiguroBotones, normal pointer, modal display.
    void Inicializo();
    // Fills cmbUnidades2 with the drives and selects the program folder's.
    void LlenocmbUnidades2();
    // Prints the summary form for the submission file at that path.
    void ImprimoFRM(const QString& archivoSoporte);
    // The folder dialog owned by `dueno`: the chosen folder ending in a separator, or empty.
    QString ElijoCarpeta(QWidget* dueno);

    const std::vector<generacion::Unidad>& unidades() const { return unidades_; }

    // Closing without a submission (No, Escape, the window's close) removes the presentation
    // file from the program folder: only a delivered one stays there.
    void reject() override;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void armoPantalla();
    void cmbUnidades2_Click();
    void Dir1_Change();
    void txtCarpeta_Validate();
    void btnExaminar_Click();
    void btnCrear_Click();
    void btnFormatear_Click();
    void BtnSi_Click();
    void eligoUnidadDe(const QString& carpeta);

    Sesion& sesion_;
    AjustesGeneracion ajustes_;
    std::vector<generacion::Unidad> unidades_;
    int unidadActual_ = -1;
    bool entregado_ = false;
    bool escrita_ = false;  // the destination was typed rather than chosen
    QString pdfFormulario_;  // the form's PDF when it was written instead of printed

    QTabWidget* SSTab1 = nullptr;
    QComboBox* cmbUnidades = nullptr;
    QPushButton* btnFormatear = nullptr;
    QLineEdit* txtCarpeta = nullptr;
    QPushButton* btnExaminar = nullptr;
    QComboBox* cmbUnidades2 = nullptr;
    ListaCarpetas* Dir1 = nullptr;
    QPushButton* btnCrear = nullptr;
    QCheckBox* chkInternet = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BtnSi = nullptr;
    QPushButton* BtnNo = nullptr;
};

}  // namespace quelnor
