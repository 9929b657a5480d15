/*
 * Builds the informant's dialog from the field descriptions that Campos() returns, with one line
 * edit per field stored in campos_ by its Campo value and filled from the starting informant
 * through Valor. Datos reads the edits back into a copy of that informant. accept hands the copy
 * to the registry's Agrego or Modifico and closes only when the registry takes it. reject compares
 * the edits with the starting values through Cambiado before it asks whether to discard them.
 */
#include "suite/ui/FrmInformante.h"

#include "base/ContextoEjecucion.h"
#include "comun/RutinasComunes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelnor::suite {

namespace {

// Gives the text a field starts with, which is also what Cambiado compares against. The address
// columns come after the CUIT and the name as Campo values, so value 2 reads domicilio[0].
QString Valor(const Informante& i, Campo c)
{
    if (c == Campo::Cuit)
        return i.CuitMostrada();
    if (c == Campo::Nombre)
        return i.nombre;
    return i.domicilio[std::size_t(c) - 2];
}

}  // namespace

// alta_ is set when no informant is given, and inicial_ is then a default-constructed Informante,
// so adding starts every field from its values.
FrmInformante::FrmInformante(RegistroInformantes& registro, const std::optional<Informante>& actual,
                             QWidget* padre)
    : QDialog(padre), registro_(registro), alta_(!actual), inicial_(actual.value_or(Informante{}))
{
    setObjectName(QStringLiteral("frmInformante"));
    setWindowTitle(alta_ ? QStringLiteral("Agregar contribuyente")
                         : QStringLiteral("Modificar contribuyente"));

    auto* principal = new QVBoxLayout(this);
    auto* datos = new QGroupBox(QStringLiteral("Contribuyente"), this);
    auto* domicilio = new QGroupBox(QStringLiteral("Domicilio fiscal"), this);
    auto* formDatos = new QFormLayout(datos);
    auto* formDomicilio = new QFormLayout(domicilio);
    for (QFormLayout* f : {formDatos, formDomicilio})
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    setMinimumWidth(620);
    principal->addWidget(datos);
    principal->addWidget(domicilio);

    for (const DescripcionCampo& d : Campos()) {
        auto* campo = new QLineEdit(this);
        campo->setObjectName(QString::fromLatin1(d.control));
        campo->setMaxLength(d.largo);
        const QString rotulo = QString::fromUtf8(d.rotulo);
        campo->setAccessibleName(rotulo);
        campo->setText(Valor(inicial_, d.campo));
        DescartoMediosCaracteres(campo);
        auto* etiqueta = new QLabel(
            rotulo + (d.requerido ? QStringLiteral(" (*):") : QStringLiteral(":")), this);
        etiqueta->setBuddy(campo);
        if (d.campo == Campo::Cuit) {
            campo->setPlaceholderText(QStringLiteral("30-71234567-1"));
            campo->setToolTip(QStringLiteral("11 dígitos, con o sin guiones"));
            // When modifying, the CUIT cannot be edited, and Datos takes it from inicial_ rather
            // than from the field.
            if (!alta_) {
                campo->setReadOnly(true);
                campo->setToolTip(
                    QStringLiteral("La C.U.I.T. de un contribuyente registrado no "
                                   "se modifica"));
            }
        }
        (d.campo == Campo::Cuit || d.campo == Campo::Nombre ? formDatos : formDomicilio)
            ->addRow(etiqueta, campo);
        // Stored by Campo value, not by the order of the rows, so campo(c), Datos and accept's
        // refusal handling all find each edit directly.
        campos_[std::size_t(d.campo)] = campo;
    }

    auto* nota = new QLabel(QStringLiteral("(*) Dato obligatorio. El domicilio completo no puede "
                                           "superar los %1 caracteres del archivo de "
                                           "presentación.")
                                .arg(kLargoDomicilio),
                            this);
    nota->setObjectName(QStringLiteral("lblNota"));
    nota->setWordWrap(true);
    principal->addWidget(nota);

    auto* botones = new QDialogButtonBox(this);
    aceptar_ = botones->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    aceptar_->setObjectName(QStringLiteral("btnAceptar"));
    aceptar_->setToolTip(QStringLiteral("Graba el contribuyente (Intro)"));
    // As the default button it is pressed by Enter from any line edit.
    aceptar_->setDefault(true);
    cancelar_ = botones->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    cancelar_->setObjectName(QStringLiteral("btnCancelar"));
    cancelar_->setToolTip(QStringLiteral("Cierra sin grabar (Esc)"));
    connect(botones, &QDialogButtonBox::accepted, this, &FrmInformante::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &FrmInformante::reject);
    principal->addWidget(botones);

    campo(alta_ ? Campo::Cuit : Campo::Nombre)->setFocus();
}

Informante FrmInformante::Datos() const
{
    Informante i = inicial_;
    // Datos takes the CUIT from the field only when adding, so even a read-only field's text is
    // ignored when modifying.
    i.cuit = alta_ ? campo(Campo::Cuit)->text() : inicial_.cuit;
    i.nombre = campo(Campo::Nombre)->text();
    // domicilio[k] comes from the edit at Campo value k+2, the same pairing Valor uses.
    for (std::size_t c = 0; c < 12; ++c)
        i.domicilio[c] = campos_[c + 2]->text();
    return i;
}

bool FrmInformante::Cambiado() const
{
    for (const DescripcionCampo& d : Campos()) {
        // Each edit is compared with Valor of the starting informant, so an untouched CUIT in its
        // displayed form counts as unchanged. The first difference found is enough.
        if (campo(d.campo)->text() != Valor(inicial_, d.campo))
            return true;
    }
    return false;
}

void FrmInformante::accept()
{
    const Informante datos = Datos();
    const Resultado r = alta_ ? registro_.Agrego(datos) : registro_.Modifico(datos);
    if (!r.ok) {
        MensajeError(r.mensaje, this);
        // The refusal may name a field. That edit gets the focus with its text selected, and the
        // dialog stays open without losing anything typed.
        if (r.campo) {
            QLineEdit* c = campo(*r.campo);
            c->setFocus();
            c->selectAll();
        }
        return;
    }
    // The CUIT is rebuilt from its digits, so the same number gives the same text whether or not
    // dashes were typed.
    cuitGrabada_ = FormatoCuit(DigitosCuit(datos.cuit));
    QDialog::accept();
}

void FrmInformante::reject()
{
    // Without changes the dialog closes at once. With changes, declining the question keeps the
    // dialog open.
    if (Cambiado() && !PreguntoEliminacion(windowTitle(), kPreguntaDescarte, Icono::Pregunta, this))
        return;
    QDialog::reject();
}

}  // namespace quelnor::suite
