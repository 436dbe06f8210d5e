#pragma once

class QCustomPlot;

namespace ovira {

// Takes a plot's legend out of the plot into a row of its own at `row` of the plot layout, its entries side by
// side without a frame, so that it covers nothing the plot draws. The legend then keeps to the plot's width:
// entries that do not fit side by side go on as many rows as they need at every redraw.
void placeLegendInRow(QCustomPlot& plot, int row);

// Lays the entries of a legend that stands in a row of its own in as many columns as fit the plot's width.
void wrapLegendRow(QCustomPlot& plot);

} // namespace ovira
