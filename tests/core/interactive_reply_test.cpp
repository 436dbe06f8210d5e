/*
 * Checks that a search reply is parsed and then loaded into the recommendation and assistant
 * tables in place of what they held. Parsing touches no database; it yields a reply object that
 * the load step takes, even when the body was unreadable. The tests then query the tables to see
 * what was stored.
 */
#include "core/recommendations/interactive_reply.h"
#include "core/store/memory_db.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The same field name on two farms of two client databases; the first carries what a search leaves out.
const QByteArray kSearchReply = R"({"recommendations": {
  "Breede Sitrus": {"Rietvlei": {"load_sukses_days": "Thu 03,Fri 04,Sat 05,Sun 06,Mon 07,Tue 08,Wed 09",
      "Navel 1": {"landgroep": "Navels", "gebied": "Rietvlei Bo", "comment": "1", "thi 1": "72", "vpd 1": "1.2",
                  "p1": "P11111", "aanb 1": "8",
                  "assistant": [{"id": "17", "description": "Probe silent", "candismiss": "0"}]}}},
  "Karoo Vrugte": {"Doornbos": {"load_sukses_days": "Fri 04,Sat 05,Sun 06,Mon 07,Tue 08,Wed 09,Thu 10",
      "Navel 1": {"landgroep": "Navels", "gebied": "Doornbos", "aanb 1": "3"}}}
}})";

class InteractiveReplyTest : public ::testing::Test {
protected:
    // Text the database hands to this callback is dropped; the tests go by return values and table
    // contents.
    InteractiveReplyTest() : db([](const QString&) {}) {}
    void SetUp() override { ASSERT_TRUE(db.connect()); }

    // Collects the first column only, so callers join columns with ||. Nullable ones need
    // coalesce, because joining a NULL makes the whole text NULL.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        db.select(sql, {}, [&out](const sql::Statement& q) { out << q.text(0); });
        return out;
    }

    MemoryDatabase db;
};

TEST_F(InteractiveReplyTest, RowsTakeTheirFarmFromTheMemberNamesAndLeaveOutWhatASearchDoesNotShow)
{
    // A leftover row that has to be gone after the load, or it would head the list below.
    ASSERT_TRUE(db.exec(u"insert into tblAanbevelings (groepnaam, plaasnaam, land) values ('Old', 'Farm', 'X')"_s, {}));
    const InteractiveReply reply = parseInteractiveReply(kSearchReply);
    ASSERT_TRUE(reply.readable);
    ASSERT_TRUE(LoadInteractiveReply(db, reply));

    EXPECT_EQ(rows(u"select groepnaam || '/' || plaasnaam || '/' || land || '/' || aanbeveling1 "
                   u"from tblAanbevelings order by rowid"_s),
              (QStringList{u"Breede Sitrus/Rietvlei/Navel 1/8"_s, u"Karoo Vrugte/Doornbos/Navel 1/3"_s}));
    EXPECT_EQ(rows(u"select coalesce(comment, '') || '|' || coalesce(thi1, '') || '|' || coalesce(vpd1, '') "
                   u"from tblAanbevelings where plaasnaam = 'Rietvlei'"_s),
              QStringList{u"||"_s});
    // The assistant entry names no farm, so "Rietvlei" comes from the member around it; its
    // candismiss of "0" is not stored.
    EXPECT_EQ(rows(u"select plaasnaam || '/' || coalesce(candismiss, '') from tblAssistant"_s),
              QStringList{u"Rietvlei/"_s});
    ASSERT_TRUE(reply.dayLabels);
    // Both farms carry day labels and the later ones win: the first farm's begin with "Thu 03".
    EXPECT_EQ(reply.dayLabels->first(), u"Fri 04"_s);
}

TEST_F(InteractiveReplyTest, AReplyWithoutRecommendationsEmptiesTheTables)
{
    for (const QByteArray& body : {QByteArray(), QByteArray("<html>500</html>"), QByteArray(R"({"other": {}})")}) {
        // Filled again in each round, as the round before has emptied both tables.
        ASSERT_TRUE(db.exec(u"insert into tblAanbevelings (groepnaam, plaasnaam, land) values ('G', 'P', 'X')"_s, {}));
        ASSERT_TRUE(db.exec(u"insert into tblAssistant (groepnaam, plaasnaam, land) values ('G', 'P', 'X')"_s, {}));
        const InteractiveReply reply = parseInteractiveReply(body);
        EXPECT_FALSE(reply.readable);
        ASSERT_TRUE(LoadInteractiveReply(db, reply));
        EXPECT_EQ(rows(u"select count(*) from tblAanbevelings"_s), QStringList{u"0"_s});
        EXPECT_EQ(rows(u"select count(*) from tblAssistant"_s), QStringList{u"0"_s});
    }
}

} // namespace
