#include "ui/charts/legend_row.h"

#include "ui/charts/qcustomplot_include.h"

#include <algorithm>
#include <vector>

namespace ovira {

void placeLegendInRow(QCustomPlot& plot, int row)
{
    QCPLegend* legend = plot.legend;
    plot.axisRect()->insetLayout()->take(legend);
    plot.axisRect()->insetLayout()->simplify();
    plot.plotLayout()->insertRow(row);
    plot.plotLayout()->addElement(row, 0, legend);
    plot.plotLayout()->setRowStretchFactor(row, 0.001);
    plot.plotLayout()->setRowSpacing(0);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(0);
    legend->setBorderPen(Qt::NoPen);
    legend->setBrush(Qt::NoBrush);
    legend->setMargins(QMargins(2, 0, 2, 0));
    QObject::connect(&plot, &QCustomPlot::beforeReplot, legend, [&plot] { wrapLegendRow(plot); });
}

void wrapLegendRow(QCustomPlot& plot)
{
    QCPLegend* legend = plot.legend;
    const int room = plot.viewport().width() - legend->margins().left() - legend->margins().right();
    if (room <= 0)
        return;
    // The grid's count takes in the empty cells of its last row.
    std::vector<int> widths;
    for (int i = 0; i < legend->itemCount(); ++i)
        if (const QCPAbstractLegendItem* entry = legend->item(i))
            widths.push_back(entry->minimumOuterSizeHint().width());
    const int count = int(widths.size());
    if (count == 0)
        return;
    // As many entries a row as fit side by side, each column as wide as its widest entry.
    int columns = count;
    for (; columns > 1; --columns) {
        int total = legend->columnSpacing() * (columns - 1);
        for (int c = 0; c < columns; ++c) {
            int widest = 0;
            for (int i = c; i < count; i += columns)
                widest = std::max(widest, widths[size_t(i)]);
            total += widest;
        }
        if (total <= room)
            break;
    }
    if (legend->wrap() != columns) {
        legend->setWrap(columns);
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    }
}

} // namespace ovira
