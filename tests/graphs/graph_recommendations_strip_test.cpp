/*
 * Checks how the strip turns a parsed reply into a row of day blocks, each with a heading and a
 * value label. The fixture puts a 700 by 33 strip in a shown header, feeds reply text through the
 * real parser and reads the blocks back as short strings of position, width and text. Because the
 * blocks are laid out anew on a resize only while the strip shows, the tests hide and show the
 * header to control that. The last test covers the per-hectare menu entry and its refresh signal.
 */
#include "graphs/graph_recommendations_strip.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;

// Put ahead of the day lines in every reply the fixture parses.
const QByteArray kColours = "kleurbo,4278190080\nkleuronder,4278255360\n";

// One block as the user sees it: "x+width heading | value", the value left out when it is hidden.
QString seen(const QWidget* block)
{
    const auto* heading = block->findChild<QLabel*>(u"lblHeading"_s);
    const auto* value = block->findChild<QLabel*>(u"lblValue"_s);
    QString text = QString::number(block->x()) + u'+' + QString::number(block->width()) + u' ' + heading->text();
    // isHidden() is true only for a label hidden itself, whereas isVisible() would also be false
    // under a hidden header, and blocks are read in that state too.
    if (!value->isHidden())
        text += u" | "_s + value->text();
    return text;
}

class GraphRecommendationsStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        header = std::make_unique<QWidget>();
        strip = new GraphRecommendationsStrip(header.get());
        strip->setGeometry(0, 0, 700, 33);
        header->resize(700, 33);
        header->show();
    }

    // A reply that fails to parse ends only this helper; the calling test runs on with the blocks
    // it had.
    void show(const QByteArray& days, bool perHectare = false)
    {
        const auto reply = parseOneFieldReply(kColours + days);
        ASSERT_TRUE(reply);
        strip->showDays(reply->days, perHectare);
    }

    QStringList blocks() const
    {
        QStringList out;
        for (const QWidget* block : strip->dayBlocks())
            out << seen(block);
        return out;
    }

    std::unique_ptr<QWidget> header;
    GraphRecommendationsStrip* strip = nullptr;
};

TEST_F(GraphRecommendationsStripTest, SevenDarkBlocksLeftToRightAndAZeroShowsOnlyItsHeading)
{
    show("Thu 03,12.5\nFri 04,0\nSat 05,8\nSun 06,0\nMon 07,4.5\nTue 08,0\nWed 09,20");
    EXPECT_EQ(blocks(),
              (QStringList{u"0+100 Thu 03 | 12.5"_s, u"100+100 Fri 04"_s, u"200+100 Sat 05 | 8"_s, u"300+100 Sun 06"_s,
                           u"400+100 Mon 07 | 4.5"_s, u"500+100 Tue 08"_s, u"600+100 Wed 09 | 20"_s}));
    const QWidget* block = strip->dayBlocks().first();
    EXPECT_EQ(block->height(), 33);
    EXPECT_EQ(block->palette().color(QPalette::Window), QColor(0x0B, 0x31, 0x3B));
    const auto* heading = block->findChild<QLabel*>(u"lblHeading"_s);
    const auto* value = block->findChild<QLabel*>(u"lblValue"_s);
    // 0.35 of 33 is 11.55, rounded to 12, which leaves 21 for the value below.
    EXPECT_EQ(heading->geometry(), QRect(0, 0, 100, 12)); // 0.35 of the height
    EXPECT_EQ(value->geometry(), QRect(0, 12, 100, 21));
    EXPECT_TRUE(heading->font().bold());
    EXPECT_EQ(heading->font().pointSize(), 9);
    EXPECT_EQ(value->font().pointSize(), 12);
    EXPECT_EQ(value->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Plain text keeps markup in a reply literal, as the <b>7</b> further down shows.
    EXPECT_EQ(heading->textFormat(), Qt::PlainText);
    EXPECT_EQ(strip->toolTip(), u"Recommendations"_s);

    // A later reply replaces the blocks; clearing leaves none.
    show("Thu 10,1\nFri 11,2\nSat 12,3\nSun 13,4\nMon 14,5\nTue 15,6\nWed 16,<b>7</b>");
    ASSERT_EQ(strip->dayBlocks().size(), 7);
    EXPECT_EQ(seen(strip->dayBlocks().last()), u"600+100 Wed 16 | <b>7</b>"_s);
    // Seven blocks of two labels each: the earlier seven must be gone already, with no turn of the
    // event loop to delete them.
    EXPECT_EQ(strip->findChildren<QLabel*>().size(), 14);
    strip->clear();
    EXPECT_TRUE(strip->findChildren<QLabel*>().isEmpty());
}

TEST_F(GraphRecommendationsStripTest, PerHectareMarksEveryValueAndTheHint)
{
    show("Thu 03,125\nFri 04,0\nSat 05,80\nSun 06,0\nMon 07,45\nTue 08,0\nWed 09,200", true);
    // The star goes only on values that show; a zero day keeps its bare heading.
    EXPECT_EQ(blocks(), (QStringList{u"0+100 Thu 03 | 125*"_s, u"100+100 Fri 04"_s, u"200+100 Sat 05 | 80*"_s,
                                     u"300+100 Sun 06"_s, u"400+100 Mon 07 | 45*"_s, u"500+100 Tue 08"_s,
                                     u"600+100 Wed 09 | 200*"_s}));
    EXPECT_EQ(strip->toolTip(), u"Recommendations Per Hectare"_s);
    show("Thu 03,12.5\nFri 04,0\nSat 05,8\nSun 06,0\nMon 07,4.5\nTue 08,0\nWed 09,20", false);
    EXPECT_EQ(strip->toolTip(), u"Recommendations"_s);
}

TEST_F(GraphRecommendationsStripTest, ADayLeftOutMovesTheFollowingDaysLeft)
{
    // Friday's line has a third part and gives no block. The six left keep a seventh of the width,
    // 100 each, so the strip ends with a gap.
    show("Thu 03,1\nFri 04,2,mm\nSat 05,3\nSun 06,4\nMon 07,5\nTue 08,6\nWed 09,7");
    EXPECT_EQ(blocks(), (QStringList{u"0+100 Thu 03 | 1"_s, u"100+100 Sat 05 | 3"_s, u"200+100 Sun 06 | 4"_s,
                                     u"300+100 Mon 07 | 5"_s, u"400+100 Tue 08 | 6"_s, u"500+100 Wed 09 | 7"_s}));
}

TEST_F(GraphRecommendationsStripTest, AResizeRelaysTheBlocksOnlyWhileTheStripShows)
{
    show("Thu 03,1\nFri 04,2\nSat 05,3\nSun 06,4\nMon 07,5\nTue 08,6\nWed 09,7");
    // Each edge at a seventh of the width, to the nearest whole number: the last block ends where the strip does.
    strip->resize(704, 33);
    // Six sevenths of 704 is 603.43, so the last block starts at 603 and is 101 wide.
    EXPECT_EQ(seen(strip->dayBlocks()[6]), u"603+101 Wed 09 | 7"_s);
    strip->resize(703, 33);
    // Six sevenths of 703 is 602.57, which also rounds to 603 but leaves only 100.
    EXPECT_EQ(seen(strip->dayBlocks()[6]), u"603+100 Wed 09 | 7"_s);
    strip->resize(700, 33);
    EXPECT_EQ(seen(strip->dayBlocks()[6]), u"600+100 Wed 09 | 7"_s);

    header->hide();
    strip->resize(350, 33);
    // Laid out for 350, this block would read 300+50.
    EXPECT_EQ(seen(strip->dayBlocks()[6]), u"600+100 Wed 09 | 7"_s);
    header->show();
    EXPECT_EQ(seen(strip->dayBlocks()[6]), u"600+100 Wed 09 | 7"_s) << "showing again keeps the old widths";
    strip->resize(357, 33);
    EXPECT_EQ(seen(strip->dayBlocks()[6]), u"306+51 Wed 09 | 7"_s);

    // A reply that arrives while the strip is hidden takes the strip's width at that moment.
    header->hide();
    show("Thu 03,1\nFri 04,2\nSat 05,3\nSun 06,4\nMon 07,5\nTue 08,6\nWed 09,7");
    // The width is still 357 from the last resize, so a seventh is 51.
    EXPECT_EQ(seen(strip->dayBlocks()[1]), u"51+51 Fri 04 | 2"_s);
}

TEST_F(GraphRecommendationsStripTest, ShowPerHectareTicksAndAsksAgainWithEveryClick)
{
    int asked = 0;
    // Counts the signal, which must come on unticking as well as on ticking.
    QObject::connect(strip, &GraphRecommendationsStrip::refreshRequested, [&asked] { ++asked; });
    EXPECT_EQ(strip->popGraphsRecommendations->actions(), QList<QAction*>{strip->mnuGraphsShowPerHectare});
    EXPECT_EQ(strip->mnuGraphsShowPerHectare->text(), u"Show per hectare"_s);
    EXPECT_FALSE(strip->perHectare());
    strip->mnuGraphsShowPerHectare->trigger();
    EXPECT_TRUE(strip->perHectare());
    EXPECT_EQ(asked, 1);
    strip->mnuGraphsShowPerHectare->trigger();
    EXPECT_FALSE(strip->perHectare());
    EXPECT_EQ(asked, 2);
}

} // namespace
} // namespace ovira
