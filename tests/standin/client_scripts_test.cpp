#include "core/signin/sign_in_replies.h"
#include "standin/client_scripts.h"
#include "standin_fixture.h"

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

class ClientScriptsTest : public StandInTest {
protected:
    // If the request itself fails, the test is marked failed and an empty array is returned, so
    // the calling test runs on and its own comparisons fail too.
    QByteArray post(const std::string& path, const Fields& fields)
    {
        const auto result = postForm(path, fields);
        EXPECT_TRUE(result);
        return result ? QByteArray::fromStdString(result->body) : QByteArray();
    }

    // Varies the user, password, database name and client name; the other details are fixed
    // because the tests do not depend on them. The reply is the script's bare text, "sukses" when
    // the database was made.
    QByteArray addClient(const QString& user, const QString& password, const QString& dbname,
                         const QString& clientName = u"Nuwe Boer"_s)
    {
        return post("/actcode/apps/addClient.php", {{u"username"_s, user},
                                                    {u"password"_s, password},
                                                    {u"client_name"_s, clientName},
                                                    {u"vat"_s, QString()},
                                                    {u"postal"_s, u"Posbus 1"_s},
                                                    {u"area"_s, u"Ceres"_s},
                                                    {u"contactperson"_s, u"Jan"_s},
                                                    {u"contactelephone"_s, u"023 000"_s},
                                                    {u"contactemail"_s, u"jan@example.com"_s},
                                                    {u"region"_s, u"Boland"_s},
                                                    {u"dbname"_s, dbname},
                                                    {u"id"_s, u"7"_s}});
    }

    ClientListReply farmList(const QString& user, const QString& password)
    {
        const QByteArray body = post("/actcode/apps/getDatabaseList_new.php",
                                     {{u"username"_s, user}, {u"password"_s, password}, {u"myotp"_s, QString()}});
        return readClientListReply(body, user, service.rootUrl());
    }

    // True if some row has both names and the type "OWN". A farm listed under another type does
    // not count, even if the names match.
    static bool lists(const ClientListReply& reply, const QString& groep, const QString& plaas)
    {
        for (const ClientRow& row : reply.rows)
            if (row.groepnaam == groep && row.plaasnaam == plaas && row.tipe == u"OWN"_s)
                return true;
        return false;
    }
};

TEST_F(ClientScriptsTest, TheRegionsAreTheServiceAreasForEditorsOnly)
{
    const QByteArray regions =
        post("/actcode/apps/getClients.php", {{u"username"_s, u"demo"_s}, {u"password"_s, u"demo"_s}});
    // Compares the whole body byte for byte, so the order of the regions and the lack of spaces
    // are part of what is expected.
    EXPECT_EQ(regions, R"({"region":["Boland","Karoo","Eastern Cape"]})");
    EXPECT_EQ(post("/actcode/apps/getClients.php", {{u"username"_s, u"viewer"_s}, {u"password"_s, u"viewer"_s}}),
              "Denied");
}

TEST_F(ClientScriptsTest, ANewClientDatabaseJoinsItsMakersFarmListOnlyAndOnlyOnce)
{
    // Taken before the database is made, so that its presence afterwards can be put down to
    // addClient.
    EXPECT_FALSE(lists(farmList(u"demo"_s, u"demo"_s), u"Nuwe Groep"_s, u"Nuwe Boer"_s));
    EXPECT_EQ(addClient(u"demo"_s, u"demo"_s, u"Nuwe Groep"_s), "sukses");

    const ClientListReply demo = farmList(u"demo"_s, u"demo"_s);
    // The rows mean something only in an accepted reply, so the test stops here otherwise.
    ASSERT_EQ(demo.status, ReplyStatus::Accepted);
    EXPECT_TRUE(lists(demo, u"Nuwe Groep"_s, u"Nuwe Boer"_s));
    EXPECT_FALSE(lists(farmList(u"MixedCase"_s, u"Pa&ss=w+rd %1"_s), u"Nuwe Groep"_s, u"Nuwe Boer"_s));

    // The same name again, in other letter case, or a sample database's name, is refused.
    EXPECT_EQ(addClient(u"demo"_s, u"demo"_s, u"nuwe groep"_s), "Database already exists");
    EXPECT_EQ(addClient(u"demo"_s, u"demo"_s, service.sampleData().groepname.first()), "Database already exists");
    // A blank client name names the farm after the database.
    EXPECT_EQ(addClient(u"MixedCase"_s, u"Pa&ss=w+rd %1"_s, u"Tweede"_s, u"  "_s), "sukses");
    // The client name sent was two spaces, so "Tweede" is expected both as group and as farm.
    EXPECT_TRUE(lists(farmList(u"MixedCase"_s, u"Pa&ss=w+rd %1"_s), u"Tweede"_s, u"Tweede"_s));
}

TEST_F(ClientScriptsTest, OnlyAnEditorWithTheRightPasswordMakesADatabase)
{
    EXPECT_EQ(addClient(u"viewer"_s, u"viewer"_s, u"Een"_s), "Denied");
    EXPECT_EQ(addClient(u"demo"_s, u"wrong"_s, u"Een"_s), "Denied");
    EXPECT_EQ(addClient(u"refused"_s, u"refused"_s, u"Een"_s), "Denied");
    // Asks the service's own record, because a "Denied" text alone would not show that nothing was
    // stored. The three attempts share one name, so a single look covers them all.
    EXPECT_FALSE(service.createdClients().hasDatabase(u"Een"_s));
}

TEST_F(ClientScriptsTest, AddFieldAnswersByFarmRightAndName)
{
    const SampleData& data = service.sampleData();
    const Farm* own = data.farmsOf(data.user(u"demo"_s)->ownFarms).first();
    // An editor who sees farms 8, 9, 1 and 2 only.
    const Farm* notSeen = &data.farms[0];
    // The cases run in order against one service and build on each other: "Nuwe Blok" is accepted
    // in the first and refused as a duplicate in the second. The trailing space in the reply for
    // "Legacy Blok" is deliberate in the comparison, so do not trim it. A null land stands for the
    // missing name.
    struct Case {
        QString user, password;
        const Farm* farm;
        QString land;
        QByteArray reply;
    } cases[] = {
        {u"demo"_s, u"demo"_s, own, u"Nuwe Blok"_s, "sukses"},
        {u"demo"_s, u"demo"_s, own, u"Nuwe Blok"_s, "Field already exists"},
        {u"demo"_s, u"demo"_s, own, own->fields.first().land, "Field already exists"},
        {u"demo"_s, u"demo"_s, own, u"Legacy Blok"_s, "sukses "},
        {u"demo"_s, u"demo"_s, own, QString(), "Missing details"},
        {u"viewer"_s, u"viewer"_s, data.farmsOf(data.user(u"viewer"_s)->otherFarms).first(), u"A"_s, "Denied"},
        {u"MixedCase"_s, u"Pa&ss=w+rd %1"_s, notSeen, u"B"_s, "Denied"},
    };
    for (const Case& c : cases) {
        // The field's name is sent twice, as "land" and as "field", with the same value in both.
        const QByteArray reply = post("/actcode/apps/addfield.php", {{u"username"_s, c.user},
                                                                     {u"password"_s, c.password},
                                                                     {u"groepnaam"_s, c.farm->groepnaam},
                                                                     {u"plaasnaam"_s, c.farm->plaasnaam},
                                                                     {u"land"_s, c.land},
                                                                     {u"field"_s, c.land},
                                                                     {u"probe"_s, u"P777"_s}});
        EXPECT_EQ(reply, c.reply) << qPrintable(c.user + u" "_s + c.land);
    }
}

} // namespace
} // namespace ovira::standin::test
