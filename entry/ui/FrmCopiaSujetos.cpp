/*
 * Shows the declarations it is given in a list, one row each and in the same order, and maps the
 * chosen row back to its declaration. Because row i is always declaraciones_[i], Elegida can index
 * the stored vector by the list's current row. Elegida only answers after the dialog was accepted.
 */
#include "entry/ui/FrmCopiaSujetos.h"

#include "base/ContextoEjecucion.h"
#include "comun/BarraTitulo.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelnor {

QString FrmCopiaSujetos::Renglon(const periodos::DeclaracionOrigen& d)
{
    // Only exactly one subject takes the singular: 0 reads "0 sujetos" and 3 reads "3 sujetos".
    const QString sujetos =
        d.sujetos == 1 ? QStringLiteral("1 sujeto") : QStringLiteral("%1 sujetos").arg(d.sujetos);
    // Sequence "00" is the original; any other, such as "01", is a rectificativa.
    const QString tipo = d.secuencia == QStringLiteral("00") ? QStringLiteral("original")
                                                             : QStringLiteral("rectificativa");
    // Example: sequence "01" with two subjects ends in "- Secuencia 01 (rectificativa) - 2
    // sujetos", after the period as FormatoPeriodo writes it.
    return QStringLiteral("%1 - Secuencia %2 (%3) - %4")
        .arg(FormatoPeriodo(d.periodo), d.secuencia, tipo, sujetos);
}

FrmCopiaSujetos::FrmCopiaSujetos(std::vector<periodos::DeclaracionOrigen> declaraciones,
                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      declaraciones_(std::move(declaraciones))
{
    setObjectName(QStringLiteral("frmCopiaSujetos"));
    setWindowTitle(QStringLiteral("Copiar sujetos de otro período"));
    SoloBarraTitulo(this);
    setModal(true);

    auto* explicacion = new QLabel(
        QStringLiteral("Elija la declaración cuyos sujetos se copiarán a la declaración activa.\n"
                       "Los que ya están se omiten; las retribuciones y colocaciones no se "
                       "copian."),
        this);
    explicacion->setWordWrap(true);
    auto* rotulo = new QLabel(QStringLiteral("&Declaraciones del informante:"), this);
    lstDeclaraciones = new QListWidget(this);
    lstDeclaraciones->setObjectName(QStringLiteral("lstDeclaraciones"));
    lstDeclaraciones->setAccessibleName(QStringLiteral("Declaraciones del informante"));
    rotulo->setBuddy(lstDeclaraciones);
    for (const auto& d : declaraciones_)
        lstDeclaraciones->addItem(Renglon(d));
    // The first row is preselected so that Enter copies at once. With an empty list no row is
    // current.
    if (lstDeclaraciones->count() > 0)
        lstDeclaraciones->setCurrentRow(0);
    const QFontMetrics fm(font());
    // Room for about 56 average characters across and eight text lines down.
    lstDeclaraciones->setMinimumWidth(fm.averageCharWidth() * 56);
    lstDeclaraciones->setMinimumHeight(fm.height() * 8);

    auto* botones = new QDialogButtonBox(this);
    BtnCopiar = botones->addButton(QStringLiteral("&Copiar"), QDialogButtonBox::AcceptRole);
    BtnCopiar->setObjectName(QStringLiteral("BtnCopiar"));
    BtnCopiar->setAccessibleName(QStringLiteral("Copiar"));
    BtnCopiar->setDefault(true);
    BtnCancelar = botones->addButton(QStringLiteral("C&ancelar"), QDialogButtonBox::RejectRole);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setAccessibleName(QStringLiteral("Cancelar"));
    BtnCopiar->setEnabled(lstDeclaraciones->count() > 0);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter or a double click on a row accepts, as Copiar does.
    connect(lstDeclaraciones, &QListWidget::itemActivated, this, [this] { accept(); });

    auto* v = new QVBoxLayout(this);
    v->addWidget(explicacion);
    v->addWidget(rotulo);
    v->addWidget(lstDeclaraciones, 1);
    v->addWidget(botones);
    lstDeclaraciones->setFocus(Qt::OtherFocusReason);
}

std::optional<periodos::DeclaracionOrigen> FrmCopiaSujetos::Elegida() const
{
    const int fila = lstDeclaraciones->currentRow();
    // A cancelled dialog, no current row or a row outside the vector all give nullopt instead of a
    // declaration.
    if (result() != QDialog::Accepted || fila < 0 || fila >= int(declaraciones_.size()))
        return std::nullopt;
    return declaraciones_[std::size_t(fila)];
}

}  // namespace quelnor
