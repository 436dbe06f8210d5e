#pragma once

#include "standin/form_decoding.h"
#include "standin/sample_data.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace ovira::standin {

class CreatedClients;

// One request as the stand-in received it.
struct JournalEntry {
    QString method;
    QString path; // decoded, without the query
    // Form fields in the order sent: from a form body, from the parts of a multipart body (a file part gives its
    // file name as value), otherwise from the query string.
    QList<QPair<QString, QString>> fields;
    QString query; // as sent, still encoded
    QByteArray body;
    QString contentType;
    QList<MultipartPart> parts; // multipart bodies only

    // The first field of that name; a null string when there is none.
    QString value(const QString& name) const;
    bool hasField(const QString& name) const;
    // The names of the fields, in the order sent.
    QStringList fieldNames() const;
};

struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/html; charset=UTF-8";
};

// A way for a script to fail, for tests of what the program does when the service misbehaves.
struct Fault {
    enum Kind {
        None,
        Refuse,    // the connection drops before a complete reply
        Stall,     // waits delayMs (until stop() when delayMs <= 0), then answers normally
        Http500,   // status 500 with an HTML error page
        Garbage,   // 200 with text that no reader can use
        Empty,     // 200 with an empty body
        Redirect,  // redirectStatus with a Location of location, and a short page
        Unsized,   // the script's reply, sent in chunks without a length
        Truncated, // the script's reply with its whole length announced, cut off after half the body
        Reorder,   // holds the answer until another request on the same path has been answered (at most delayMs;
                   // until stop() when delayMs <= 0): with whenField, one station's older request answers last
    };
    Kind kind = None;
    int times = -1; // requests that fail before the script answers normally again; -1 = always
    int delayMs = 0;
    QString location = {};    // Redirect only: an absolute address
    int redirectStatus = 307; // Redirect only
    // When whenField is set, the fault meets only requests whose form field of that name holds whenValue (a slow
    // reply for one field of a farm, say). A path keeps one fault per condition; a matching one wins over the
    // unconditional one.
    QString whenField = {};
    QString whenValue = {};
};

using Script = std::function<Reply(const JournalEntry&)>;

// A fake of the service on 127.0.0.1 for the tests and the demo. Every request is journaled, answered by the
// script registered for its path (404 otherwise), or failed by a fault set for that path. The same controls are
// reachable over HTTP under "/_standin/" (journal, clear, clearfaults,
// fault?path=&kind=&times=&delayMs=&location=&status=&whenField=&whenValue=), so a
// program in another process can use them too; those requests are not journaled.
class StandIn {
public:
    explicit StandIn(quint64 seed = SampleData::defaultSeed);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Binds 127.0.0.1 only; port 0 takes a free port. False when the port cannot be bound or it already runs.
    bool start(quint16 port = 0);
    // Ends stalled requests and stops; returns once the server thread has ended.
    void stop();
    bool isRunning() const;
    quint16 port() const;
    // "http://127.0.0.1:PORT/"
    QString rootUrl() const;

    // Registers or replaces the script of one exact path ("/actcode/apps/getgrafieke.php"). Scripts run on the
    // server's threads, several at once.
    void answer(const QString& path, Script script);
    // The script answering a path now (empty when none), so a new script can hand on what it does not handle.
    Script script(const QString& path) const;

    // A fault for the path "*" meets every script that has no fault of its own.
    void setFault(const QString& path, Fault fault);
    void clearFaults();

    QList<JournalEntry> journal() const;
    QList<JournalEntry> journalFor(const QString& path) const;
    void clearJournal();
    // Waits until the journal holds at least `count` requests to `path`; false after timeoutMs.
    bool waitForRequests(const QString& path, int count, int timeoutMs) const;

    const SampleData& sampleData() const;
    // The client databases and fields the creating scripts made on this stand-in.
    CreatedClients& createdClients() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ovira::standin
