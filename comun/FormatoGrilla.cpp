#include "comun/FormatoGrilla.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStringList>
#include <QTableView>

namespace quelnor {

std::vector<ColumnaGrilla> LeoFormatoGrilla(const QString& formato)
{
    std::vector<ColumnaGrilla> out;
    for (QString part : formato.split(u'|')) {
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        const int width = int(part.size());
        if (!part.isEmpty()) {
            if (part.front() == u'^') {
                align = Qt::AlignHCenter | Qt::AlignVCenter;
                part.remove(0, 1);
            } else if (part.front() == u'<') {
                part.remove(0, 1);
            } else if (part.front() == u'>') {
                align = Qt::AlignRight | Qt::AlignVCenter;
                part.remove(0, 1);
            }
        }
        out.push_back({part.trimmed(), align, width, part});
    }
    return out;
}

void AplicoFormatoGrilla(QTableView* vista, const QString& formato)
{
    const auto columnas = LeoFormatoGrilla(formato);
    const QFontMetrics fm(vista->font());
    const int charWidth = fm.horizontalAdvance(u'n');
    vista->verticalHeader()->setDefaultSectionSize(fm.height() + 6);
    vista->verticalHeader()->setFixedWidth(std::max(12, charWidth * 2));
    // A column is as wide as its title written in the grid's font, blanks included: the
    // blanks widen it as they would on paper, no more.
    const QFontMetrics header(vista->horizontalHeader()->font());
    for (size_t i = 1; i < columnas.size(); ++i) {
        const int texto = header.horizontalAdvance(columnas[i].crudo);
        const int minimo = header.horizontalAdvance(columnas[i].titulo) + 2 * charWidth;
        vista->setColumnWidth(int(i) - 1, std::max(texto, minimo) + 8);
    }
}

void AnchoMinimoColumna(QTableView* vista, int columna, const QString& muestra)
{
    // The cell's own margins (the item's focus frame on each side) and the grid line.
    const int margen =
        2 * (vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1) + 1;
    const int ancho = vista->fontMetrics().horizontalAdvance(muestra) + margen + 8;
    if (vista->columnWidth(columna) < ancho)
        vista->setColumnWidth(columna, ancho);
}

}  // namespace quelnor
