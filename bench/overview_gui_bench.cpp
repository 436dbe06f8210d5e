// The Overview page with 50 farms of 200 fields each: reading the reply and drawing the list until its rows are
// painted, for the viewed dots (question 1) and the soil colours (question 2); scrolling a list of 200 such farms a
// screen at a time; and one hover over a tile (the hit test and its hint, then a tool-tip event). Beside each, in
// the same run, a bare list doing the same work the simplest fast way with the same libraries: QJsonDocument reads
// the reply, and a plain scroll area paints each farm's name and its tiles from one pixmap per dot or one filled
// rectangle per colour. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/bench_scrolling.h"
#include "bench/bench_timing.h"
#include "core/dashboards/overview_reply.h"
#include "dashboards/overview_tiles.h"
#include "ui/list_pictures.h"

#include <QApplication>
#include <QHelpEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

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
    struct Tile {
        int dot = 4;
        QRgb top = 0;
        QRgb bottom = 0;
    };
    struct Farm {
        QString name;
        std::vector<Tile> tiles;
    };

    void load(const QByteArray& body, int question, int tileWidth)
    {
        m_question = question;
        m_tileWidth = tileWidth;
        m_farms.clear();
        const QJsonObject root = QJsonDocument::fromJson(body).object();
        static const QString words[] = {u"blue"_s, u"green"_s, u"yellow"_s, u"orange"_s};
        for (auto group = root.begin(); group != root.end(); ++group) {
            if (!group->isObject() || group.key().startsWith(u"my"_s))
                continue;
            const QJsonObject farms = group->toObject();
            for (auto farm = farms.begin(); farm != farms.end(); ++farm) {
                Farm row{farm.key().toUpper(), {}};
                const QJsonObject fields = farm->toObject();
                row.tiles.reserve(size_t(fields.size()));
                for (auto field = fields.begin(); field != fields.end(); ++field) {
                    Tile tile;
                    if (question == 2) {
                        const QJsonObject o = field->toObject();
                        tile.top = QColor::fromString(u'#' + o.value(u"kleurbohex"_s).toString().mid(1)).rgba();
                        tile.bottom = QColor::fromString(u'#' + o.value(u"kleuronderhex"_s).toString().mid(1)).rgba();
                    } else {
                        const QString word = field->toString();
                        tile.dot = 4;
                        for (int i = 0; i < 4; ++i)
                            if (word.compare(words[i], Qt::CaseInsensitive) == 0)
                                tile.dot = i;
                    }
                    row.tiles.push_back(tile);
                }
                m_farms.push_back(std::move(row));
            }
        }
        verticalScrollBar()->setRange(0, std::max(0, int(m_farms.size()) * 20 - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(viewport());
        static const char* const names[] = {"smartieblue", "smartiegreen", "smartieyellow", "smartieorange",
                                            "smartiered"};
        std::array<QPixmap, 5> dots;
        for (size_t i = 0; i < dots.size(); ++i)
            dots[i] = LoadResourceImage(QString::fromLatin1(names[i]), QSize(m_tileWidth, 20));
        const int first = verticalScrollBar()->value() / 20;
        const int last = std::min(int(m_farms.size()), first + viewport()->height() / 20 + 2);
        for (int i = first; i < last; ++i) {
            const int y = i * 20 - verticalScrollBar()->value();
            const Farm& farm = m_farms[size_t(i)];
            p.drawText(QRect(4, y, 192, 20), Qt::AlignLeft | Qt::AlignVCenter, farm.name);
            int x = 200;
            for (const Tile& tile : farm.tiles) {
                if (m_question == 2) {
                    p.fillRect(QRect(x, y + 1, m_tileWidth - 1, 9), QColor::fromRgba(tile.top));
                    p.fillRect(QRect(x, y + 10, m_tileWidth - 1, 9), QColor::fromRgba(tile.bottom));
                } else {
                    p.drawPixmap(x, y, dots[size_t(tile.dot)]);
                }
                x += m_tileWidth;
            }
        }
    }

private:
    std::vector<Farm> m_farms;
    int m_question = 1;
    int m_tileWidth = 3;
};

} // namespace

int main(int argc, char** argv)
{
    bench::keepFreedMemory(); // as the program does at its start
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
