// The Overview page with 50 farms of 200 fields each: reading the reply and drawing the list until its rows are
// painted, for the viewed dots (question 1) and the soil colours (question 2); scrolling a list of 200 such farms a
// screen at a time; and one hover over a tile (the hit test and its hint, then a tool-tip event). Beside each, in
// the same run, a bare list doing the same work the simplest fast way with the same libraries: RapidJSON reads a
// copy of the reply in place into its own document with the program's flags (the recursive parser, no UTF-8 check
// for an ASCII body); each field's word is matched in place and each colour's hex digits read with from_chars; each
// tile keeps its field's name and texts as views into that copy; and a plain scroll area paints each farm's name
// and its tiles from one pixmap per dot (loaded once per tile size, as the program keeps its own) or two filled
// rectangles per soil tile. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/bare_reads.h"
#include "bench/bench_registry.h"
#include "bench/bench_scrolling.h"
#include "bench/bench_timing.h"
#include "core/dashboards/overview_reply.h"
#include "dashboards/overview_tiles.h"
#include "ui/list_pictures.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <strings.h>
#include <utility>
#include <vector>

namespace overview_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr int kFarms = 50;
constexpr int kScrollFarms = 200;
constexpr int kFields = 200;
constexpr int kRuns = 9;

QByteArray reply(int question, int farms)
{
    static const char* const words[] = {"green", "yellow", "orange", "blue", "purple"};
    QByteArray body = R"({"mymaxnumberoffields":"200","mylegendtext":{"today":"Today"},"Groep":{)";
    for (int f = 0; f < farms; ++f) {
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

// The same list done the simplest fast way: a row per farm, a dot picture per viewed tile, two filled halves per
// soil tile, no hints, clicks or filter.
class BareList : public QAbstractScrollArea {
public:
    void load(const QByteArray& body, int question, int tileWidth)
    {
        m_question = question;
        if (tileWidth != m_tileWidth) {
            m_tileWidth = tileWidth;
            static const char* const names[] = {"smartieblue", "smartiegreen", "smartieyellow", "smartieorange",
                                                "smartiered"};
            for (size_t i = 0; i < m_dots.size(); ++i)
                m_dots[i] = LoadResourceImage(QString::fromLatin1(names[i]), QSize(m_tileWidth, 20));
        }
        // Parsed in place in a copy of its own, as the program's reader does, which the tiles' texts then point
        // into.
        m_text = QByteArray(body.constData(), body.size());
        bench::bareOverviewRead(m_text, question, m_farms);
        verticalScrollBar()->setRange(0, std::max(0, int(m_farms.size()) * 20 - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(viewport());
        const int first = verticalScrollBar()->value() / 20;
        const int last = std::min(int(m_farms.size()), first + viewport()->height() / 20 + 2);
        for (int i = first; i < last; ++i) {
            const int y = i * 20 - verticalScrollBar()->value();
            const bench::BareOverviewFarm& farm = m_farms[size_t(i)];
            p.drawText(QRect(4, y, 192, 20), Qt::AlignLeft | Qt::AlignVCenter, farm.name);
            int x = 200;
            for (const bench::BareOverviewTile& tile : farm.tiles) {
                if (m_question == 2) {
                    p.fillRect(QRect(x, y + 1, m_tileWidth - 1, 9), QColor::fromRgba(tile.top));
                    p.fillRect(QRect(x, y + 10, m_tileWidth - 1, 9), QColor::fromRgba(tile.bottom));
                } else {
                    p.drawPixmap(x, y, m_dots[size_t(tile.dot)]);
                }
                x += m_tileWidth;
            }
        }
    }

private:
    QByteArray m_text;
    std::vector<bench::BareOverviewFarm> m_farms;
    std::array<QPixmap, 5> m_dots;
    int m_question = 1;
    int m_tileWidth = 0;
};

} // namespace

int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OverviewTiles list;
    list.resize(1180, 900);
    list.show();
    BareList bare;
    bare.resize(1180, 900);
    bare.show();
    // The list shares its own width; the bare one draws tiles as wide.
    list.showReply(readOverviewReply(reply(1, kFarms), OverviewQuestion(1)), OverviewQuestion(1));
    const int tileWidth = list.tileWidth();
    std::printf("%-58s %9s %9s %7s\n", "", "program", "bare", "ratio");
    auto print = [](const QString& what, double program, double floor) {
        std::printf("%-58s %6.2f ms %6.2f ms %6.2fx\n", qPrintable(what), program, floor, program / floor);
    };
    for (const int question : {1, 2}) {
        const QByteArray body = reply(question, kFarms);
        const double drawn = bench::medianMs(kRuns, [&] {
            OverviewReply read = readOverviewReply(body, OverviewQuestion(question));
            list.showReply(std::move(read), OverviewQuestion(question));
            // The rows in sight painted, as the screen would show them.
            list.viewport()->grab();
        });
        const double floor = bench::medianMs(kRuns, [&] {
            bare.load(body, question, tileWidth);
            bare.viewport()->grab();
        });
        const double read = bench::medianMs(kRuns, [&] { (void)readOverviewReply(body, OverviewQuestion(question)); });
        print(
            u"question %1, %2 farms x %3 fields (%4 KB): reply to painted"_s.arg(question).arg(kFarms).arg(kFields).arg(
                body.size() / 1024),
            drawn, floor);
        std::printf("    of which the program's reading of the reply %.2f ms\n", read);

        const QByteArray many = reply(question, kScrollFarms);
        list.showReply(readOverviewReply(many, OverviewQuestion(question)), OverviewQuestion(question));
        bare.load(many, question, tileWidth);
        int screens = 0;
        const double scrolled = bench::screenScrollingMs(list, kRuns, &screens);
        const double bareScrolled = bench::screenScrollingMs(bare, kRuns);
        print(u"question %1, %2 farms: one screen of scrolling (%3 screens)"_s.arg(question)
                  .arg(kScrollFarms)
                  .arg(screens),
              scrolled, bareScrolled);
    }
    list.showReply(readOverviewReply(reply(1, kFarms), OverviewQuestion::Viewed), OverviewQuestion::Viewed);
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

const bench::Registration registration{"overview_gui_bench", run};

} // namespace overview_gui_bench
