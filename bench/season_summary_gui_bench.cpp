// The season summary of four years and a day of records, every 10 minutes and hourly, on a 1366x768 and a
// 1920x1080 page: the reply read (on the worker in the program), the opening (LoadSeasonSummary to both charts
// drawn), the longest main-thread step of the "Year" animation that follows, and each span change (Day, Week,
// Month, Year: the click and every frame of its animation), as the longest main-thread step and one replot of both
// charts at the span reached. Beside them, in the same run, a bare QCustomPlot drawing the same points: one graph
// per season, pen width 2, on a plot of the chart's size. Offscreen unless QT_QPA_PLATFORM says otherwise.

#include "bench/bench_registry.h"
#include "bench/bench_standin.h"
#include "bench/bench_timing.h"
#include "bench/timed_application.h"
#include "core/convert/dates.h"
#include "core/dashboards/season_summary.h"
#include "core/graphs/graph_reply.h"
#include "dashboards/season_summary_view.h"
#include "ui/charts/series_colours.h"
#include "ui/charts/time_chart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QSplitter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace season_summary_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 3;

// "Grafieke" records every `minutes` minutes from `start` to `end`, with the other members a graph reply carries
// around them, as the summary request receives them.
QByteArray summaryReply(QDate start, QDate end, int minutes)
{
    QByteArray json;
    json.reserve(qsizetype(start.daysTo(end) + 1) * (24 * 60 / minutes) * 48);
    json += R"({"compareseasons":"1","Grafieke":{)";
    bool first = true;
    int n = 0;
    for (QDate day = start; day <= end; day = day.addDays(1)) {
        const QByteArray date = day.toString(u"yyyy/MM/dd"_s).toLatin1();
        const double season = std::sin(day.dayOfYear() / 365.0 * 2 * M_PI);
        for (int m = 0; m < 24 * 60; m += minutes, ++n) {
            if (!first)
                json += ',';
            first = false;
            char stamp[24];
            std::snprintf(stamp, sizeof stamp, " %02d:%02d:00", m / 60, m % 60);
            const double wiggle = std::sin(n * 0.37) * 3 + std::sin(n * 0.011) * 2;
            const double tb = std::max(0.0, 20 + 15 * season + wiggle + 4 * (day.year() % 4));
            const double to = std::max(0.0, 25 + 10 * season - wiggle / 2);
            json += '"' + date + QByteArray(stamp) + R"(":{"TB":")" + QByteArray::number(tb, 'f', 2) + R"(","TO":")" +
                    QByteArray::number(to, 'f', 2) + R"("})";
        }
    }
    json += "}}";
    return json;
}

QRadioButton* spanButton(SeasonSummaryView& view, int span)
{
    switch (span) {
    case 1: return view.RadioButton1;
    case 7: return view.RadioButton2;
    case 30: return view.RadioButton10;
    default: return view.RadioButton9;
    }
}

// Runs the event loop until the span animation has reached `days`, or half a minute has passed.
void settle(SeasonSummaryView& view, double days)
{
    QElapsedTimer timer;
    timer.start();
    bench::runEventLoopUntil(
        [&] { return std::abs(view.chrtSeasonTop->timeRange().size() - days) < 1e-6 && timer.elapsed() > 260; },
        30000);
}

// Both charts replotted and painted at the range they show, as one frame of an animation does it.
double replotBoth(SeasonSummaryView& view)
{
    return bench::medianMs(kRuns, [&] {
        for (TimeChart* chart : {view.chrtSeasonTop, view.chrtSeasonBottom}) {
            chart->replotChart();
            chart->repaint();
        }
    });
}

// The same lines in two plain QCustomPlots of the charts' sizes, over the same range: both replotted and painted.
double bareReplot(const std::vector<SeasonLines>& seasons, QSize top, QSize bottom, QCPRange range)
{
    QCustomPlot plots[2];
    for (int p = 0; p < 2; ++p) {
        QCustomPlot& plot = plots[p];
        plot.resize(p == 0 ? top : bottom);
        plot.show();
        for (const SeasonLines& season : seasons) {
            const PointRun& run = p == 0 ? season.top : season.bottom;
            QCPGraph* graph = plot.addGraph();
            graph->setPen(QPen(autoSeriesColour(size_t(season.index)), 2));
            graph->setData(QVector<double>(run.times.begin(), run.times.end()),
                           QVector<double>(run.values.begin(), run.values.end()), true);
        }
        plot.xAxis->setRange(range);
        plot.yAxis->rescale();
    }
    QApplication::processEvents();
    return bench::medianMs(kRuns, [&] {
        for (QCustomPlot& plot : plots) {
            plot.replot();
            plot.repaint();
        }
    });
}

} // namespace

int run(int argc, char** argv)
{
    bench::offscreenUnlessTold();
    bench::TimedApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QDate today = QDate::currentDate();
    const QDate start = today.addMonths(-48);

    for (const int minutes : {10, 60}) {
        const QByteArray body = summaryReply(start, today, minutes);
        std::shared_ptr<const GrafiekeReply> reply;
        const double readMs = bench::medianMs(3, [&] {
            reply = std::make_shared<const GrafiekeReply>(parseGrafiekeReply(body));
        });
        std::vector<SeasonLines> seasons;
        const double seasonsMs = bench::medianMs(3, [&] { seasons = seasonSummary(*reply, start); });
        std::printf("%d-minute records, %zu records over 48 months (%.1f MB): read %.0f ms and sorted into seasons "
                    "%.0f ms on the worker\n",
                    minutes, reply->records.size(), body.size() / 1e6, readMs, seasonsMs);

        for (const QSize page : {QSize(1366, 768), QSize(1920, 1080)}) {
            SeasonSummaryView view;
            view.resize(page);
            view.show();
            view.dteSeasonStartDate->setDate(start);
            QApplication::processEvents();
            view.Splitter6->setSizes({page.height() * 6 / 10, page.height() * 4 / 10});
            QApplication::processEvents();

            std::vector<double> opens, openSteps, animations;
            for (int run = 0; run < 3; ++run) {
                std::vector<SeasonLines> handed = seasons;
                app.takeLongest();
                QElapsedTimer timer;
                timer.start();
                // As the result step hands the seasons over: from the event loop, which then draws the charts.
                QMetaObject::invokeMethod(
                    &view, [&view, &reply, &handed] { view.LoadSeasonSummary(reply.get(), std::move(handed)); },
                    Qt::QueuedConnection);
                QCoreApplication::sendPostedEvents();
                QCoreApplication::sendPostedEvents();
                view.chrtSeasonTop->repaint();
                view.chrtSeasonBottom->repaint();
                opens.push_back(timer.nsecsElapsed() / 1e6);
                openSteps.push_back(app.takeLongest());
                settle(view, 365);
                animations.push_back(app.takeLongest());
            }
            std::sort(opens.begin(), opens.end());
            std::sort(openSteps.begin(), openSteps.end());
            std::sort(animations.begin(), animations.end());
            const QCPRange year = view.chrtSeasonTop->timeRange();
            std::printf("  page %dx%d, %d seasons, %d points a line at most:\n", page.width(), page.height(),
                        view.chrtSeasonTop->seriesCount(), view.chrtSeasonTop->series(0)->pointCount());
            std::printf("    opening: LoadSeasonSummary to both charts drawn %8.1f ms (longest step %.1f ms); longest "
                        "step of the Year animation after it %7.1f ms (median of 3)\n",
                        opens[1], openSteps[1], animations[1]);

            for (const int span : {1, 7, 30, 365}) {
                // Every change starts from the year the load shows.
                view.chrtSeasonTop->setTimeWindow(year.upper, year.size());
                view.chrtSeasonTop->replotChart();
                QApplication::processEvents();
                app.takeLongest();
                spanButton(view, span)->click();
                settle(view, span);
                const double longest = app.takeLongest();
                const double frame = replotBoth(view);
                std::printf("    %-5s: longest main-thread step %7.1f ms; both charts replotted at %3d days %7.1f ms\n",
                            qPrintable(spanButton(view, span)->text()), longest, span, frame);
            }

            const QSize top = view.chrtSeasonTop->size();
            const QSize bottom = view.chrtSeasonBottom->size();
            std::printf("    bare QCustomPlot, the same points on two plots of the charts' sizes: replot and paint "
                        "%7.1f ms at a year, %7.1f ms at a day\n",
                        bareReplot(seasons, top, bottom, year),
                        bareReplot(seasons, top, bottom, QCPRange(year.center() - 0.5, year.center() + 0.5)));
        }
    }
    return 0;
}

const bench::Registration registration{"season_summary_gui_bench", run};

} // namespace season_summary_gui_bench
