#pragma once

#include "core/net/http_client.h"
#include "ui/charts/time_chart.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

namespace ovira {

class AanbevelingsListPage;
class AanbevelingsListView;
class ProgramServices;
struct RainDetail;

// The small bar chart of a rain or flow value of a recommendation list: per day for the Total and 30-days
// columns, per hour otherwise. It opens only when the mouse rests on the value for a moment, so a mouse swept over
// the list asks nothing; its request runs on a worker, and a reply for a chart already gone is dropped.
class RainDetailCharts : public QObject {
    Q_OBJECT
public:
    // The chart opens over the page's list, from its lower edge up.
    RainDetailCharts(ProgramServices& services, AanbevelingsListPage& page, AanbevelingsListView& list);
    RainDetailCharts(ProgramServices& services, AanbevelingsListPage& page);

    // The mouse came onto a value (land is the block name on a block row), or left it.
    void lblshowflowdetailmousementer(const QString& groep, const QString& plaas, const QString& land,
                                      const QString& column, int sensor);
    void lblshowflowdetailmousemleave();

    // The chart shown now, if any.
    TimeChart* chart() const { return m_chart; }

    int hoverDelayMs = 250;
    RequestOptions httpOptions;

Q_SIGNALS:
    // A reply was drawn on the chart still shown.
    void detailDrawn();

private:
    struct Hover {
        QString groep, plaas, land, column;
        int sensor = 1;
    };
    void open();
    void draw(const RainDetail& detail, bool daily);

    ProgramServices& m_services;
    AanbevelingsListPage& m_page;
    AanbevelingsListView& m_list;
    QTimer m_delay;
    Hover m_hover;
    quint64 m_hovers = 0; // each cell entered counts one; a reply of an earlier one is dropped
    QPointer<TimeChart> m_chart;
};

} // namespace ovira
