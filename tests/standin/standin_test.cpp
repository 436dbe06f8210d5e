#include "tests/standin/standin_fixture.h"

#include <QElapsedTimer>

#include <rapidjson/document.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

TEST_F(StandInTest, FormFieldsArriveDecodedInTheOrderSent)
{
    // Names out of alphabetical order and repeated, values with every character that form encoding must carry.
    const Fields sent = {
        {u"zeta"_s, u"a&b=c"_s},         {u"alpha"_s, u"1+1 = 2"_s},           {u"mid"_s, u"100% \"quoted\""_s},
        {u"alpha"_s, u"  blanks  "_s},   {u"plaasnaam"_s, u"Grünhof Ñandú"_s}, {u"empty"_s, QString()},
        {u"land"_s, u"Kamp \"Nuut\""_s},
    };
    // No script is registered for this path, so the answer is 404, yet the request must still be
    // in the journal.
    const auto result = postForm("/actcode/apps/unregisteredScript.php", sent);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);

    const auto received = service.journalFor(u"/actcode/apps/unregisteredScript.php"_s);
    // Fatal, since the checks below index the first entry.
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].method, u"POST"_s);
    EXPECT_EQ(received[0].contentType, u"application/x-www-form-urlencoded"_s);
    // The lists are compared in order with repeats included, so keeping the fields in a sorted or
    // unique map would fail here.
    EXPECT_EQ(received[0].fields, sent);
    EXPECT_EQ(received[0].value(u"alpha"_s), u"1+1 = 2"_s) << "the first of repeated names";
    EXPECT_EQ(received[0].body.toStdString(), formBody(sent));
}

TEST_F(StandInTest, FormBodiesAreDecodedByTheFormRules)
{
    // The order of decoding matters: a plus becomes a blank before %XX is decoded, or 1%2B1 would
    // end as 1 1 instead of 1+1. A pair is split at its first equals sign, so a=x=y gives x=y.
    // Empty pairs between separators are dropped, a name without a value gets an empty one, and a
    // percent sign without two hex digits stays as it is.
    const struct {
        const char* body;
        Fields fields;
    } cases[] = {
        {"a=Gr%C3%BCnhof+%C3%91and%C3%BA", {{u"a"_s, u"Grünhof Ñandú"_s}}},
        {"a=1%2B1&b=x+y", {{u"a"_s, u"1+1"_s}, {u"b"_s, u"x y"_s}}},
        {"flag&b=", {{u"flag"_s, QString()}, {u"b"_s, QString()}}},
        {"a=1&&b=2&", {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}},
        {"a=x=y", {{u"a"_s, u"x=y"_s}}},
        {"a=100%&b=%zz%4", {{u"a"_s, u"100%"_s}, {u"b"_s, u"%zz%4"_s}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // All cases post to the same path, so without this the count of one below would fail from
        // the second case on.
        service.clearJournal();
        ASSERT_TRUE(client->Post("/f.php", c.body, "application/x-www-form-urlencoded"));
        const auto received = service.journalFor(u"/f.php"_s);
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0].fields, c.fields) << c.body;
    }
}

TEST_F(StandInTest, ALargeFormBodyArrivesWhole)
{
    // Far longer than the 8192 bytes httplib's server allows by default for a form-encoded body.
    // The short field is sent after the long one, so a body cut off at the end would lose it.
    const QString comment(20000, u'x');
    ASSERT_TRUE(postForm("/actcode/app/bugreport.php", {{u"comment"_s, comment}, {u"us"_s, u"demo"_s}}));
    const auto received = service.journalFor(u"/actcode/app/bugreport.php"_s);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].value(u"comment"_s), comment);
    EXPECT_EQ(received[0].value(u"us"_s), u"demo"_s);
}

TEST_F(StandInTest, AGetQueryBecomesTheFields)
{
    ASSERT_TRUE(client->Get("/hydrovale/conditionsofsale.php?username=Mixed%20Case&id=17&x=a%26b"));
    const auto received = service.journalFor(u"/hydrovale/conditionsofsale.php"_s);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].method, u"GET"_s);
    // The query is kept as sent, while the fields are decoded. The query is split before decoding,
    // so x=a%26b stays one field with the value a&b.
    EXPECT_EQ(received[0].query, u"username=Mixed%20Case&id=17&x=a%26b"_s);
    EXPECT_EQ(received[0].fields, (Fields{{u"username"_s, u"Mixed Case"_s}, {u"id"_s, u"17"_s}, {u"x"_s, u"a&b"_s}}));
}

TEST_F(StandInTest, MultipartPartsKeepTheirOrderAndFiles)
{
    // The 3009 bytes hold zeros, which would end a C string early, and close with a line break and
    // dashes that look like the start of a part boundary. Only a parser that looks for the whole
    // boundary returns them all.
    const std::string picture = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(3000, '\0') + "\r\n--x";
    const httplib::MultipartFormDataItems items = {
        {"us", "demo", "", ""},
        {"file", picture, "photo 1.jpg", "image/jpeg"},
        {"comment", "Grünhof & \"Ñandú\"", "", ""},
    };
    ASSERT_TRUE(client->Post("/actcode/apps/uploadimage.php", items));
    const auto received = service.journalFor(u"/actcode/apps/uploadimage.php"_s);
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(received[0].contentType.startsWith(u"multipart/form-data; boundary="_s));
    // For a file part the field value is the file name; its bytes are found only in the parts.
    EXPECT_EQ(received[0].fields,
              (Fields{{u"us"_s, u"demo"_s}, {u"file"_s, u"photo 1.jpg"_s}, {u"comment"_s, u"Grünhof & \"Ñandú\""_s}}));
    ASSERT_EQ(received[0].parts.size(), 3);
    EXPECT_FALSE(received[0].parts[0].hasFileName);
    EXPECT_TRUE(received[0].parts[1].hasFileName);
    EXPECT_EQ(received[0].parts[1].contentType, "image/jpeg");
    EXPECT_EQ(received[0].parts[1].data.toStdString(), picture);
}

TEST_F(StandInTest, EveryRequestIsJournaledInArrivalOrderAndScriptsAnswerTheirPath)
{
    // The handler gets the journal entry of the request, so a reply can be built from the decoded
    // fields.
    service.answer(u"/actcode/apps/getLanguage.php"_s, [](const JournalEntry& e) {
        return Reply{200, "{\"Log in\":\"" + e.value(u"l"_s).toUtf8() + "\"}"};
    });

    ASSERT_EQ(client->Get("/nothing-here.php")->status, 404);
    const auto language = postForm("/actcode/apps/getLanguage.php", {{u"l"_s, u"Teken in"_s}});
    ASSERT_TRUE(language);
    EXPECT_EQ(language->status, 200);
    EXPECT_EQ(language->body, "{\"Log in\":\"Teken in\"}");
    EXPECT_EQ(language->get_header_value("Content-Type"), "text/html; charset=UTF-8");
    // This script answers 200 with an empty body although the test registers nothing for it.
    const auto faultLog = postForm("/actcode/apps/faultlog.php", {{u"reason"_s, u"x"_s}});
    ASSERT_TRUE(faultLog);
    EXPECT_EQ(faultLog->status, 200);
    EXPECT_TRUE(faultLog->body.empty());
    // Only the arrival of some reply matters here; the journal check below needs the two methods.
    ASSERT_TRUE(client->Put("/p.php", "x", "text/plain"));
    ASSERT_TRUE(client->Delete("/d.php"));

    // A later registration replaces the earlier one.
    service.answer(u"/actcode/apps/getLanguage.php"_s, [](const JournalEntry&) { return Reply{201, "again"}; });
    EXPECT_EQ(postForm("/actcode/apps/getLanguage.php", {})->status, 201);

    // The client waits for each reply before it sends the next request, so the arrival order is
    // fixed.
    QStringList seen;
    for (const JournalEntry& e : service.journal())
        seen << e.method + u' ' + e.path;
    EXPECT_EQ(seen, (QStringList{u"GET /nothing-here.php"_s, u"POST /actcode/apps/getLanguage.php"_s,
                                 u"POST /actcode/apps/faultlog.php"_s, u"PUT /p.php"_s, u"DELETE /d.php"_s,
                                 u"POST /actcode/apps/getLanguage.php"_s}));
    service.clearJournal();
    EXPECT_TRUE(service.journal().isEmpty());
}

TEST_F(StandInTest, WaitForRequestsSeesAPostFromAnotherThread)
{
    // The delay lets the main thread begin waiting before the post arrives. The thread has a
    // client of its own instead of sharing the fixture's.
    std::thread poster([port = service.port()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        httplib::Client other("127.0.0.1", port);
        other.Post("/actcode/apps/faultlog.php", "reason=x", "application/x-www-form-urlencoded");
    });
    // Not a fatal check: returning before the join would destroy a running thread object, which
    // ends the whole process.
    EXPECT_TRUE(service.waitForRequests(u"/actcode/apps/faultlog.php"_s, 1, 5000));
    poster.join();
    QElapsedTimer timer;
    timer.start();
    // Only one request has come, so waiting for two must use up the 200 ms and fail. The check
    // below allows 10 ms for timer rounding.
    EXPECT_FALSE(service.waitForRequests(u"/actcode/apps/faultlog.php"_s, 2, 200));
    EXPECT_GE(timer.elapsed(), 190);
}

TEST_F(StandInTest, ControlEndpointsWorkOverHttpAndAreNotJournaled)
{
    ASSERT_TRUE(postForm("/actcode/apps/getpw.php", {{u"us"_s, u"demo"_s}, {u"pw"_s, u"a&b"_s}}));
    ASSERT_TRUE(client->Get("/other.php"));

    const auto journal = client->Get("/_standin/journal");
    ASSERT_TRUE(journal);
    rapidjson::Document doc;
    doc.Parse(journal->body.c_str());
    ASSERT_TRUE(doc.IsArray());
    // Two entries, not three: the request that reads the journal is not in it.
    ASSERT_EQ(doc.Size(), 2u);
    EXPECT_STREQ(doc[0]["method"].GetString(), "POST");
    EXPECT_STREQ(doc[0]["path"].GetString(), "/actcode/apps/getpw.php");
    ASSERT_EQ(doc[0]["fields"].Size(), 2u);
    // Fields are written as pairs of name and value, so [1][0] is the name of the second field and
    // [1][1] its value.
    EXPECT_STREQ(doc[0]["fields"][1][0].GetString(), "pw");
    EXPECT_STREQ(doc[0]["fields"][1][1].GetString(), "a&b");

    const auto filtered = client->Get("/_standin/journal?path=%2Fother.php");
    ASSERT_TRUE(filtered);
    doc.Parse(filtered->body.c_str());
    ASSERT_EQ(doc.Size(), 1u);

    EXPECT_EQ(client->Get("/_standin/fault?path=/other.php&kind=http500&times=1")->status, 200);
    // An unknown kind is refused and leaves the fault set before it in place, as the 500 below
    // shows.
    EXPECT_EQ(client->Get("/_standin/fault?path=/other.php&kind=sideways")->status, 400);
    EXPECT_EQ(client->Get("/other.php")->status, 500);
    // With times=1 the fault is used up by one request, and the path is back to its usual 404.
    EXPECT_EQ(client->Get("/other.php")->status, 404);

    EXPECT_EQ(
        client->Post("/_standin/fault", "path=%2Fother.php&kind=empty", "application/x-www-form-urlencoded")->status,
        200);
    // The empty fault turns the 404 of this unregistered path into a 200 until the faults are
    // cleared.
    EXPECT_EQ(client->Get("/other.php")->status, 200);
    EXPECT_EQ(client->Get("/_standin/clearfaults")->status, 200);
    EXPECT_EQ(client->Get("/other.php")->status, 404);

    EXPECT_EQ(client->Get("/_standin/clear")->status, 200);
    EXPECT_TRUE(service.journal().isEmpty());
}

TEST(StandInLifetime, StartsAndStopsAgainAndAgainAndBindsOnlyItsPort)
{
    // No round calls stop, so the destructor must end a service that is still running, twenty
    // times over.
    for (int i = 0; i < 20; ++i) {
        StandIn service;
        ASSERT_TRUE(service.start());
        EXPECT_EQ(service.rootUrl(), u"http://127.0.0.1:"_s + QString::number(service.port()) + u'/');
        httplib::Client client("127.0.0.1", service.port());
        ASSERT_TRUE(client.Get("/x.php"));
    }

    StandIn first;
    ASSERT_TRUE(first.start());
    StandIn second;
    // Asking for a given port fails when it is taken, with no move to another one.
    EXPECT_FALSE(second.start(first.port())) << "a port in use is refused";
    EXPECT_FALSE(first.start()) << "already running";

    // Stopped and started again on the same port.
    const quint16 port = first.port();
    first.stop();
    EXPECT_FALSE(first.isRunning());
    // A new client for each try, so no earlier connection can affect the result.
    EXPECT_FALSE(httplib::Client("127.0.0.1", port).Get("/x.php"));
    ASSERT_TRUE(first.start(port));
    EXPECT_TRUE(httplib::Client("127.0.0.1", port).Get("/x.php"));
}

} // namespace
} // namespace ovira::standin::test
