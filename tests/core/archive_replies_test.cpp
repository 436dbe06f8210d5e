/*
 * Feeds raw service replies to the two archive readers and checks the rows that come out, then
 * checks the form that asks for an addition. Both readers take one entry per line, cut it at
 * commas and skip a line with too few pieces; the queue reader also puts heading lines between its
 * entries.
 */
#include "core/archive/archive_replies.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// A heading goes before the first entry and before each change of status; letter case is no change.
TEST(ArchiveRepliesTest, QueueEntriesAreGroupedUnderTheirStatus)
{
    // A queue line needs eight pieces, the status and seven cells. The seven-piece line is
    // dropped, surplus pieces are cut off, and the comma inside the quotes still splits, which
    // leaves "late as the last cell.
    const QByteArray reply = "Archived,d1,u,G,P,Land A,2023,ok\n"
                             "ARCHIVED,d2,u,G,P,Land B,2022,\"late, wet\"\n"
                             "short,line,of,seven,fields,only,here\n"
                             "Queued,d3,u,G,P,Land C,2024,new,extra\n"
                             "Archived,d4,u,G,P,Land D,2021,again\n";
    QStringList shown;
    for (const ArchiveQueueLine& line : readArchiveQueue(reply))
        shown << (line.heading ? u"# "_s + line.status : line.cells.join(u'|'));
    EXPECT_EQ(shown, (QStringList{u"# Archived"_s, u"d1|u|G|P|Land A|2023|ok"_s, u"d2|u|G|P|Land B|2022|\"late"_s,
                                  u"# Queued"_s, u"d3|u|G|P|Land C|2024|new"_s, u"# Archived"_s,
                                  u"d4|u|G|P|Land D|2021|again"_s}));
    // When no line is long enough, no heading appears either.
    EXPECT_TRUE(readArchiveQueue("a,b,c,d,e,f,g\nh,i\n").empty());
    EXPECT_TRUE(readArchiveQueue("Denied").empty());
}

// Pieces are cut at every comma and trimmed: a double quote is part of the name it stands in, and a line in
// Windows-1252 reads as the service meant it.
TEST(ArchiveRepliesTest, SeasonLinesNeedSixFieldsAndKeepTheirPiecesAsSent)
{
    // The literal is split after \xFC because the d that follows would be taken as another hex
    // digit of the escape.
    const QByteArray reply = " 2023/2024 , Land A ,Citrus,2023/08/01,2024/04/01,fine\n"
                             "2020,Land B,Apples,2020/08/01,2021/03/01\n"
                             "\"quoted\",\"Block 3\",Pears,p,h,c,extra\n"
                             "2019,Perdeberg S\xFC" "d,Wine,p,h,\"late, wet\"\n";
    const std::vector<ArchivedSeason> seasons = readArchivedSeasons(reply);
    ASSERT_EQ(seasons.size(), 3u);
    EXPECT_EQ(seasons[0].season, u"2023/2024"_s);
    EXPECT_EQ(seasons[0].land, u"Land A"_s);
    EXPECT_EQ(seasons[0].harvestDate, u"2024/04/01"_s);
    EXPECT_EQ(seasons[0].comment, u"fine"_s);
    EXPECT_EQ(seasons[1].season, u"\"quoted\""_s);
    EXPECT_EQ(seasons[1].land, u"\"Block 3\""_s);
    EXPECT_EQ(seasons[1].comment, u"c"_s);
    EXPECT_EQ(seasons[2].land, u"Perdeberg Süd"_s);
    EXPECT_EQ(seasons[2].comment, u"\"late"_s);

    const std::vector<ArchiveQueueLine> queue = readArchiveQueue("Queued,d,u,Fran\xE7oise Boerdery,P,Land,2024,ok\n");
    // One entry gives two lines, its heading first. The status is not among the cells, so index 2
    // is the fourth piece of the line.
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[1].cells.at(2), u"Françoise Boerdery"_s);
}

TEST(ArchiveRepliesTest, TheAdditionSendsItsFieldsInOrderWithTheSeasonTrimmed)
{
    const FormFields form =
        archiveAdditionForm({u"demo"_s, u"pw"_s, u"G"_s, u"P"_s, u"Land, A"_s, u"  2024  "_s, u" as typed "_s, true});
    QStringList pairs;
    for (const auto& [name, value] : form.items())
        pairs << name + u'=' + value;
    EXPECT_EQ(pairs, (QStringList{u"username=demo"_s, u"password=pw"_s, u"groepnaam=G"_s, u"plaasnaam=P"_s,
                                  u"land=Land, A"_s, u"seisoen=2024"_s, u"comment= as typed "_s, u"reportalso=1"_s}));
    // With the flag off, reportalso is sent as 0 and not left out.
    EXPECT_EQ(archiveAdditionForm({}).value(u"reportalso"_s), u"0"_s);
}

} // namespace
