// The Overview page with 50 farms of 200 fields each, whose tiles differ in colour and text as a farm's fields do:
// reading the reply (each side handed bytes of its own, as the network hands a reply over) and drawing the list
// until its rows are painted, for the viewed dots (question 1) and the soil
// colours (question 2); scrolling a list of 200 such farms a
// screen at a time; and one hover over a tile (the hit test and its hint, then a tool-tip event). Beside each, in
// the same run, a bare list doing the same work the simplest fast way with the same libraries: RapidJSON's reader
// walks the reply in place, in the bytes the list was handed (as the network hands a reply over), with no document:
// each field's word is matched where it stands and each colour's hex digits read with from_chars, straight into the
// farm's tiles, whose field names and texts stay views into those bytes; and a plain scroll area paints each farm's
// name and its tiles from one picture per dot or per pair of soil colours (made once per tile size, as the program
// keeps its own), with the soil texts where a tile is wide enough for them. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.

#include "bench/bare_reads.h"
#include "bench/bench_registry.h"
#include "bench/bench_scrolling.h"
#include "bench/bench_timing.h"
#include "bench/floor_support.h"
#include "core/dashboards/overview_reply.h"
#include "dashboards/overview_tiles.h"
#include "standin/random.h"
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

// Tiles that differ as a farm's fields do: soil tiles with their own deficits (0 to 99) in the service's soil colours,
// a fifth of them with no bottom part; viewed tiles of every colour.
QByteArray reply(int question, int farms)
{
    static const char* const words[] = {"green", "yellow", "orange", "blue", "purple"};
    static const char* const soil[] = {"$FF2E7D32", "$FF1565C0", "$FFE53935", "$FFFFFFFF", "$FFFB8C00", "$FF7CB342",
                                       "$FFFDD835", "$FF8E24AA"};
    QByteArray body = R"({"mymaxnumberoffields":"200","mylegendtext":{"today":"Today"},"Groep":{)";
    standin::SplitMix64 random(7); // the same tiles in every run
    for (int f = 0; f < farms; ++f) {
        body += (f ? ",\"" : "\"") + QByteArray("Farm ") + QByteArray::number(f) + "\":{";
        for (int k = 0; k < kFields; ++k) {
            const quint32 h = quint32(random.next());
            body += (k ? ",\"" : "\"") + QByteArray("Field ") + QByteArray::number(k) + "\":";
            if (question == 2)
                body += R"({"tmbo":")" + QByteArray::number(h % 100) + R"(","tmon":")" +
                        (h % 5 == 0 ? QByteArray() : QByteArray::number((h >> 8) % 100)) + R"(","kleurbohex":")" +
                        soil[(h >> 16) % 8] + R"(","kleuronderhex":")" + soil[(h >> 20) % 8] + R"("})";
            else
                body += QByteArray("\"") + words[h % 5] + "\"";
        }
        body += "}";
    }
    body += "}}";
    return body;
}

// The same list done the simplest fast way: a row per farm, a dot picture per viewed tile, a picture of its two
// colours per soil tile, no hints, clicks or filter.
class BareList : public QAbstractScrollArea {
public:
    // `body` is the list's own: it is read in place, and the tiles' texts point into it.
    void load(QByteArray body, int question, int tileWidth)
    {
        m_question = question;
        if (tileWidth != m_tileWidth) {
            m_tileWidth = tileWidth;
            static const char* const names[] = {"smartieblue", "smartiegreen", "smartieyellow", "smartieorange",
                                                "smartiered"};
            for (size_t i = 0; i < m_dots.size(); ++i)
                m_dots[i] = LoadResourceImage(QString::fromLatin1(names[i]), QSize(m_tileWidth, 20));
            m_soil.clear();
        }
        m_text = std::move(body);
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
        const int right = viewport()->width();
        QFont small = font();
        small.setPointSize(9);
        const bool readable = m_tileWidth - 1 >= QFontMetrics(small).horizontalAdvance(u'0');
        for (int i = first; i < last; ++i) {
            const int y = i * 20 - verticalScrollBar()->value();
            const bench::BareOverviewFarm& farm = m_farms[size_t(i)];
            p.setFont(font());
            p.setPen(palette().color(QPalette::Text));
            p.drawText(QRect(4, y, 192, 20), Qt::AlignLeft | Qt::AlignVCenter, farm.name);
            p.setFont(small);
            p.setPen(Qt::white);
            int x = 200;
            for (const bench::BareOverviewTile& tile : farm.tiles) {
                if (x > right)
                    break;
                if (m_question == 2) {
                    p.drawPixmap(x, y + 1, soilPicture(tile.top, tile.bottom));
                    if (readable) {
                        p.drawText(QRect(x, y + 1, m_tileWidth - 1, 9), Qt::AlignCenter, text(tile.topText));
                        p.drawText(QRect(x, y + 10, m_tileWidth - 1, 9), Qt::AlignCenter, text(tile.bottomText));
                    }
                } else {
                    p.drawPixmap(x, y, m_dots[size_t(tile.dot)]);
                }
                x += m_tileWidth;
            }
        }
    }

private:
    static QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

    const QPixmap& soilPicture(unsigned top, unsigned bottom)
    {
        const quint64 key = quint64(top) << 32 | bottom;
        if (const auto it = m_soil.constFind(key); it != m_soil.constEnd())
            return *it;
        QPixmap picture(std::max(1, m_tileWidth - 1), 18);
        QPainter p(&picture);
        p.fillRect(0, 0, picture.width(), 9, QColor::fromRgba(top));
        p.fillRect(0, 9, picture.width(), 9, QColor::fromRgba(bottom));
        p.end();
        return *m_soil.insert(key, picture);
    }

    QByteArray m_text;
    std::vector<bench::BareOverviewFarm> m_farms;
    std::array<QPixmap, 5> m_dots;
    QHash<quint64, QPixmap> m_soil;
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
        const double drawn = bench::medianMsOnOwnBytes(kRuns, body, [&](QByteArray own) {
            OverviewReply read = readOverviewReply(std::move(own), OverviewQuestion(question));
            list.showReply(std::move(read), OverviewQuestion(question));
            // The rows in sight painted, as the screen would show them.
            list.viewport()->grab();
        });
        const double floor = bench::medianMsOnOwnBytes(kRuns, body, [&](QByteArray own) {
            bare.load(std::move(own), question, tileWidth);
            bare.viewport()->grab();
        });
        const double read = bench::medianMsOnOwnBytes(
            kRuns, body, [&](QByteArray own) { (void)readOverviewReply(std::move(own), OverviewQuestion(question)); });
        print(
            u"question %1, %2 farms x %3 fields (%4 KB): reply to painted"_s.arg(question).arg(kFarms).arg(kFields).arg(
                body.size() / 1024),
            drawn, floor);
        std::vector<bench::BareOverviewFarm> bareFarms;
        const double bareRead = bench::medianMsOnOwnBytes(
            kRuns, body, [&](QByteArray own) { bench::bareOverviewRead(own, question, bareFarms); });
        size_t bareTiles = 0;
        for (const bench::BareOverviewFarm& farm : bareFarms)
            bareTiles += farm.tiles.size();
        std::printf("    of which the reading of the reply: program %.2f ms  bare %.2f ms (%zu tiles)  ratio %.2fx\n",
                    read, bareRead, bareTiles, read / bareRead);
        {
            // What each side keeps while the list is shown, from the same start: both lists empty, nothing kept.
            const auto emptyBoth = [&] {
                list.showReply(readOverviewReply("{}", OverviewQuestion(question)), OverviewQuestion(question));
                bare.load("{}", question, tileWidth);
                spare::releaseAll();
                return bench::heapInUseMiB();
            };
            double start = emptyBoth();
            list.showReply(readOverviewReply(QByteArray(body.constData(), body.size()), OverviewQuestion(question)),
                           OverviewQuestion(question));
            list.viewport()->grab();
            const double programHeld = bench::heapInUseMiB() - start;
            start = emptyBoth();
            bare.load(QByteArray(body.constData(), body.size()), question, tileWidth);
            bare.viewport()->grab();
            const double bareHeld = bench::heapInUseMiB() - start;
            std::printf("    memory kept while shown: program %.2f MiB  bare %.2f MiB  ratio %.2fx\n", programHeld,
                        bareHeld, programHeld / bareHeld);
        }

        const QByteArray many = reply(question, kScrollFarms);
        list.showReply(readOverviewReply(many, OverviewQuestion(question)), OverviewQuestion(question));
        bare.load(QByteArray(many.constData(), many.size()), question, tileWidth);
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
    std::printf("process: %.0f MiB resident, %.0f MiB at the peak (both sides)\n", bench::processMemoryMiB("VmRSS"),
                bench::processMemoryMiB("VmHWM"));
    std::printf("overview hover on a tile (hit test, hint and tool-tip event): %.4f ms (hint \"%s\")\n",
                hover / 1000, qPrintable(hint));
    return 0;
}

const bench::Registration registration{"overview_gui_bench", run};

} // namespace overview_gui_bench
