#include "entry/ui/CombosCodigo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace quelnor {

void CargoCombo(QComboBox* combo, db::Database& baseTablas, const QString& consulta,
                const std::vector<QVariant>& valores)
{
    combo->clear();
    db::Statement consultaTabla = baseTablas.prepare(consulta);
    consultaTabla.bindAll(valores);
    const int columnas = consultaTabla.columnCount();
    bool alguna = false;
    while (consultaTabla.next()) {
        alguna = true;
        if (columnas < 2)
            combo->addItem(consultaTabla.text(0));
        else
            combo->addItem(consultaTabla.text(0) + u'-' + consultaTabla.text(1));
    }
    combo->setCurrentIndex(-1);
    // A closed combo narrower than its entry shows the whole entry as its tool tip.
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, &QWidget::setToolTip,
                     Qt::UniqueConnection);
    combo->setToolTip(combo->currentText());
    if (!alguna)
        throw db::DbError(kSinRegistroActual, kTextoSinRegistroActual);
}

int AnchoCombo(QComboBox* combo, QWidget* pantalla)
{
    const QFontMetrics medida(pantalla ? pantalla->font() : combo->font());
    int mayor = 0;
    for (int i = 0; i < combo->count(); ++i)
        mayor = std::max(mayor, medida.horizontalAdvance(combo->itemText(i)));
    int ancho = mayor + 12;

    // What the list itself needs to show its widest entry whole: the item's own margins,
    // the frame and, when not every entry fits in the visible rows, the scroll bar.
    QAbstractItemView* lista = combo->view();
    int necesario = lista->sizeHintForColumn(0) + 2 * lista->frameWidth();
    if (combo->count() > combo->maxVisibleItems())
        necesario += lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                 lista->verticalScrollBar());
    ancho = std::max(ancho, necesario);
    lista->setMinimumWidth(ancho);
    return ancho;
}

}  // namespace quelnor
