#include "ui/charts/legend_row.h"

#include "ui/charts/qcustomplot_include.h"

#include <algorithm>
#include <vector>

namespace ovira {

namespace {

constexpr int kSideMargin = 2;

} // namespace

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
    legend->setMargins(QMargins(kSideMargin, 0, kSideMargin, 0));
    // The side margins centre the entries in the row; they are room to give, not a width the chart needs, so the
    // least width the row asks is set by the entries alone (see the end of wrapLegendRow).
    legend->setSizeConstraintRect(QCPLayoutElement::scrOuterRect);
    QObject::connect(&plot, &QCustomPlot::beforeReplot, legend, [&plot] { wrapLegendRow(plot); });
}

void wrapLegendRow(QCustomPlot& plot)
{
    QCPLegend* legend = plot.legend;
    const int room = plot.viewport().width() - 2 * kSideMargin;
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
    const auto widthOf = [&widths, count, legend](int columns) {
        int total = legend->columnSpacing() * (columns - 1);
        for (int c = 0; c < columns; ++c) {
            int widest = 0;
            for (int i = c; i < count; i += columns)
                widest = std::max(widest, widths[size_t(i)]);
            total += widest;
        }
        return total;
    };
    int columns = count;
    while (columns > 1 && widthOf(columns) > room)
        --columns;
    if (legend->wrap() != columns) {
        legend->setWrap(columns);
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    }
    // The entries close together in the middle of the row, as wide as they need, rather than spread over it.
    const int side = kSideMargin + std::max(0, room - widthOf(columns)) / 2;
    legend->setMargins(QMargins(side, 0, side, 0));
    // Narrowed, the row wraps down to one column: its widest entry is all the width it must have.
    const int widest = *std::max_element(widths.begin(), widths.end());
    legend->setMinimumSize(widest + 2 * kSideMargin, 0);
}

} // namespace ovira
