#include "core/net/http_client.h"
#include "core/net/requests.h"
#include "core/store/fault_log.h"
#include "core/store/memory_db.h"
#include "core/thread/my_thread.h"
#include "standin/standin.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;
using standin::Reply;

namespace {

class RequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        client = std::make_unique<HttpClient>(service.rootUrl());
        service.answer(u"/actcode/apps/setValue.php"_s, [](const auto&) { return Reply{200, "sukses"}; });
    }

    standin::StandIn service;
    std::unique_ptr<HttpClient> client;
};

TEST_F(RequestsTest, AFormPostArrivesWithItsFieldsInOrderAndExactly)
{
    const FormFields fields{{u"us"_s, u"demo"_s},
                            {u"pw"_s, u"p&ss=w+rd %41 \"q\""_s},
                            {u"plaasnaam"_s, u"Grünhof Ñandú"_s},
                            {u"land"_s, u"Block 7 / north"_s},
                            {u"waarde"_s, u""_s},
                            {u"land"_s, u"second value under the same name"_s}};
    const HttpResult result = client->postForm(client->url(u"/actcode/apps/setValue.php"_s), fields);
    ASSERT_TRUE(result.transportOk) << qPrintable(result.error);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "sukses");

    const auto received = service.journalFor(u"/actcode/apps/setValue.php"_s);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].method, u"POST"_s);
    EXPECT_EQ(received[0].fields, fields.items());
}

TEST_F(RequestsTest, AQueryEncodesEveryValue)
{
    const QString address = QueryBuilder()
                                .add(u"a"_s, 4711)
                                .add(u"user"_s, u"Mixed Case&admin=1"_s)
                                .add(u"tag"_s, u"100% #1 Grünhof"_s)
                                .appendTo(client->url(u"/viewerversion.php"_s));
    EXPECT_FALSE(address.contains(u' '));
    EXPECT_FALSE(address.contains(u"&admin"_s));
    ASSERT_TRUE(client->get(address).transportOk);
    const auto received = service.journalFor(u"/viewerversion.php"_s);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].fields,
              (QList<FormField>{
                  {u"a"_s, u"4711"_s}, {u"user"_s, u"Mixed Case&admin=1"_s}, {u"tag"_s, u"100% #1 Grünhof"_s}}));
}

TEST_F(RequestsTest, AMultipartPostKeepsItsPartsInOrder)
{
    const QList<MultipartPart> parts{{u"us"_s, "demo", {}, {}},
                                     {u"file"_s, QByteArray(2000, 'j'), u"photo 1.jpg"_s, "image/jpeg"},
                                     {u"comment"_s, "Grünhof", {}, {}}};
    ASSERT_TRUE(client->postMultipart(client->url(u"/actcode/apps/uploadimage.php"_s), parts).transportOk);
    const auto received = service.journalFor(u"/actcode/apps/uploadimage.php"_s);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].fields,
              (QList<FormField>{{u"us"_s, u"demo"_s}, {u"file"_s, u"photo 1.jpg"_s}, {u"comment"_s, u"Grünhof"_s}}));
}

TEST_F(RequestsTest, FiveRefusedTriesLeaveAnEmptyReplyAndSaySo)
{
    service.setFault(u"/actcode/apps/setValue.php"_s, {Fault::Refuse, -1, 0});
    StatusText status;
    const HttpResult result =
        postWithRetry(*client, client->url(u"/actcode/apps/setValue.php"_s), {{u"id"_s, u"1"_s}}, &status);
    EXPECT_FALSE(result.transportOk);
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_EQ(status.get(), u"Busy, please wait... 5"_s);
    EXPECT_EQ(service.journalFor(u"/actcode/apps/setValue.php"_s).size(), 5);
}

TEST_F(RequestsTest, ATryThatWorksEndsTheRetriesWhateverItsStatus)
{
    struct Case {
        Fault fault;
        qsizetype requests;
        bool transportOk;
        long status;
    };
    const Case cases[] = {
        {{Fault::Refuse, 2, 0}, 3, true, 200},
        {{Fault::Http500, -1, 0}, 1, true, 500},
        {{Fault::Empty, -1, 0}, 1, true, 200},
    };
    for (const auto& c : cases) {
        service.clearJournal();
        service.setFault(u"/actcode/apps/setValue.php"_s, c.fault);
        StatusText status;
        const HttpResult result =
            postWithRetry(*client, client->url(u"/actcode/apps/setValue.php"_s), {{u"id"_s, u"1"_s}}, &status);
        EXPECT_EQ(result.transportOk, c.transportOk);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(status.get(), u"Please wait..."_s);
        EXPECT_EQ(service.journalFor(u"/actcode/apps/setValue.php"_s).size(), c.requests);
    }
}

TEST_F(RequestsTest, NoServiceListeningIsATransportFailure)
{
    const quint16 port = service.port();
    service.stop();
    HttpClient nowhere(u"http://127.0.0.1:"_s + QString::number(port) + u'/');
    const HttpResult result = nowhere.postForm(nowhere.url(u"/actcode/apps/setValue.php"_s), {});
    EXPECT_FALSE(result.transportOk);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(result.error.contains(u"setValue"_s)) << "the reason must not repeat the address";
}

TEST_F(RequestsTest, AStalledReplyEndsAtTheResponseTimeOut)
{
    service.setFault(u"/actcode/apps/setValue.php"_s, {Fault::Stall, -1, 5000});
    RequestOptions options;
    options.responseTimeoutMs = 1000;
    const HttpResult result = client->postForm(client->url(u"/actcode/apps/setValue.php"_s), {}, options);
    EXPECT_FALSE(result.transportOk);
}

TEST_F(RequestsTest, AbortAllEndsRunningTransfersAndRefusesNewOnes)
{
    service.setFault(u"/actcode/apps/setValue.php"_s, {Fault::Stall, -1, 20000});
    RequestPool pool;
    std::atomic<bool> done{false};
    HttpResult result;
    pool.run([&] {
        result = client->postForm(client->url(u"/actcode/apps/setValue.php"_s), {});
        done = true;
    });
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/setValue.php"_s, 1, 5000));
    client->abortAll();
    EXPECT_TRUE(pool.waitForDone(5000));
    EXPECT_TRUE(done);
    EXPECT_FALSE(result.transportOk);
    EXPECT_FALSE(client->postForm(client->url(u"/actcode/apps/setValue.php"_s), {}).transportOk);
}

TEST(RequestWords, OnlyExactlySuksesIsSuccess)
{
    const std::pair<QByteArray, bool> cases[] = {{"sukses", true},    {"Sukses", false}, {"SUKSES", false},
                                                 {"sukses\n", false}, {"", false},       {"fout", false}};
    for (const auto& [body, ok] : cases)
        EXPECT_EQ(isSukses(HttpResult{true, 200, body, {}}), ok) << body.constData();
    EXPECT_FALSE(isSukses(HttpResult{false, 0, "sukses", {}}));
}

TEST(RequestWords, RandomIdsStayInTheirRange)
{
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        const int id = randomId(0, 9);
        ASSERT_GE(id, 0);
        ASSERT_LE(id, 9);
        sawLow = sawLow || id == 0;
    }
    EXPECT_TRUE(sawLow);
}

TEST_F(RequestsTest, AFailedStatementReachesTheServiceFaultLog)
{
    RequestPool pool;
    FaultLog log(*client, pool, [] { return u"demo"_s; });
    MemoryDatabase db([&log](const QString& reason) { log.faultlog(reason); });
    ASSERT_TRUE(db.connect());
    EXPECT_FALSE(db.exec(u"insert into tblMissing (land) values (?)"_s, {u"Block 1"_s}));

    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/faultlog.php"_s, 1, 5000));
    const auto received = service.journalFor(u"/actcode/apps/faultlog.php"_s);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].fields,
              (QList<FormField>{{u"reason"_s, u"failed: insert into tblMissing (land) values (?)"_s},
                                {u"username"_s, u"demo"_s}}));
}

} // namespace

namespace {

QStringList* capturedLog = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (capturedLog)
        capturedLog->append(message);
}

TEST_F(RequestsTest, NoPasswordFormBodyOrQueryStringReachesTheLog)
{
    QLoggingCategory::setFilterRules(u"ovira.*=true"_s);
    QStringList log;
    capturedLog = &log;
    const auto previous = qInstallMessageHandler(captureMessage);

    client->postForm(client->url(u"/actcode/apps/setValue.php"_s), {{u"pw"_s, u"hunter2-secret"_s}});
    client->get(QueryBuilder().add(u"password"_s, u"query-secret"_s).appendTo(client->url(u"/viewerversion.php"_s)));
    service.setFault(u"/actcode/apps/setValue.php"_s, {Fault::Refuse, -1, 0});
    postWithRetry(*client, client->url(u"/actcode/apps/setValue.php"_s), {{u"pw"_s, u"retry-secret"_s}}, nullptr);

    qInstallMessageHandler(previous);
    capturedLog = nullptr;
    ASSERT_FALSE(log.isEmpty()) << "requests are logged, without their secrets";
    for (const auto& line : log) {
        EXPECT_FALSE(line.contains(u"secret"_s)) << qPrintable(line);
        EXPECT_FALSE(line.contains(u'?')) << qPrintable(line);
    }
}

TEST_F(RequestsTest, ADownloadGoesToItsSinkAndReportsProgress)
{
    const QByteArray file(3 * 1024 * 1024, 'x');
    service.answer(u"/hydrovale/sqlite3.dll"_s, [file](const auto&) {
        return Reply{200, file, "application/octet-stream"};
    });
    QByteArray written;
    qint64 lastReceived = 0;
    RequestOptions options;
    options.sink = [&written](const char* data, qsizetype size) {
        written.append(data, size);
        return true;
    };
    options.progress = [&lastReceived](qint64 received, qint64) { lastReceived = received; };
    const HttpResult result = client->get(client->url(u"/hydrovale/sqlite3.dll"_s), options);
    ASSERT_TRUE(result.isHttpOk());
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_EQ(written, file);
    EXPECT_EQ(lastReceived, file.size());

    // A sink that refuses more ends the download as a failure.
    options.sink = [](const char*, qsizetype) { return false; };
    EXPECT_FALSE(client->get(client->url(u"/hydrovale/sqlite3.dll"_s), options).transportOk);
}

} // namespace
