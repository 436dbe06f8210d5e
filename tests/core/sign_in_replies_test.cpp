/*
 * Checks how JSON replies to a log-in and to a client-list request are read, and how the client
 * list reaches the in-memory database. Reading and storing are separate steps: the read functions
 * turn the body and the typed user name into a reply with a status, and storeClientList then
 * replaces tblClients and tblURL together or not at all. The ClientListTest fixture connects a new
 * database for each test and reads the stored rows back as text. The last test covers the colours
 * derived from a farm's kleur word.
 */
#include "core/signin/sign_in_replies.h"
#include "core/store/memory_db.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

TEST(SignInRepliesTest, ARightNeedsItsExactNameAndExactlyTrue)
{
    struct Case {
        const char* value;
        bool granted;
    } cases[] = {{"true", true}, {"\"true\"", true}, {"\"TRUE\"", false}, {"\"1\"", false},
                 {"1", false},   {"\"yes\"", false}, {"false", false},    {"null", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The value is spliced in as raw JSON, so the cases cover a boolean, strings, a number and
        // null. Only the boolean true and the lower-case string "true" grant the right.
        const QByteArray body = QByteArray("{\"sukses\":\"true\",\"OVIRA_mag_ek_acc_sien\":") + c.value +
                                ",\"ovira_mag_ek_report_sien\":\"true\"}";
        const LoginReply reply = readLoginReply(body, u"demo"_s);
        ASSERT_EQ(reply.status, ReplyStatus::Accepted);
        EXPECT_EQ(reply.rights.maySeeAccounting, c.granted);
        EXPECT_FALSE(reply.rights.maySeeReports) << "a member in other case grants nothing";
        EXPECT_FALSE(reply.rights.mayEditData);
    }
}

TEST(SignInRepliesTest, TheLogInReplyCountsTheUsersFarmsWhateverCaseOrBlanksWereTyped)
{
    // Groep 1 has three farms and Groep 2 two, which makes 5; the one under OWN is left out, or
    // the count would be 6. The typed name has to be trimmed and lower-cased to find its member.
    const QByteArray body = R"({"sukses":"true","OWN":{"A":["x"]},"mixedcase":{"Groep 1":["a","b","c"],"Groep 2":["d","e"]}})";
    for (const QString& typed : {u"mixedcase"_s, u"MixedCase"_s, u"  MIXEDCASE "_s}) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(readLoginReply(body, typed).clientCount, 5);
    }
    // Without a member for the user the count is unknown, not 0.
    EXPECT_EQ(readLoginReply(body, u"someoneelse"_s).clientCount, std::nullopt);
}

TEST(SignInRepliesTest, RefusedAndUnreadableRepliesChangeNothing)
{
    const LoginReply refused = readLoginReply(R"({"sukses":"Your account has been suspended.","OVIRA_mag_ek_acc_sien":"true"})", u"x"_s);
    EXPECT_EQ(refused.status, ReplyStatus::Refused);
    EXPECT_EQ(refused.message, u"Your account has been suspended."_s);
    // The body does grant a right, but a refused reply must leave all of them at their defaults.
    EXPECT_EQ(refused.rights, Rights{});
    // In turn: nothing at all, text that is not JSON, an object without "sukses", and an array
    // where an object is expected.
    for (const QByteArray& body : {QByteArray(), QByteArray("<html>500</html>"), QByteArray(R"({"ok":"true"})"),
                                   QByteArray(R"(["sukses"])")}) {
        EXPECT_EQ(readLoginReply(body, u"x"_s).status, ReplyStatus::Unreadable) << body.constData();
        EXPECT_EQ(readClientListReply(body, u"x"_s, u"https://root/"_s).status, ReplyStatus::Unreadable);
    }
}

class ClientListTest : public ::testing::Test {
protected:
    ClientListTest() : db([](const QString&) {}) {}
    void SetUp() override { ASSERT_TRUE(db.connect()); }

    // Gives one string per row in the order of insertion, with the columns joined by bars; an
    // empty column shows as two bars together or as a bar at the end.
    QStringList rows()
    {
        QStringList out;
        db.select(u"select groepnaam, plaasnaam, tipe, kleur, authvar, server, fieldcount, authvarcomment, servicearea "
                  u"from tblClients order by rowid"_s,
                  {}, [&out](const sql::Statement& r) {
                      QStringList cells;
                      // The bound must match the number of columns in the select above.
                      for (int i = 0; i < 9; ++i)
                          cells << r.text(i);
                      out << cells.join(u'|');
                  });
        return out;
    }

    MemoryDatabase db;
};

TEST_F(ClientListTest, AFarmUnderOwnAndUnderTheUserIsStoredOnceAsOwnAndCountedTwice)
{
    const QByteArray body = R"({"sukses":"true","conditions":"1","OVIRA_mag_ek_data_edit":true,
        "urls":{"https://a/":"https://b/"},
        "OWN":{"Groep A":{"Land \"1\"":{"kleur":"Oranje","authvar":1,"fieldcount":"12","server":"https://s/","extra":"x"}}},
        "demo":{"Groep A":{"Land \"1\"":{"kleur":"rooi"},"Plaas 2":{"servicearea":"Ceres","authvarcomment":"1"}},
                "Groep B":[]}})";
    const ClientListReply reply = readClientListReply(body, u"Demo "_s, u"https://root/"_s);
    ASSERT_EQ(reply.status, ReplyStatus::Accepted);
    EXPECT_TRUE(reply.mustAcceptConditions);
    EXPECT_TRUE(reply.rights.mayEditData);
    EXPECT_FALSE(reply.userMemberMissing);
    // One farm under OWN plus two under demo. The farm found in both places counts twice here but
    // gives one row below, with OWN's colour Oranje and not rooi.
    EXPECT_EQ(reply.farmCount, 3);
    ASSERT_TRUE(storeClientList(db, reply));
    // The second row shows what fills the gaps: black, authvar 0 and the root address passed to
    // the reader as its server.
    EXPECT_EQ(rows(), (QStringList{u"Groep A|Land \"1\"|OWN|Oranje|1|https://s/|12||"_s,
                                   u"Groep A|Plaas 2|OTHER|black|0|https://root/||1|Ceres"_s}));

    // The next reload replaces the rows; an empty array in place of OWN counts as nothing.
    const ClientListReply next =
        readClientListReply(R"({"sukses":"true","OWN":[],"demo":{"G":{"P":{}}}})", u"demo"_s, u"r"_s);
    EXPECT_FALSE(next.mustAcceptConditions);
    ASSERT_TRUE(storeClientList(db, next));
    EXPECT_EQ(rows(), QStringList{u"G|P|OTHER|black|0|r|||"_s});
}

TEST_F(ClientListTest, AnInsertThatFailsLeavesBothTablesAsTheyWere)
{
    ASSERT_TRUE(storeClientList(
        db, readClientListReply(R"({"sukses":"true","urls":{"https://a/":"https://b/"},"demo":{"G":{"P":{}}}})",
                                u"demo"_s, u"r"_s)));
    const auto urls = [this] {
        QStringList out;
        db.select(u"select OriginalURL || '>' || ActualURL from tblURL order by rowid"_s, {},
                  [&out](const sql::Statement& r) { out << r.text(0); });
        return out;
    };
    ASSERT_EQ(urls(), QStringList{u"https://a/>https://b/"_s});
    const QStringList before = rows();
    // Makes sure there is a row to lose; otherwise the comparison at the end could pass with two
    // empty lists.
    ASSERT_EQ(before.size(), 1);

    // The second farm of the next list cannot go in: by then tblURL was already replaced in the same store.
    ASSERT_TRUE(db.cnMemoryExec(u"create trigger refuse before insert on tblClients when new.plaasnaam = 'Bad' "
                                u"begin select raise(abort, 'refused'); end"_s));
    const ClientListReply next = readClientListReply(
        R"({"sukses":"true","urls":{"https://c/":"https://d/"},"demo":{"G":{"Q":{},"Bad":{}}}})", u"demo"_s, u"r"_s);
    // Both farms were read, so the failure that follows comes from storing and not from reading.
    ASSERT_EQ(next.rows.size(), 2);
    EXPECT_FALSE(storeClientList(db, next));
    EXPECT_EQ(urls(), QStringList{u"https://a/>https://b/"_s});
    EXPECT_EQ(rows(), before);

    // And the store is usable afterwards: a later list goes in whole.
    ASSERT_TRUE(db.cnMemoryExec(u"drop trigger refuse"_s));
    // Stores the same reply again, which also shows that the failed attempt left no transaction
    // open in its way.
    EXPECT_TRUE(storeClientList(db, next));
    EXPECT_EQ(urls(), QStringList{u"https://c/>https://d/"_s});
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(ClientListTest, AMissingUserMemberIsReported)
{
    const ClientListReply reply =
        readClientListReply(R"({"sukses":"true","OWN":{"G":{"P":{}}}})", u"demo"_s, u"r"_s);
    EXPECT_TRUE(reply.userMemberMissing);
    // The farm under OWN is still read although the user's own member is absent.
    EXPECT_EQ(reply.rows.size(), 1);
}

TEST(FarmColourTest, WordsCompareWithoutCaseAndOthersDependOnTheKindOfRow)
{
    // Colours are 0xAARRGGBB. A known word gives the same colour in all three columns. Any other
    // word, or none, gives 0xFF800000 for an own farm and black for the rest; steppedFarmColour is
    // not told the kind of row and gives black.
    struct Case {
        QString kleur;
        quint32 own, other, stepped;
    } cases[] = {
        {u"groen"_s, 0xFF008000, 0xFF008000, 0xFF008000}, {u"OrAnJe"_s, 0xFFFFA500, 0xFFFFA500, 0xFFFFA500},
        {u"rooi"_s, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000},  {u"blou"_s, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF},
        {u"pink"_s, 0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF},  {u"swart"_s, 0xFF000000, 0xFF000000, 0xFF000000},
        {u"none"_s, 0xFF800000, 0xFF000000, 0xFF000000},  {u"pers"_s, 0xFF800000, 0xFF000000, 0xFF000000},
        {QString(), 0xFF800000, 0xFF000000, 0xFF000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kleur.toStdString());
        EXPECT_EQ(farmListColour(c.kleur, true), c.own);
        EXPECT_EQ(farmListColour(c.kleur, false), c.other);
        EXPECT_EQ(steppedFarmColour(c.kleur), c.stepped);
    }
}

} // namespace
