/*
 * Runs a local HTTP server that stands in for the program's web service, keeps a journal of
 * requests and misbehaves on demand. The constructor builds the sample data and registers the
 * scripts by path; start() binds the port and hands each request to Private::serve. From there
 * handle() sends control paths to control() and takes other requests through takeFault(), record()
 * and, unless the fault replaces the reply, the script. One mutex guards journal, scripts and
 * faults, another the state that wakes held requests. stop() has to release held requests before
 * it can join the server thread.
 */
#include "standin/standin.h"

#include "standin/accuracy_report_scripts.h"
#include "standin/birds_eye_scripts.h"
#include "standin/bug_report_scripts.h"
#include "standin/report_scripts.h"
#include "standin/archive_scripts.h"
#include "standin/chart_view_scripts.h"
#include "standin/client_scripts.h"
#include "standin/cold_units_scripts.h"
#include "standin/crop_analysis_scripts.h"
#include "standin/field_capacity_scripts.h"
#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/language_help_scripts.h"
#include "standin/last_readings_scripts.h"
#include "standin/map_newsletter_scripts.h"
#include "standin/photo_scripts.h"
#include "standin/probe_monitor_scripts.h"
#include "standin/quick_view_scripts.h"
#include "standin/reading_repair_scripts.h"
#include "standin/random.h"
#include "standin/recommendation_scripts.h"
#include "standin/records_scripts.h"
#include "standin/interactive_scripts.h"
#include "standin/quote_scripts.h"
#include "standin/jobcard_scripts.h"
#include "standin/order_scripts.h"
#include "standin/stock_take_scripts.h"
#include "standin/follow_up_scripts.h"
#include "standin/recommendation_tool_scripts.h"
#include "standin/sensor_scripts.h"
#include "standin/accounts_scripts.h"
#include "standin/setup_crop_factor_scripts.h"
#include "standin/setup_general_scripts.h"
#include "standin/setup_client_records_scripts.h"
#include "standin/weather_scripts.h"
#include "standin/setup_scripts.h"
#include "standin/setup_weather_scripts.h"
#include "standin/setup_forecast_scripts.h"
#include "standin/setup_kml_scripts.h"
#include "standin/setup_split_valve_scripts.h"
#include "standin/setup_warning_scripts.h"
#include "standin/signin_scripts.h"
#include "standin/update_scripts.h"

#include <algorithm>
#include <httplib.h>

#include <QHash>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// Header under which start() puts the request's content type out of httplib's sight and from which
// entryFor() reads it back.
constexpr char hiddenContentType[] = "X-Standin-Content-Type";

const QByteArray notFoundPage = "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head><body>"
                                "<h1>Not Found</h1><p>The requested URL was not found on this server.</p>"
                                "</body></html>\n";
const QByteArray serverErrorPage = "<!DOCTYPE html>\n<html><head><title>500 Internal Server Error</title></head>"
                                   "<body><h1>Internal Server Error</h1><p>The server encountered an internal "
                                   "error and was unable to complete your request.</p></body></html>\n";

// An unknown name gives no value, so that control() can tell a misspelt kind from "none", which is
// a valid kind and removes a fault. Case is ignored.
std::optional<Fault::Kind> faultKindNamed(const QString& name)
{
    static const QHash<QString, Fault::Kind> kinds = {
        {u"none"_s, Fault::None},         {u"refuse"_s, Fault::Refuse},   {u"stall"_s, Fault::Stall},
        {u"http500"_s, Fault::Http500},   {u"garbage"_s, Fault::Garbage}, {u"empty"_s, Fault::Empty},
        {u"redirect"_s, Fault::Redirect}, {u"unsized"_s, Fault::Unsized}, {u"truncated"_s, Fault::Truncated},
        {u"reorder"_s, Fault::Reorder},
    };
    const auto it = kinds.constFind(name.toLower());
    if (it == kinds.constEnd())
        return std::nullopt;
    return *it;
}

JournalEntry entryFor(const httplib::Request& req)
{
    JournalEntry entry;
    entry.method = QString::fromStdString(req.method);
    entry.path = QString::fromStdString(req.path);
    // httplib hands over the path already decoded, but the query is cut from the raw target so
    // that it is journalled as sent. A target "/a.php?x=1%202" gives path "/a.php" and query
    // "x=1%202".
    const size_t question = req.target.find('?');
    const QByteArray query =
        question == std::string::npos ? QByteArray() : QByteArray::fromStdString(req.target.substr(question + 1));
    entry.query = QString::fromUtf8(query);
    entry.body = QByteArray::fromStdString(req.body);
    const QByteArray contentType = QByteArray::fromStdString(req.get_header_value(hiddenContentType));
    entry.contentType = QString::fromUtf8(contentType);

    const QByteArray type = contentType.toLower();
    // fields comes from one source: the form body, the multipart parts or, for other content types
    // and for none, the query. A form post that also has a query keeps it in entry.query, but
    // value() does not find its names.
    if (type.startsWith("application/x-www-form-urlencoded")) {
        entry.fields = decodeFormFields(entry.body);
    } else if (type.startsWith("multipart/form-data")) {
        entry.parts = parseMultipart(entry.body, multipartBoundary(contentType));
        // For a part with a file name the field holds that name; the bytes stay in parts.
        for (const MultipartPart& part : std::as_const(entry.parts))
            entry.fields.append({part.name, part.hasFileName ? part.fileName : QString::fromUtf8(part.data)});
    } else {
        entry.fields = decodeFormFields(query);
    }
    return entry;
}

void setReply(httplib::Response& res, const Reply& reply)
{
    res.status = reply.status;
    // A large reply (a season of readings is tens of megabytes) is sent from its own bytes rather than copied
    // into the response first, so what a bench times is the transfer, not this service's copy.
    constexpr qsizetype kSentInPlace = 64 * 1024;
    if (reply.body.size() < kSentInPlace) {
        res.set_content(reply.body.constData(), size_t(reply.body.size()), reply.contentType.toStdString());
        return;
    }
    // The lambda holds its own QByteArray, which shares the reply's bytes, because httplib calls
    // it after this function has returned and the Reply may be gone.
    res.set_content_provider(size_t(reply.body.size()), reply.contentType.toStdString(),
                             [body = reply.body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // The offset is capped first so that the unsigned subtraction
                                 // cannot wrap. With 100000 bytes, offset 90000 and length 16384,
                                 // left is 10000 and just those bytes are written.
                                 const size_t left = size_t(body.size()) - std::min(offset, size_t(body.size()));
                                 return sink.write(body.constData() + offset, std::min(length, left));
                             });
}

void setText(httplib::Response& res, int status, const QByteArray& text)
{
    setReply(res, {status, text, "text/plain; charset=UTF-8"});
}

} // namespace

// Gives the first field of that name when it is repeated and a null string when it is missing.
// Code that must tell a missing field from an empty one asks hasField().
QString JournalEntry::value(const QString& name) const
{
    for (const auto& field : fields)
        if (field.first == name)
            return field.second;
    return {};
}

bool JournalEntry::hasField(const QString& name) const
{
    for (const auto& field : fields)
        if (field.first == name)
            return true;
    return false;
}

// Names keep the order of the request and repeat when a field does.
QStringList JournalEntry::fieldNames() const
{
    QStringList names;
    for (const auto& field : fields)
        names << field.first;
    return names;
}

// State and request handling behind StandIn, used by httplib's worker threads and by the owner's
// thread. The code here takes mutex and stallMutex one after the other and does not nest them, so
// there is no lock order to keep. Neither is recursive: a method that holds one must not call
// another that takes the same one.
struct StandIn::Private {
    SampleData sample;
    CreatedClients created;

    mutable std::mutex mutex; // guards journal, scripts and faults
    mutable std::condition_variable journalChanged;
    QList<JournalEntry> journal;
    QHash<QString, Script> scripts;
    QHash<QString, QList<Fault>> faults; // per path, at most one per condition

    std::mutex stallMutex; // guards stopping and answered
    std::condition_variable stallWake;
    bool stopping = false;
    // Compared with a count read earlier, so all it has to do is grow; a restart of the server
    // does not reset it.
    QHash<QString, quint64> answered; // requests answered so far, per path

    // Runs the request and counts it answered, waking what a Reorder fault holds.
    void serve(const httplib::Request& req, httplib::Response& res);
    void holdUntilAnother(const QString& path, quint64 answeredBefore, int delayMs);

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    quint16 port = 0;
    // Atomic because several worker threads may build garbage at once, and each needs its own
    // number.
    std::atomic<quint64> garbageCount{0};

    void handle(const httplib::Request& req, httplib::Response& res);
    void control(const JournalEntry& entry, httplib::Response& res);
    void record(const JournalEntry& entry);
    Fault takeFault(const JournalEntry& entry);
    void setFault(const QString& path, Fault fault);
    void stall(int delayMs);
    QByteArray garbage();
    qsizetype countFor(const QString& path) const;
    QByteArray journalJson(const QString& path) const;
};

void StandIn::Private::handle(const httplib::Request& req, httplib::Response& res)
{
    const JournalEntry entry = entryFor(req);
    if (entry.path.startsWith(u"/_standin/"_s)) {
        control(entry, res);
        return;
    }
    // Counted before the request shows in the journal: a later request answered at once, even before this
    // one is held, still releases it.
    quint64 answeredBefore = 0;
    {
        std::lock_guard lock(stallMutex);
        answeredBefore = answered.value(entry.path);
    }
    // The fault is taken before the request shows in the journal: a test that waits for this request and then
    // sends another must not see the later one take this one's fault.
    const Fault fault = takeFault(entry);
    record(entry);

    // The kinds that return here do not run the script. Stall and Reorder only delay: after the
    // wait the script gives its normal reply. Unsized and Truncated need that reply first and are
    // applied further down.
    switch (fault.kind) {
    case Fault::Refuse:
        // httplib cannot drop an accepted connection before replying; a chunked body that fails at once makes the
        // client see the connection close in the middle of the reply.
        res.status = 200;
        res.set_chunked_content_provider("text/html", [](size_t, httplib::DataSink&) { return false; });
        return;
    case Fault::Http500:
        setReply(res, {500, serverErrorPage});
        return;
    case Fault::Garbage:
        setReply(res, {200, garbage()});
        return;
    case Fault::Empty:
        setReply(res, {200, {}});
        return;
    case Fault::Redirect:
        setReply(res, {fault.redirectStatus, "<html><body>Moved</body></html>"});
        res.set_header("Location", fault.location.toStdString());
        return;
    case Fault::Stall:
        stall(fault.delayMs);
        break;
    case Fault::Reorder:
        holdUntilAnother(entry.path, answeredBefore, fault.delayMs);
        break;
    case Fault::None:
    case Fault::Unsized:
    case Fault::Truncated:
        break;
    }

    // The script is copied out and run without the lock. A slow script then does not block other
    // requests, and a script may itself call methods that take mutex, such as answer().
    Script script;
    {
        std::lock_guard lock(mutex);
        script = scripts.value(entry.path);
    }
    const Reply reply = script ? script(entry) : Reply{404, notFoundPage};
    if (fault.kind == Fault::Unsized) {
        res.status = reply.status;
        // A chunked reply carries no Content-Length. httplib calls the provider repeatedly: the
        // first call, at offset 0, writes the whole body, and the next finds the offset equal to
        // the size and ends the reply with done().
        res.set_chunked_content_provider(reply.contentType.toStdString(),
                                         [body = reply.body](size_t offset, httplib::DataSink& sink) {
                                             if (offset < size_t(body.size()))
                                                 sink.write(body.constData() + offset, size_t(body.size()) - offset);
                                             else
                                                 sink.done();
                                             return true;
                                         });
    } else if (fault.kind == Fault::Truncated) {
        res.status = reply.status;
        // The header promises the full length but just half is sent. For 101 bytes half is 50: the
        // call at offset 0 writes 50 bytes and returns true, the call at offset 50 writes nothing
        // and returns false.
        res.set_content_provider(size_t(reply.body.size()), reply.contentType.toStdString(),
                                 [body = reply.body](size_t offset, size_t, httplib::DataSink& sink) {
                                     const size_t half = size_t(body.size()) / 2;
                                     if (offset < half)
                                         sink.write(body.constData() + offset, half - offset);
                                     return offset < half; // false drops the connection
                                 });
    } else {
        setReply(res, reply);
    }
}

// Lets a test read the journal and set faults over HTTP. Arguments are read with value(), so they
// may come in the query or in a form body.
void StandIn::Private::control(const JournalEntry& entry, httplib::Response& res)
{
    const QString command = entry.path.mid(10); // after "/_standin/"
    if (command == u"journal"_s) {
        // journalJson() takes mutex itself, so this branch must not hold it, unlike the two below.
        setReply(res, {200, journalJson(entry.value(u"path"_s)), "application/json; charset=UTF-8"});
    } else if (command == u"clear"_s) {
        std::lock_guard lock(mutex);
        journal.clear();
        setText(res, 200, "ok");
    } else if (command == u"clearfaults"_s) {
        std::lock_guard lock(mutex);
        faults.clear();
        setText(res, 200, "ok");
    } else if (command == u"fault"_s) {
        const QString path = entry.value(u"path"_s);
        const auto kind = faultKindNamed(entry.value(u"kind"_s));
        if (path.isEmpty() || !kind) {
            setText(res, 400,
                    "fault needs path and kind (refuse, stall, http500, garbage, empty, redirect, unsized, "
                    "truncated, reorder or none)");
            return;
        }
        Fault fault{*kind};
        // A missing "times" or "status" keeps the default of Fault, while a missing "delayMs"
        // becomes 0, which makes a stall last until stop(). A "times" that is not a number reads
        // as 0, and setFault() then only removes the fault with the same condition.
        if (entry.hasField(u"times"_s))
            fault.times = entry.value(u"times"_s).toInt();
        fault.delayMs = entry.value(u"delayMs"_s).toInt();
        fault.location = entry.value(u"location"_s);
        fault.whenField = entry.value(u"whenField"_s);
        fault.whenValue = entry.value(u"whenValue"_s);
        if (entry.hasField(u"status"_s))
            fault.redirectStatus = entry.value(u"status"_s).toInt();
        setFault(path, fault);
        setText(res, 200, "ok");
    } else {
        setReply(res, {404, notFoundPage});
    }
}

void StandIn::Private::record(const JournalEntry& entry)
{
    {
        std::lock_guard lock(mutex);
        journal.append(entry);
    }
    // Notified after the lock is released, so that a woken waitForRequests() can take mutex at
    // once.
    journalChanged.notify_all();
}

// Picks the fault for this request and uses up one of its times, both under one lock, so that two
// requests at once cannot share the last use. A path with a list of its own does not fall back to
// "*", even when none of its conditions fit.
Fault StandIn::Private::takeFault(const JournalEntry& entry)
{
    std::lock_guard lock(mutex);
    auto it = faults.find(entry.path);
    // A fault set for "*" meets every script without one of its own: the whole service failing at once.
    if (it == faults.end())
        it = faults.find(QStringLiteral("*"));
    if (it == faults.end())
        return {};
    QList<Fault>& list = *it;
    qsizetype chosen = -1;
    // A fault whose condition fits wins over one without a condition, wherever it stands in the
    // list, so the loop only notes the unconditional one and goes on looking. With an
    // unconditional Stall first and an Empty for "ws" = "Ceres" second, a request with ws=Ceres
    // gets the Empty.
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Fault& f = list[i];
        if (!f.whenField.isEmpty() && entry.hasField(f.whenField) && entry.value(f.whenField) == f.whenValue) {
            chosen = i;
            break;
        }
        if (f.whenField.isEmpty() && chosen < 0)
            chosen = i;
    }
    if (chosen < 0)
        return {};
    // Copied before the count changes, because removeAt() below may take the element out of the
    // list.
    const Fault fault = list[chosen];
    // A positive times counts down: 2 becomes 1, then 0, and the fault goes with the second
    // request. A negative one skips the countdown and lasts until it is removed.
    if (list[chosen].times > 0 && --list[chosen].times == 0)
        list.removeAt(chosen);
    if (list.isEmpty())
        faults.erase(it);
    return fault;
}

// Keeps one fault per condition: a new one replaces the one with the same whenField and whenValue
// and leaves the others alone. Kind None or times 0 therefore just removes.
void StandIn::Private::setFault(const QString& path, Fault fault)
{
    std::lock_guard lock(mutex);
    QList<Fault>& list = faults[path];
    list.removeIf([&](const Fault& f) { return f.whenField == fault.whenField && f.whenValue == fault.whenValue; });
    if (fault.kind != Fault::None && fault.times != 0)
        list.append(fault);
    // faults[path] creates an empty list where there was none. It must not stay, because
    // takeFault() would find it and no longer look under "*".
    if (list.isEmpty())
        faults.remove(path);
}

// Counts after handle() returns, when the reply is made but httplib has yet to write it out. A
// held request is not counted until its own hold is over, so it cannot release itself.
void StandIn::Private::serve(const httplib::Request& req, httplib::Response& res)
{
    handle(req, res);
    {
        std::lock_guard lock(stallMutex);
        ++answered[QString::fromStdString(req.path)];
    }
    stallWake.notify_all();
}

// Waits until another request to this path has been answered since answeredBefore was read. If the
// count was 3 when this request came in, the next answer makes it 4, and 4 > 3 lets go. A positive
// delayMs limits the wait; otherwise only another answer or stop() ends it.
void StandIn::Private::holdUntilAnother(const QString& path, quint64 answeredBefore, int delayMs)
{
    std::unique_lock lock(stallMutex);
    const auto released = [&] { return stopping || answered.value(path) > answeredBefore; };
    // The predicate is checked before sleeping, so an answer that came before this point is not
    // missed.
    if (delayMs > 0)
        stallWake.wait_for(lock, std::chrono::milliseconds(delayMs), released);
    else
        stallWake.wait(lock, released);
}

// Blocks the worker thread for delayMs or, with 0 or less, until stop(). serve() wakes it too, but
// the predicate looks only at stopping and sends it back to sleep.
void StandIn::Private::stall(int delayMs)
{
    std::unique_lock lock(stallMutex);
    if (delayMs > 0)
        stallWake.wait_for(lock, std::chrono::milliseconds(delayMs), [this] { return stopping; });
    else
        stallWake.wait(lock, [this] { return stopping; });
}

QByteArray StandIn::Private::garbage()
{
    // What a broken script sends: a PHP warning and some binary noise, never JSON.
    QByteArray bytes = "<br />\n<b>Warning</b>:  mysqli_connect(): (HY000/2002): Connection refused in "
                       "<b>/var/www/html/actcode/apps/connect.php</b> on line <b>7</b><br />\n";
    SplitMix64 rng(0x6A09E667F3BCC909ull + garbageCount++);
    for (int i = 0; i < 48; ++i)
        bytes += char(rng.next() & 0xFF);
    return bytes;
}

// Does not lock: the caller must hold mutex, as the predicate in waitForRequests() does.
qsizetype StandIn::Private::countFor(const QString& path) const
{
    qsizetype count = 0;
    for (const JournalEntry& entry : journal)
        if (entry.path == path)
            ++count;
    return count;
}

// An empty path gives the whole journal. Fields are written as pairs of name and value rather than
// as an object, so that repeated names and their order survive.
QByteArray StandIn::Private::journalJson(const QString& path) const
{
    JsonWriter json;
    json.beginArray();
    std::lock_guard lock(mutex);
    for (const JournalEntry& entry : journal) {
        if (!path.isEmpty() && entry.path != path)
            continue;
        json.beginObject();
        json.member("method", entry.method);
        json.member("path", entry.path);
        json.member("query", entry.query);
        json.member("contentType", entry.contentType);
        json.key("fields");
        json.beginArray();
        for (const auto& field : entry.fields) {
            json.beginArray();
            json.string(field.first);
            json.string(field.second);
            json.endArray();
        }
        json.endArray();
        json.key("bodySize");
        json.raw(std::to_string(entry.body.size()));
        json.endObject();
    }
    json.endArray();
    return json.take();
}

StandIn::StandIn(quint64 seed) : d(std::make_unique<Private>())
{
    // Has to come before the registrations: scripts take the sample data as they are registered,
    // and some copy it at that moment.
    d->sample = SampleData::generate(seed);
    registerLanguageAndHelpScripts(*this);
    // The program reports its failures here and ignores the reply.
    answer(u"/actcode/apps/faultlog.php"_s, [](const JournalEntry&) { return Reply{}; });
    registerUpdateScripts(*this);
    registerRecommendationScripts(*this);
    registerGraphScripts(*this);
    registerChartViewScripts(*this);
    registerMapAndNewsletterScripts(*this);
    registerSignInScripts(*this);
    registerBugReportScripts(*this);
    registerReportScripts(*this);
    registerArchiveScripts(*this);
    registerClientScripts(*this);
    registerPhotoScripts(*this);
    registerQuickViewScripts(*this);
    registerCropAnalysisScripts(*this);
    registerReadingRepairScripts(*this);
    registerRecommendationToolScripts(*this);
    registerFieldCapacityScripts(*this);
    registerInteractiveScripts(*this);
    registerProbeMonitorScripts(*this);
    registerLastReadingsScripts(*this);
    registerBirdsEyeScripts(*this);
    registerSensorScripts(*this);
    registerAccuracyReportScripts(*this);
    registerQuoteScripts(*this);
    registerJobCardScripts(*this);
    registerOrderScripts(*this);
    registerStockTakeScripts(*this);
    registerColdUnitsScripts(*this);
    // The setup store answers "setValue.php" and hands the field marks on to the follow-up scripts' store.
    const std::shared_ptr<SetupStore> setupStore = registerSetupScripts(*this, registerFollowUpScripts(*this));
    // This and the next registration share the store made above, so they can only follow
    // registerSetupScripts().
    registerSetupGeneralScripts(*this, setupStore);
    registerSetupCropFactorScripts(*this, setupStore);
    registerSetupWeatherScripts(*this);
    registerSetupClientRecordsScripts(*this);
    registerWeatherScripts(*this);
    registerSetupWarningScripts(*this);
    registerSetupKmlScripts(*this);
    registerSetupSplitValveScripts(*this);
    registerSetupForecastScripts(*this);
    registerAccountsScripts(*this);
    registerRecordsScripts(*this);
}

StandIn::~StandIn()
{
    // Joins the server thread while d still exists; destroying a std::thread that is still
    // joinable would end the program.
    stop();
}

// Returns false if the server is already running or the port cannot be bound. Port 0 lets the
// system choose one, which port() then tells. True means that the accept loop is running.
bool StandIn::start(quint16 port)
{
    if (d->server)
        return false;
    auto server = std::make_unique<httplib::Server>();
    // A held request keeps its worker thread for the whole wait, so the pool needs more than one
    // for others to be answered meanwhile, which a Reorder hold depends on. httplib takes
    // ownership of the pool.
    server->new_task_queue = [] { return new httplib::ThreadPool(16); };
    // One request per connection, so that stop() never waits on an idle keep-alive connection.
    server->set_keep_alive_max_count(1);
    server->set_keep_alive_timeout(1);
    server->set_read_timeout(5);
    // Plain SO_REUSEADDR: httplib's default adds SO_REUSEPORT, which would let two stand-ins share a port.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // httplib reads form and multipart bodies into maps sorted by name (and refuses form bodies over 8 KB); hiding
    // the content type until the handler runs keeps the body raw, so the journal has the fields in the order sent.
    server->set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        auto& request = const_cast<httplib::Request&>(req); // the request object itself is not const
        const auto it = request.headers.find("Content-Type");
        if (it != request.headers.end()) {
            // Copied before erase(), which destroys the string in the map.
            const std::string type = it->second;
            request.headers.erase(it);
            request.headers.emplace(hiddenContentType, type);
            request.headers.emplace("Content-Type", "application/octet-stream");
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    Private* p = d.get();
    const auto handler = [p](const httplib::Request& req, httplib::Response& res) { p->serve(req, res); };
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Patch(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);

    // Binding happens here and not in the thread, so that the port is known and a failure can be
    // reported. Until it succeeds d->server stays null, and start() can be tried again.
    int bound = -1;
    if (port == 0)
        bound = server->bind_to_any_port("127.0.0.1");
    else if (server->bind_to_port("127.0.0.1", port))
        bound = port;
    if (bound <= 0)
        return false;

    {
        // Needed for a start after stop(): with stopping still true, stalls and holds would end at
        // once.
        std::lock_guard lock(d->stallMutex);
        d->stopping = false;
    }
    d->port = quint16(bound);
    // The thread works with the bare pointer, which stays valid because stop() joins the thread
    // before it destroys the server.
    httplib::Server* raw = server.get();
    d->server = std::move(server);
    d->thread = std::thread([raw] { raw->listen_after_bind(); });
    // httplib's stop() does nothing until the accept loop runs; wait for it so that an early stop() is not lost.
    while (!raw->is_running())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return true;
}

// Does nothing when the server is not running, so the destructor may call it again after the owner
// has. Journal, scripts and faults are kept for a later start().
void StandIn::stop()
{
    if (!d->server)
        return;
    {
        // Held requests are released before the join: the server thread waits for its workers, and
        // one still held would keep it from ending. The flag is set under stallMutex so that a
        // waiter cannot check it just before the change and then miss the notification.
        std::lock_guard lock(d->stallMutex);
        d->stopping = true;
    }
    d->stallWake.notify_all();
    d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
    d->server.reset();
    d->port = 0;
}

bool StandIn::isRunning() const
{
    return d->server != nullptr;
}

quint16 StandIn::port() const
{
    return d->port;
}

// Usable only while the server runs, since the port is 0 otherwise.
QString StandIn::rootUrl() const
{
    return u"http://127.0.0.1:"_s + QString::number(d->port) + u'/';
}

// A later script for the same path replaces the earlier one; a request already under way finishes
// with the copy it took.
void StandIn::answer(const QString& path, Script script)
{
    std::lock_guard lock(d->mutex);
    d->scripts.insert(path, std::move(script));
}

// Gives an empty Script when the path has none, so test it before calling.
Script StandIn::script(const QString& path) const
{
    std::lock_guard lock(d->mutex);
    return d->scripts.value(path);
}

void StandIn::setFault(const QString& path, Fault fault)
{
    d->setFault(path, fault);
}

void StandIn::clearFaults()
{
    std::lock_guard lock(d->mutex);
    d->faults.clear();
}

QList<JournalEntry> StandIn::journal() const
{
    // The list is copied under the lock, so the caller can go through it while requests come in.
    std::lock_guard lock(d->mutex);
    return d->journal;
}

QList<JournalEntry> StandIn::journalFor(const QString& path) const
{
    QList<JournalEntry> entries;
    std::lock_guard lock(d->mutex);
    for (const JournalEntry& entry : d->journal)
        if (entry.path == path)
            entries.append(entry);
    return entries;
}

void StandIn::clearJournal()
{
    std::lock_guard lock(d->mutex);
    d->journal.clear();
}

// Counts what the journal already holds, so it returns at once if enough requests have come, and
// clearJournal() starts the count afresh. Returns false on timeout. A request is journalled before
// it is answered, so true does not mean that the replies are out.
bool StandIn::waitForRequests(const QString& path, int count, int timeoutMs) const
{
    std::unique_lock lock(d->mutex);
    return d->journalChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [&] { return d->countFor(path) >= count; });
}

const SampleData& StandIn::sampleData() const
{
    return d->sample;
}

CreatedClients& StandIn::createdClients() const
{
    return d->created;
}

} // namespace ovira::standin
