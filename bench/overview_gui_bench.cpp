// The Overview page with 50 farms of 200 fields each: reading the reply and drawing the list until its rows are
// painted, and one hover over a tile (the hit test and its hint, then a tool-tip event). Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/bench_timing.h"
#include "core/dashboards/overview_reply.h"
#include "dashboards/overview_tiles.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPixmap>

#include <cstdio>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr int kFarms = 50;
constexpr int kFields = 200;
constexpr int kRuns = 9;

QByteArray reply(int question)
{
    static const char* const words[] = {"green", "yellow", "orange", "blue", "purple"};
    QByteArray body = R"({"mymaxnumberoffields":"200","mylegendtext":{"today":"Today"},"Groep":{)";
    for (int f = 0; f < kFarms; ++f) {
        body += (f ? ",\"" : "\"") + QByteArray("Farm ") + QByteArray::number(f) + "\":{";
        for (int k = 0; k < kFields; ++k) {
            body += (k ? ",\"" : "\"") + QByteArray("Field ") + QByteArray::number(k) + "\":";
            if (question == 2)
                body += R"({"tmbo":"12","tmon":"4","kleurbohex":"$FF2E7D32","kleuronderhex":"$FFFFFFFF"})";
            else
                body += QByteArray("\"") + words[(f + k) % 5] + "\"";
        }
        body += "}";
    }
    body += "}}";
    return body;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OverviewTiles list;
    list.resize(1180, 900);
    list.show();
    for (const int question : {1, 2}) {
        const QByteArray body = reply(question);
        const double drawn = bench::medianMs(kRuns, [&] {
            OverviewReply read = readOverviewReply(body, OverviewQuestion(question));
            const int width = overviewTileWidth(1180, 245, read.maxFields);
            list.showReply(std::move(read), OverviewQuestion(question), width);
            // The rows in sight painted, as the screen would show them.
            list.viewport()->grab();
        });
        std::printf("overview question %d, %d farms x %d fields (%d KB): reply to painted %.2f ms\n", question,
                    kFarms, kFields, int(body.size() / 1024), drawn);
    }
    const QRect tile = list.tileRect(list.shown().at(5), 150);
    QString hint;
    const double hover = bench::medianMs(kRuns, [&] {
        for (int i = 0; i < 1000; ++i) {
            QHelpEvent event(QEvent::ToolTip, tile.center(), list.viewport()->mapToGlobal(tile.center()));
            QCoreApplication::sendEvent(list.viewport(), &event);
            hint = list.hintAt(tile.center());
        }
    });
    std::printf("overview hover on a tile (hit test, hint and tool-tip event): %.4f ms (hint \"%s\")\n",
                hover / 1000, qPrintable(hint));
    return 0;
}
