#pragma once

#include "ui/charts/qcustomplot_include.h"

#include <QByteArray>
#include <QVector>

namespace ovira::bench {

// A sensor chart's reply: the readings and the target flow as the plot takes its points, the three levels and the
// axis range. Apart from bare_reads.h, since it needs the plot's point type.
struct BareSensorReply {
    QVector<QCPGraphData> readings, flow;
    double warn = 0, safe = 0, full = 0, minimum = 0, maximum = 512;
};
// `body` is parsed in place: the reply in bytes of its own, as the network hands it over.
BareSensorReply bareSensorRead(QByteArray body);

} // namespace ovira::bench
