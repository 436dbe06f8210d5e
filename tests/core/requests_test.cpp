#include "core/net/http_client.h"
#include "core/net/requests.h"
#include "core/store/fault_log.h"
#include "core/store/memory_db.h"
#include "core/thread/my_thread.h"
#include "standin/standin.h"

#include <httplib.h>

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;
using standin::Reply;

namespace {

// The test framework builds a new object for each test, so faults, answers and journal entries do
// not carry over from one test to the next.
class RequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service must be started first, because the client is built from its root address. A
        // fatal failure at this point keeps the test body from running.
        ASSERT_TRUE(service.start());
        client = std::make_unique<HttpClient>(service.rootUrl());
        service.answer(u"/actcode/apps/setValue.php"_s, [](const auto&) { return Reply{200, "sukses"}; });
    }

    standin::StandIn service;
    // Members are destroyed in reverse order, so the client goes before the service it talks to.
    std::unique_ptr<HttpClient> client;
};

TEST_F(RequestsTest, AFormPostArrivesWithItsFieldsInOrderAndExactly)
{
    // The values hold the characters that form encoding gives a meaning to (& = + %), quotes,
    // letters beyond ASCII and an empty text. The name land occurs twice, so a container keyed by
    // name would lose a value or the order.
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
    // The journal holds the fields as the service decoded them, so equality covers the encoding
    // and the order in one step.
    EXPECT_EQ(received[0].fields, fields.items());
}

TEST_F(RequestsTest, AQueryEncodesEveryValue)
{
    const QString address = QueryBuilder()
                                .add(u"a"_s, 4711)
                                .add(u"user"_s, u"Mixed Case&admin=1"_s)
                                .add(u"tag"_s, u"100% #1 Grünhof"_s)
                                .appendTo(client->url(u"/viewerversion.php"_s));
    // Checked on the address itself, before it is sent: an unencoded "&admin=1" inside the user
    // value would split off as a parameter of its own.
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
    // For a file part the journal shows the file name in place of its 2000 bytes.
    EXPECT_EQ(received[0].fields,
              (QList<FormField>{{u"us"_s, u"demo"_s}, {u"file"_s, u"photo 1.jpg"_s}, {u"comment"_s, u"Grünhof"_s}}));
}

TEST_F(RequestsTest, FiveRefusedTriesLeaveAnEmptyReplyAndSaySo)
{
    // A count of -1 keeps the fault on for each request to the path, so no try can succeed.
    service.setFault(u"/actcode/apps/setValue.php"_s, {Fault::Refuse, -1, 0});
    StatusText status;
    const HttpResult result =
        postWithRetry(*client, client->url(u"/actcode/apps/setValue.php"_s), {{u"id"_s, u"1"_s}}, &status);
    EXPECT_FALSE(result.transportOk);
    EXPECT_TRUE(result.body.isEmpty());
    // The text carries the number of failed tries and is left standing after the last one.
    EXPECT_EQ(status.get(), u"Busy, please wait... 5"_s);
    // A refused try is journalled too, so the journal size is the number of tries.
    EXPECT_EQ(service.journalFor(u"/actcode/apps/setValue.php"_s).size(), 5);
}

// A reply of any HTTP status ends the tries: only a try that got no answer is sent again.
TEST_F(RequestsTest, AnyAnswerEndsTheRetriesAndOnlyAnUnansweredTryIsSentAgain)
{
    const QString path = u"/actcode/apps/setValue.php"_s;
    struct Case {
        Fault fault;
        qsizetype requests;
        bool transportOk;
        long status;
        QString statusText;
        int failures;
    };
    // With two refusals, tries one and two fail and the third is answered: three requests, two
    // failures, and the status text is back to the one without a number. With endless refusals the
    // fifth try is the last. The other faults do give an answer, so one request is all there is.
    const Case cases[] = {
        {{Fault::Refuse, 2, 0}, 3, true, 200, u"Please wait..."_s, 2},
        {{Fault::Refuse, -1, 0}, 5, false, 0, u"Busy, please wait... 5"_s, 5},
        // An error status is a failed request whose status says the service answered; it is not asked again.
        {{Fault::Http500, -1, 0}, 1, false, 500, u"Please wait..."_s, 0},
        {{Fault::Http500, 1, 0}, 1, false, 500, u"Please wait..."_s, 0},
        {{Fault::Empty, -1, 0}, 1, true, 200, u"Please wait..."_s, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.fault.kind) << " x" << c.fault.times);
        // The journal is counted per round, so the entries of the round before have to go.
        service.clearJournal();
        service.setFault(path, c.fault);
        StatusText status;
        const HttpResult result = postWithRetry(*client, client->url(path), {{u"id"_s, u"1"_s}}, &status);
        EXPECT_EQ(result.transportOk, c.transportOk);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(status.get(), c.statusText);
        EXPECT_EQ(service.journalFor(path).size(), c.requests);

        service.clearJournal();
        // A limited fault is used up by the first half of the round and must be set again, or the
        // two refusals would be missing here.
        service.setFault(path, c.fault);
        // The callback gets the running number of failed tries, so this ends as their total and
        // stays 0 if the first try is answered.
        int failures = 0;
        const auto post = [&] { return client->postForm(client->url(path), {{u"id"_s, u"1"_s}}); };
        EXPECT_EQ(retryRequest(post, 5, [&](int n) { failures = n; }).status, c.status);
        EXPECT_EQ(failures, c.failures);
        EXPECT_EQ(service.journalFor(path).size(), c.requests);
    }
}

TEST_F(RequestsTest, AnErrorStatusIsAFailedRequestWhosePageNoOneReads)
{
    const QString path = u"/actcode/apps/setValue.php"_s;
    // The count keeps its default, which covers both the post and the download further down.
    service.setFault(path, {.kind = Fault::Http500});
    const HttpResult post = client->postForm(client->url(path), {{u"id"_s, u"1"_s}});
    EXPECT_FALSE(post.transportOk);
    EXPECT_FALSE(post.neverSent) << "the service may have acted on it";
    EXPECT_EQ(post.status, 500);
    // The error page is dropped, leaving the caller the status and the error text to go by.
    EXPECT_TRUE(post.body.isEmpty());
    EXPECT_FALSE(post.error.isEmpty());

    // A download that writes as it receives gets none of the error page.
    QByteArray written;
    RequestOptions options;
    // The sink is handed the bytes in pieces and returns true to go on receiving.
    options.sink = [&written](const char* data, qsizetype size) {
        written.append(data, size);
        return true;
    };
    const HttpResult download = client->get(client->url(path), options);
    EXPECT_FALSE(download.transportOk);
    EXPECT_EQ(download.status, 500);
    EXPECT_TRUE(written.isEmpty());
}

TEST_F(RequestsTest, NoServiceListeningIsATransportFailure)
{
    // The port is read before the stop; afterwards nothing listens there, which gives an address
    // that is well formed but dead.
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
    // The stall lasts 5000 ms against a time-out of 1000 ms, so the request has to end by the
    // time-out and not by the reply.
    service.setFault(u"/actcode/apps/setValue.php"_s, {Fault::Stall, -1, 5000});
    RequestOptions options;
    options.responseTimeoutMs = 1000;
    const HttpResult result = client->postForm(client->url(u"/actcode/apps/setValue.php"_s), {}, options);
    EXPECT_FALSE(result.transportOk);
}

TEST_F(RequestsTest, AbortAllEndsRunningTransfersAndRefusesNewOnes)
{
    // The stall is far longer than the 5000 ms waited below, so only the abort can end the
    // transfer in time.
    service.setFault(u"/actcode/apps/setValue.php"_s, {Fault::Stall, -1, 20000});
    RequestPool pool;
    std::atomic<bool> done{false};
    HttpResult result;
    // The result is written on a pool thread and read here only after waitForDone() has returned.
    pool.run([&] {
        result = client->postForm(client->url(u"/actcode/apps/setValue.php"_s), {});
        done = true;
    });
    // The abort must wait until the request has arrived. Called earlier, it would refuse a new
    // request instead of ending a running one.
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/setValue.php"_s, 1, 5000));
    client->abortAll();
    EXPECT_TRUE(pool.waitForDone(5000));
    EXPECT_TRUE(done);
    EXPECT_FALSE(result.transportOk);
    // The abort lasts: a later request on the same client fails although the service is still
    // running.
    EXPECT_FALSE(client->postForm(client->url(u"/actcode/apps/setValue.php"_s), {}).transportOk);
}

TEST(RequestWords, OnlyExactlySuksesIsSuccess)
{
    // The comparison is exact, so other letter case or a trailing line end is no success.
    const std::pair<QByteArray, bool> cases[] = {{"sukses", true},    {"Sukses", false}, {"SUKSES", false},
                                                 {"sukses\n", false}, {"", false},       {"fout", false}};
    for (const auto& [body, ok] : cases)
        EXPECT_EQ(isSukses(HttpResult{true, 200, body, {}}), ok) << body.constData();
    // The right word does not help if the transfer itself failed.
    EXPECT_FALSE(isSukses(HttpResult{false, 0, "sukses", {}}));
}

TEST_F(RequestsTest, OnlyAWholeSuccessfulReplyIsAFileToSave)
{
    const QString pdfPath = u"/actcode/apps/pdf.php"_s, csvPath = u"/actcode/apps/csv.php"_s;
    // The sample opens with the PDF heading and closes with the end marker and one line end, the
    // two places the PDF check depends on.
    const QByteArray pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
    service.answer(pdfPath, [pdf](const auto&) { return Reply{200, pdf, "application/pdf"}; });
    // A typed comment may hold what looks like markup, and a name a control character: still the file.
    service.answer(csvPath, [](const auto&) {
        return Reply{200, "Time,Safe to spray,Comment\r\n2026/01/01 10:00,Yes,use </= 5 mm\r\n"
                          "2026/01/01 11:00,Blok\f7,<5 readings\r\n"};
    });
    for (const Fault::Kind kind : {Fault::None, Fault::Http500, Fault::Garbage, Fault::Empty, Fault::Truncated}) {
        service.setFault(pdfPath, {.kind = kind});
        service.setFault(csvPath, {.kind = kind});
        const bool whole = kind == Fault::None;
        EXPECT_EQ(isPdfFileReply(client->postForm(client->url(pdfPath), {})), whole) << kind;
        // A text file has no closing marker, so a truncated one can be told only by the transfer
        // having failed.
        EXPECT_EQ(isTextFileReply(client->postForm(client->url(csvPath), {})), whole) << kind;
    }
    // A PDF that a script stopped writing halfway, sent with its own length, lacks its closing marker.
    EXPECT_FALSE(isPdfFileReply(HttpResult{true, 200, pdf.left(pdf.size() / 2), {}}));
    // Both markers are present but in the wrong order, so finding them somewhere is not enough.
    EXPECT_FALSE(isPdfFileReply(HttpResult{true, 200, "%%EOF %PDF", {}}));
    // Cut off after the marker of an earlier revision, the document goes on past it; line ends after it are fine.
    EXPECT_FALSE(isCompletePdf(QByteArray(pdf + "2 0 obj << /Type /Page /Parent 1 0 R")));
    EXPECT_TRUE(isCompletePdf(QByteArray(pdf + "\r\n")));
    // A reply of nothing but white space is no file, even with status 200.
    EXPECT_FALSE(isTextFileReply(HttpResult{true, 200, " \r\n", {}}));
}

TEST(RequestWords, ServiceTextIsShownOnlyFromTheServicesOwnWordsAndCutToFit)
{
    EXPECT_EQ(serviceText("  Quote already deleted\r\n"), u"Quote already deleted"_s);
    EXPECT_EQ(serviceText("Amount is <b>due"), u"Amount is <b>due"_s); // shown as plain text, not read as markup
    // Refused are empty and blank replies, text that opens with a tag, and control characters. The
    // tag in the middle of a sentence above passes, so its place decides.
    for (const QByteArray& broken : {QByteArray(), QByteArray(" \r\n "), QByteArray("<html><body>Error</body></html>"),
                                     QByteArray("<b>Warning</b>: in connect.php"), QByteArray("ok\x01\x02")})
        EXPECT_FALSE(serviceText(broken)) << broken.toHex().constData();

    QByteArray lines;
    for (int i = 1; i <= 30; ++i)
        lines += "line " + QByteArray::number(i) + "\n";
    const std::optional<QString> fewLines = serviceText(lines);
    ASSERT_TRUE(fewLines);
    // Thirty lines are cut to eight, and the dots show that something was left out.
    EXPECT_EQ(*fewLines, u"line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8..."_s);
    const std::optional<QString> longLine = serviceText(QByteArray(5000, 'x'));
    ASSERT_TRUE(longLine);
    // The dots come on top of the limit, so a cut text is three characters longer than
    // kServiceTextChars.
    EXPECT_EQ(*longLine, QString(kServiceTextChars, u'x') + u"..."_s);
    // The limits can be given by the caller: 40 characters and one line. The first line has only
    // ten characters, so the dots stand for the dropped second line.
    EXPECT_EQ(serviceText("2026/12/15\nsecond line", 40, 1), u"2026/12/15..."_s);

    EXPECT_FALSE(messageReply(HttpResult{false, 500, "Quote already deleted", {}}));
    // Status 204 means a reply without content, and text found in it is not taken as a message.
    EXPECT_FALSE(messageReply(HttpResult{true, 204, "Quote already deleted", {}}));
    EXPECT_EQ(messageReply(HttpResult{true, 200, "Quote already deleted", {}}), u"Quote already deleted"_s);
}

TEST(RequestWords, RandomIdsStayInTheirRange)
{
    // Both ends belong to the range. With ten evenly drawn values, the chance that 2000 draws miss
    // 0 is 0.9 to the power 2000, which is below 10 to the power -91.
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
    // Each object leans on the one before it: the log takes the pool, and the database callback
    // refers to the log. Reverse destruction takes the database down first, so its callback cannot
    // outlive the log.
    RequestPool pool;
    FaultLog log(*client, pool, [] { return u"demo"_s; });
    MemoryDatabase db([&log](const QString& reason) { log.faultlog(reason); });
    ASSERT_TRUE(db.connect());
    EXPECT_FALSE(db.exec(u"insert into tblMissing (land) values (?)"_s, {u"Block 1"_s}));

    // The report is sent through the pool, so the journal can be read only after the request has
    // arrived.
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/faultlog.php"_s, 1, 5000));
    const auto received = service.journalFor(u"/actcode/apps/faultlog.php"_s);
    ASSERT_EQ(received.size(), 1);
    // The reason holds the statement with its placeholder; the bound value "Block 1" is not part
    // of it.
    EXPECT_EQ(received[0].fields,
              (QList<FormField>{{u"reason"_s, u"failed: insert into tblMissing (land) values (?)"_s},
                                {u"username"_s, u"demo"_s}}));
}

} // namespace

namespace {

// A Qt message handler is a plain function pointer and cannot capture anything, so the list to
// fill is reached through this pointer. It refers to a local of the running test and must be reset
// before that test returns.
QStringList* capturedLog = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    // Messages that come while no list is set are dropped.
    if (capturedLog)
        capturedLog->append(message);
}

TEST_F(RequestsTest, NoPasswordFormBodyOrQueryStringReachesTheLog)
{
    // Debug lines are off by default in this category, so they are switched on to have the most
    // talkative logging under test.
    QLoggingCategory::setFilterRules(u"ovira.*=true"_s);
    QStringList log;
    capturedLog = &log;
    const auto previous = qInstallMessageHandler(captureMessage);

    client->postForm(client->url(u"/actcode/apps/setValue.php"_s), {{u"pw"_s, u"hunter2-secret"_s}});
    client->get(QueryBuilder().add(u"password"_s, u"query-secret"_s).appendTo(client->url(u"/viewerversion.php"_s)));
    // Refusing each try brings the log lines of failures and retries under the same check.
    service.setFault(u"/actcode/apps/setValue.php"_s, {Fault::Refuse, -1, 0});
    postWithRetry(*client, client->url(u"/actcode/apps/setValue.php"_s), {{u"pw"_s, u"retry-secret"_s}}, nullptr);

    // The handler is put back before the pointer is cleared and the list goes out of scope, so
    // later messages take their usual way.
    qInstallMessageHandler(previous);
    capturedLog = nullptr;
    // The rules hold for the whole process. Left in place, they would make
    // ARequestWritesNoDebugLineUnlessAskedFor see debug lines.
    QLoggingCategory::setFilterRules({});
    // An empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(log.isEmpty()) << "requests are logged, without their secrets";
    for (const auto& line : log) {
        EXPECT_FALSE(line.contains(u"secret"_s)) << qPrintable(line);
        // A question mark would mean that a query string had been written, whatever its values.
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
    // The pieces are appended in the order they come, so the total must equal the file however it
    // was split.
    options.sink = [&written](const char* data, qsizetype size) {
        written.append(data, size);
        return true;
    };
    options.progress = [&lastReceived](qint64 received, qint64) { lastReceived = received; };
    const HttpResult result = client->get(client->url(u"/hydrovale/sqlite3.dll"_s), options);
    ASSERT_TRUE(result.isHttpOk());
    // With a sink the body stays empty; the bytes are not kept twice.
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_EQ(written, file);
    // The last progress call has to report the full 3145728 bytes.
    EXPECT_EQ(lastReceived, file.size());

    // A sink that refuses more ends the download as a failure.
    options.sink = [](const char*, qsizetype) { return false; };
    EXPECT_FALSE(client->get(client->url(u"/hydrovale/sqlite3.dll"_s), options).transportOk);
}

} // namespace

namespace {

// A second stand-in on another port: where a redirect would take the request.
class RedirectTest : public RequestsTest {
protected:
    void SetUp() override
    {
        // This override replaces the one of the base, so without the call there would be neither
        // service nor client.
        RequestsTest::SetUp();
        ASSERT_TRUE(elsewhere.start());
        // The other service answers with success, so a post that followed the redirect would show
        // up both as sukses and in its journal.
        elsewhere.answer(u"/actcode/apps/setValue.php"_s, [](const auto&) { return Reply{200, "sukses"}; });
    }

    void redirect(const QString& path, const QString& location, int status)
    {
        // Only the kind is given here and the count keeps its default. Setting the fault again
        // replaces the target used in the round before.
        Fault fault{Fault::Redirect};
        fault.location = location;
        fault.redirectStatus = status;
        service.setFault(path, fault);
    }

    standin::StandIn elsewhere;
};

TEST_F(RedirectTest, CredentialsNeverFollowARedirect)
{
    const QString path = u"/actcode/apps/setValue.php"_s;
    const QString elsewhereRoot = elsewhere.rootUrl();
    // The same machine and port under another host name, which counts as a different origin
    // because names are compared and not addresses.
    const QString sameHostOtherName = u"http://localhost:"_s + QString::number(service.port()) + path;
    struct Case {
        const char* name;
        QString location;
        int status;
    };
    // By the HTTP standard 307 and 308 ask for the same method and body to be sent again, which
    // would take the credentials along. The last case points at the very same address and shows
    // that a post does not follow even there.
    const Case cases[] = {
        {"307 to another port", elsewhereRoot + u"actcode/apps/setValue.php"_s, 307},
        {"308 to another port", elsewhereRoot + u"actcode/apps/setValue.php"_s, 308},
        {"302 to another host name", sameHostOtherName, 302},
        {"307 to the same address", client->url(path), 307},
    };
    const FormFields fields{{u"us"_s, u"demo"_s}, {u"pw"_s, u"secret"_s}};
    const QList<MultipartPart> parts{{u"user"_s, "demo", {}, {}}, {u"password"_s, "secret", {}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearJournal();
        redirect(path, c.location, c.status);

        const HttpResult form = client->postForm(client->url(path), fields);
        const HttpResult multipart = client->postMultipart(client->url(path), parts);
        // The redirect itself is handed back as the reply: the transfer counts as done, the status
        // is the 3xx one, and isSukses() stays false.
        for (const HttpResult& result : {form, multipart}) {
            EXPECT_TRUE(result.transportOk);
            EXPECT_EQ(result.status, c.status);
            EXPECT_FALSE(isSukses(result));
        }
        EXPECT_EQ(service.journalFor(path).size(), 2) << "each post is sent once";
        EXPECT_TRUE(elsewhere.journal().isEmpty());
    }
}

TEST_F(RedirectTest, AGetFollowsARedirectOnlyWithinItsOrigin)
{
    // Both services hold the same path with different bodies, so the body tells which of them
    // answered.
    service.answer(u"/hydrovale/moved.txt"_s, [](const auto&) { return Reply{200, "moved here"}; });
    elsewhere.answer(u"/hydrovale/moved.txt"_s, [](const auto&) { return Reply{200, "elsewhere"}; });
    const QString path = u"/hydrovale/sqlite3.dll"_s;
    struct Case {
        const char* name;
        QString location;
        int status;
        bool followed;
    };
    const Case cases[] = {
        {"302 within the origin", client->url(u"/hydrovale/moved.txt"_s), 302, true},
        {"301 within the origin", client->url(u"/hydrovale/moved.txt"_s), 301, true},
        {"307 to another port", elsewhere.rootUrl() + u"hydrovale/moved.txt"_s, 307, false},
        {"302 to another host name",
         u"http://localhost:"_s + QString::number(service.port()) + u"/hydrovale/moved.txt"_s, 302, false},
        {"302 to https", u"https://127.0.0.1:"_s + QString::number(service.port()) + u"/hydrovale/moved.txt"_s, 302,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearJournal();
        redirect(path, c.location, c.status);

        const HttpResult result = client->get(QueryBuilder().add(u"us"_s, u"demo"_s).appendTo(client->url(path)));
        ASSERT_TRUE(result.transportOk) << qPrintable(result.error);
        if (c.followed) {
            EXPECT_EQ(result.status, 200);
            EXPECT_EQ(result.body, "moved here") << "the redirect's own page is not part of the reply";
            EXPECT_EQ(service.journalFor(u"/hydrovale/moved.txt"_s).size(), 1);
        } else {
            // A redirect that is not followed is returned with its own status and no body.
            EXPECT_EQ(result.status, c.status);
            EXPECT_TRUE(result.body.isEmpty());
            EXPECT_TRUE(service.journalFor(u"/hydrovale/moved.txt"_s).isEmpty());
        }
        EXPECT_TRUE(elsewhere.journal().isEmpty());
    }

    // A redirect that points back at itself ends after a few hops.
    service.clearJournal();
    redirect(path, client->url(path), 302);
    const HttpResult loop = client->get(client->url(path));
    EXPECT_EQ(loop.status, 302);
    // The first request and five followed hops make six. The sixth 302 is then returned instead of
    // being followed, so a loop ends with a reply and not with an error.
    EXPECT_EQ(service.journalFor(path).size(), 6);
}

TEST(RedirectRule, OnlySameOriginSecureAddressesAreFollowed)
{
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"https://app.example/a.php", "https://app.example/b.php", true},
        {"https://app.example/a.php", "https://APP.example:443/b.php?x=1", true},
        {"https://app.example/a.php", "http://app.example/b.php", false},
        {"https://app.example/a.php", "https://app.example:8443/b.php", false},
        {"https://app.example/a.php", "https://evil.example/b.php", false},
        {"https://app.example/a.php", "https://app.example.evil.example/b.php", false},
        {"https://app.example/a.php", "ftp://app.example/b.php", false},
        {"https://app.example/a.php", "not an address", false},
        {"http://app.example/a.php", "http://app.example/b.php", false},
        {"http://app.example/a.php", "https://app.example/b.php", false},
        {"http://127.0.0.1:8080/a.php", "http://127.0.0.1:8080/b.php", true},
        {"http://localhost:8080/a.php", "http://localhost:8080/b.php", true},
        {"http://[::1]:8080/a.php", "http://[::1]:8080/b.php", true},
        {"http://127.0.0.1:8080/a.php", "http://127.0.0.1:9090/b.php", false},
        {"http://127.0.0.1.evil.example/a.php", "http://127.0.0.1.evil.example/b.php", false},
        {"http://0.0.0.0:8080/a.php", "http://0.0.0.0:8080/b.php", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayFollowRedirect(QString::fromLatin1(c.from), QString::fromLatin1(c.to)), c.allowed)
            << c.from << " -> " << c.to;
}

TEST_F(RequestsTest, AReplyOverTheSizeCapFailsAndKeepsNothing)
{
    const QByteArray big(5000, 'r');
    service.answer(u"/actcode/apps/getgrafieke.php"_s, [big](const auto&) { return Reply{200, big}; });
    struct Case {
        const char* name;
        Fault fault;
        qint64 cap;
        bool ok;
    };
    // The cap is inclusive: 5000 bytes pass at 5000 and fail at 4999. An unsized reply announces
    // no length, so its size has to be watched while the bytes come in.
    const Case cases[] = {
        {"announced length over the cap", {}, 4999, false},
        {"no length, over the cap", {Fault::Unsized}, 4999, false},
        {"exactly the cap", {}, 5000, true},
        {"no length, exactly the cap", {Fault::Unsized}, 5000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.setFault(u"/actcode/apps/getgrafieke.php"_s, c.fault);
        RequestOptions options;
        options.maxReplyBytes = c.cap;
        const HttpResult result = client->postForm(client->url(u"/actcode/apps/getgrafieke.php"_s), {}, options);
        EXPECT_EQ(result.transportOk, c.ok);
        if (c.ok) {
            EXPECT_EQ(result.body, big);
            continue;
        }
        EXPECT_TRUE(result.body.isEmpty());
        // A capacity of 0 shows that the memory was given back and not merely marked as empty.
        EXPECT_EQ(result.body.capacity(), 0);
        // The number can be fixed in the text because both failing cases use the cap 4999.
        EXPECT_EQ(result.error, u"the reply is larger than 4999 bytes"_s);
    }

    // A download to a sink is not held in memory, so the cap does not apply to it.
    RequestOptions toSink;
    // The cap of 100 is far below the 5000 bytes sent, so success shows that it was not applied.
    toSink.maxReplyBytes = 100;
    qint64 written = 0;
    toSink.sink = [&written](const char*, qsizetype size) {
        written += size;
        return true;
    };
    EXPECT_TRUE(client->postForm(client->url(u"/actcode/apps/getgrafieke.php"_s), {}, toSink).isHttpOk());
    EXPECT_EQ(written, big.size());
}

TEST_F(RequestsTest, AReplyReceivedIntoKeptRoomIsExactlyItsOwn)
{
    spare::releaseAll(); // room other tests' replies left, read in place and given back, is not this test's
    QByteArray next;
    service.answer(u"/actcode/apps/getgrafieke.php"_s, [&next](const auto&) { return Reply{200, next}; });
    RequestOptions options;
    options.bodyInKeptRoom = true;
    // The answer reads next by reference, so the reply and the fault must both be in place before
    // the post. The default argument clears a fault left by an earlier call.
    const auto receive = [&](const QByteArray& reply, Fault fault = {}) {
        next = reply;
        service.setFault(u"/actcode/apps/getgrafieke.php"_s, fault);
        return client->postForm(client->url(u"/actcode/apps/getgrafieke.php"_s), {}, options);
    };

    HttpResult large = receive(QByteArray(300000, 'a'));
    ASSERT_TRUE(large.isHttpOk()) << qPrintable(large.error);
    EXPECT_EQ(large.body, QByteArray(300000, 'a'));
    // Kept only to compare addresses later; it must not be read through once the body has been
    // given away.
    const char* room = large.body.constData();
    spareReplyBodies().give(std::move(large.body));

    // A shorter reply goes into the room the longer one left, with nothing of it after its own end.
    HttpResult shorter = receive(QByteArray(120000, 'b'));
    ASSERT_TRUE(shorter.isHttpOk());
    EXPECT_EQ(shorter.body, QByteArray(120000, 'b'));
    // The same address proves the reuse: 120000 bytes fit into the room that 300000 had taken.
    EXPECT_EQ(shorter.body.constData(), room);
    spareReplyBodies().give(std::move(shorter.body));

    // A reply of no announced length is received as ever, leaving the room kept; one that fails half-way lets the
    // room it took go with its bytes, and the next reply is whole all the same.
    HttpResult unsized = receive(QByteArray(90000, 'c'), {Fault::Unsized});
    ASSERT_TRUE(unsized.isHttpOk());
    EXPECT_EQ(unsized.body, QByteArray(90000, 'c'));
    EXPECT_NE(unsized.body.constData(), room);
    const HttpResult cut = receive(QByteArray(200000, 'd'), {Fault::Truncated});
    EXPECT_FALSE(cut.transportOk);
    EXPECT_TRUE(cut.body.isEmpty());
    HttpResult again = receive(QByteArray(250000, 'e'));
    ASSERT_TRUE(again.isHttpOk());
    // The address is not compared here, because the failed reply had taken the kept room and let
    // it go.
    EXPECT_EQ(again.body, QByteArray(250000, 'e'));

    // Leaves no kept room behind for the tests that follow.
    spare::releaseAll();
}

TEST_F(RequestsTest, ARequestWritesNoDebugLineUnlessAskedFor)
{
    QStringList log;
    capturedLog = &log;
    const auto previous = qInstallMessageHandler(captureMessage);
    client->postForm(client->url(u"/actcode/apps/setValue.php"_s), {{u"id"_s, u"1"_s}});
    client->get(client->url(u"/viewerversion.php"_s));
    qInstallMessageHandler(previous);
    capturedLog = nullptr;
    EXPECT_TRUE(log.isEmpty()) << qPrintable(log.join(u'\n'));
    EXPECT_FALSE(lcNet().isDebugEnabled());
    // Information lines stay enabled, so the empty log above also means that these two requests
    // wrote none of those.
    EXPECT_TRUE(lcNet().isInfoEnabled());
}

// A server that keeps connections open and notes the client port of every request: one port per connection.
class KeepAliveServer {
public:
    KeepAliveServer()
    {
        m_server.Get("/port", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::to_string(req.remote_port), "text/plain");
        });
        // Short, so that stopping does not wait long for the connections the client keeps.
        m_server.set_keep_alive_timeout(1);
        // Binding comes before the thread starts, so the port is known when the constructor
        // returns. Listening blocks and therefore needs a thread of its own.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits until the server accepts requests, so that neither a first request nor an early
        // stop can come before it runs.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~KeepAliveServer()
    {
        // Stopping makes the listening call return, and only then can the join finish. Without the
        // join, destroying the running thread object would end the program.
        m_server.stop();
        m_thread.join();
    }
    QString url() const { return u"http://127.0.0.1:"_s + QString::number(m_port) + u"/port"_s; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

TEST(RequestConnections, EachThreadKeepsItsOwnConnectionsAndFreesThemWhenItEnds)
{
    KeepAliveServer server;
    // The root address is not used for the requests, since get() is handed the server's full
    // address.
    HttpClient client(u"http://127.0.0.1/"_s);
    const auto clientPort = [&] { return client.get(server.url()).body; };

    const QByteArray first = clientPort();
    ASSERT_FALSE(first.isEmpty());
    // Counted after the first request, when this thread's own handle already exists; otherwise the
    // comparison at the end would be off by it.
    const int handles = HttpClient::threadHandleCount();
    QByteArray onOtherThread;
    std::thread other([&] { onOtherThread = clientPort(); });
    // Handles are freed when their thread ends, so the join has to come before the count.
    other.join();

    EXPECT_NE(onOtherThread, first) << "another thread never uses this thread's connection";
    EXPECT_EQ(clientPort(), first) << "a thread reuses its own connection";
    EXPECT_EQ(HttpClient::threadHandleCount(), handles) << "the other thread's handle went with it";
}

TEST_F(RequestsTest, PostsFromManyThreadsAtOnceEachArriveOnce)
{
    constexpr int kThreads = 8;
    constexpr int kPosts = 10;
    std::vector<std::thread> threads;
    std::atomic<int> sukses{0};
    for (int t = 0; t < kThreads; ++t) {
        // The loop variable is captured by value, because it moves on while the thread is still
        // running. The rest is shared by reference and outlives the threads, which are joined
        // below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) {
                // Gives each post a number of its own: post 4 of thread 3 gets 3 * 10 + 4 = 34,
                // and the whole run covers 0 to 79.
                const FormFields fields{{u"id"_s, QString::number(t * kPosts + i)}};
                if (isSukses(client->postForm(client->url(u"/actcode/apps/setValue.php"_s), fields)))
                    ++sukses;
            }
        });
    }
    // All threads must have ended before the counter and the journal are read.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(sukses.load(), kThreads * kPosts);
    std::set<QString> ids;
    for (const auto& entry : service.journalFor(u"/actcode/apps/setValue.php"_s))
        ids.insert(entry.value(u"id"_s));
    // Eighty different ids in the journal mean that no post was lost or arrived with the fields of
    // another.
    EXPECT_EQ(ids.size(), size_t(kThreads * kPosts));
}

} // namespace
