/*
 * Answers requests that compose, list, save, download and upload PDF reports and that load and
 * save a report schedule. One ReportState, seeded before the handlers are registered, holds
 * reports and schedules per farm; the handlers that need it share it and lock its mutex around
 * their access. Each handler first checks that the user may use the farm and answers "Denied"
 * otherwise. PDF contents are not stored: a download is generated from the report's name, also for
 * an uploaded file.
 */
#include "standin/report_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/standin.h"

#include <QHash>
#include <QThread>

#include <memory>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

Reply plainText(const QByteArray& text)
{
    return Reply{200, text, "text/plain; charset=UTF-8"};
}

QByteArray pdfBytes(const QString& title)
{
    return "%PDF-1.4\n% " + title.toUtf8() + "\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
}

struct StoredReport {
    QString fileName;
    QString displayName;
    QString display;
    QString tsStart;
    QString tsEnd;
    QString fieldCount;
    QString landNames;
    bool saved = false;
    bool mixedCaseKeys = false;
};

// Names and values keep the order in which they came. Without options the reply has no "options"
// member; an empty list gives an empty object instead.
struct StoredSchedule {
    QList<QPair<QString, QString>> saved;
    std::optional<QList<QPair<QString, QString>>> options;
};

// refusedOnce belongs to the whole state, not to a farm, and is never set back, so the refusal
// happens one time for each registered state.
struct ReportState {
    std::mutex mutex;
    QHash<QString, std::vector<StoredReport>> reports;
    QHash<QString, StoredSchedule> schedules;
    bool refusedOnce = false;
};

QString farmKey(const QString& groep, const QString& plaas)
{
    return groep + u'\n' + plaas;
}

QString farmKey(const JournalEntry& request)
{
    return farmKey(request.value(u"groepnaam"_s), request.value(u"plaasnaam"_s));
}

// Takes no lock because it runs before the handlers exist. It needs at least three farms in the
// sample data: the first gets the special reports and the one schedule, the second an empty list,
// the third 300 reports.
void seed(ReportState& state, const SampleData& data)
{
    const auto key = [&data](int i) { return farmKey(data.farms.at(i).groepnaam, data.farms.at(i).plaasnaam); };
    // This reference must not be used once another farm's list is added below, because an insert
    // into a QHash can move its entries.
    std::vector<StoredReport>& first = state.reports[key(0)];
    first.push_back({u"rep_kept.pdf"_s, u"Season report"_s, u"Season report 2025"_s, u"2025/01/01"_s,
                     u"2025/06/30"_s, u"3"_s, u"Navel 1, Navel 2, Navel 3"_s, true, false});
    first.push_back({QString::fromUtf16(kReportRefusedOnce), u"Monthly report"_s, u"Monthly report"_s,
                     u"2025/05/01"_s, u"2025/05/31"_s, u"1"_s, u"Navel 1"_s, false, true});
    first.push_back({u"rep_climb.pdf"_s, u"Climbing name"_s, u"../x/y"_s, u"2025/06/01"_s, u"2025/06/30"_s,
                     u"2"_s, u"Navel 2, Navel 3"_s, false, false});
    first.push_back({QString::fromUtf16(kReportEmpty), u"Empty report"_s, u"Empty report"_s, u"2025/07/01"_s,
                     u"2025/07/31"_s, u"1"_s, u"Navel 1"_s, false, false});
    first.push_back({QString::fromUtf16(kReportBroken), u"Broken report"_s, u"Broken report"_s, u"2025/08/01"_s,
                     u"2025/08/31"_s, u"1"_s, u"Navel 1"_s, false, false});
    state.reports[key(1)];
    std::vector<StoredReport>& many = state.reports[key(2)];
    // Files run from rep_000.pdf to rep_299.pdf while the names count from 1 to 300. Each seventh
    // file, starting with rep_000.pdf, is marked as saved, 43 in all.
    for (int i = 0; i < 300; ++i)
        many.push_back({u"rep_%1.pdf"_s.arg(i, 3, 10, QChar(u'0')), u"Weekly report %1"_s.arg(i + 1),
                        u"Weekly report %1"_s.arg(i + 1), u"2025/01/01"_s, u"2025/01/07"_s, u"4"_s,
                        u"A, B, C, D"_s, i % 7 == 0, false});
    StoredSchedule schedule;
    schedule.saved = {{u"fields"_s, u"All active fields"_s},
                      {u"period"_s, u"Past 2 Weeks"_s},
                      {u"schedule"_s, u"Every Monday"_s},
                      {u"email"_s, u"farm@example.com"_s},
                      {u"output"_s, u"Just save in Ovira"_s}};
    schedule.options = QList<QPair<QString, QString>>{{u"topssoil"_s, u"1"_s},        {u"bottomsoil"_s, u"0"_s},
                                                      {u"soiltemps"_s, u"1"_s},       {u"soiltempsbelow"_s, u"12"_s},
                                                      {u"soiltempsabove"_s, u"30"_s}, {u"coldunits"_s, u"1"_s},
                                                      {u"coldunitsstart"_s, u"2025/05/01"_s}};
    state.schedules.insert(key(0), schedule);
}

// Five of the member names change their letter case for a report with mixedCaseKeys; fieldcount,
// landname and ts_created stay the same. ts_created repeats the end date, so it is empty for an
// uploaded report.
QByteArray reportList(const std::vector<StoredReport>& reports)
{
    JsonWriter json;
    json.beginObject();
    for (const StoredReport& r : reports) {
        json.key(r.fileName);
        json.beginObject();
        json.member(r.mixedCaseKeys ? "DisplayName" : "displayname", r.displayName);
        json.member(r.mixedCaseKeys ? "DISPLAY" : "display", r.display);
        json.member(r.mixedCaseKeys ? "TSSTART" : "tsStart", r.tsStart);
        json.member(r.mixedCaseKeys ? "tsend" : "tsEnd", r.tsEnd);
        json.member("fieldcount", r.fieldCount);
        json.member("landname", r.landNames);
        json.member(r.mixedCaseKeys ? "Saved" : "saved", r.saved ? "1" : "0");
        json.member("ts_created", r.tsEnd);
        json.endObject();
    }
    json.endObject();
    return json.take();
}

// A null schedule means the farm has none, and the reply then holds "sukses" alone.
QByteArray scheduleReply(const StoredSchedule* schedule)
{
    JsonWriter json;
    json.beginObject();
    json.member("sukses", "true");
    if (schedule) {
        json.key("saved");
        json.beginObject();
        for (const auto& [name, value] : schedule->saved)
            json.member(name.toStdString(), value);
        json.endObject();
        if (schedule->options) {
            json.key("options");
            json.beginObject();
            for (const auto& [name, value] : *schedule->options)
                json.member(name.toStdString(), value);
            json.endObject();
        }
    }
    json.endObject();
    return json.take();
}

} // namespace

void registerReportScripts(StandIn& service)
{
    auto state = std::make_shared<ReportState>();
    seed(*state, service.sampleData());

    service.answer(u"/actcode/reporting/report2.php"_s, [&service](const JournalEntry& request) {
        // A request without a first field gets the same "Denied" as one without access.
        if (!mayUseFarm(service.sampleData(), request) || request.value(u"fieldname1"_s).isEmpty())
            return plainText("Denied");
        // The service takes a while to compose a report.
        QThread::msleep(200);
        return Reply{200, pdfBytes(u"Report "_s + request.value(u"plaasnaam"_s)), "application/pdf"};
    });

    service.answer(u"/actcode/apps/generateReport.php"_s, [&service, state](const JournalEntry& request) {
        if (!mayUseFarm(service.sampleData(), request))
            return plainText("Denied");
        std::lock_guard lock(state->mutex);
        // The lock is held to the end of the handler because this reference, and the iterator
        // found through it, point into shared data. A farm without a list gets an empty one here.
        std::vector<StoredReport>& reports = state->reports[farmKey(request)];
        if (request.value(u"listreports"_s) == u"1"_s)
            return jsonReply(reportList(reports));
        const QString action = request.value(u"action"_s);
        const QString file = request.value(u"filename"_s);
        auto found = std::find_if(reports.begin(), reports.end(), [&file](const auto& r) { return r.fileName == file; });
        if (found == reports.end())
            return plainText("No such report");
        if (action == u"savereport"_s) {
            // The first attempt to change this report fails and leaves its saved mark as it was;
            // the flag lets the next attempt through.
            if (file == QString::fromUtf16(kReportRefusedOnce) && !state->refusedOnce) {
                state->refusedOnce = true;
                return plainText("Could not update the report");
            }
            found->saved = request.value(u"waarde"_s) == u"1"_s;
            return plainText("sukses");
        }
        if (action == u"downloadreport"_s) {
            if (file == QString::fromUtf16(kReportEmpty))
                return Reply{200, {}, "application/pdf"};
            if (file == QString::fromUtf16(kReportBroken))
                return Reply{500, "<html><body>Internal Server Error</body></html>", "text/html"};
            return Reply{200, pdfBytes(found->displayName), "application/pdf"};
        }
        return plainText("Unknown action");
    });

    service.answer(u"/actcode/apps/uploadpdf.php"_s, [&service, state](const JournalEntry& request) {
        if (!mayUseFarm(service.sampleData(), request, u"user"_s, u"pass"_s))
            return plainText("Denied");
        QByteArray file;
        // When several parts are named "file" the last one counts; with none the array stays empty
        // and fails the check below.
        for (const MultipartPart& part : request.parts)
            if (part.name == u"file"_s)
                file = part.data;
        if (!file.startsWith("%PDF"))
            return plainText("Not a PDF");
        std::lock_guard lock(state->mutex);
        std::vector<StoredReport>& reports = state->reports[farmKey(request)];
        const QString name = request.value(u"pdfname"_s);
        // The number is the list's length before the add: the first farm's five reports make its
        // first upload upload_5.pdf and the next upload_6.pdf. Reports are never removed, so no
        // number comes twice in a farm.
        reports.push_back({u"upload_%1.pdf"_s.arg(reports.size()), name, name, QString(), QString(), u"0"_s,
                           QString(), true, false});
        return plainText("sukses");
    });

    service.answer(u"/actcode/apps/reportsSchedule.php"_s, [&service, state](const JournalEntry& request) {
        if (!mayUseFarm(service.sampleData(), request))
            return plainText("Denied");
        const QString action = request.value(u"action"_s);
        if (action == u"loadschedule"_s) {
            std::lock_guard lock(state->mutex);
            // constFind adds nothing for a farm without a schedule, and the reply is built while
            // the lock is held, so the pointer into the hash stays valid.
            const auto found = state->schedules.constFind(farmKey(request));
            return jsonReply(scheduleReply(found == state->schedules.constEnd() ? nullptr : &found.value()));
        }
        if (action != u"saveschedule"_s)
            return plainText("Unknown action");
        // A slow save lets a later one overtake it, as two saves on different connections may.
        if (request.value(u"email"_s).contains(u"slow"_s))
            QThread::msleep(kSlowScheduleSaveMs);
        StoredSchedule schedule;
        QList<QPair<QString, QString>> options;
        bool inOptions = false;
        // The order of the form fields counts. The five schedule names are kept wherever they
        // stand; other names become options only after "stopdate", which is itself dropped, and
        // are ignored before it. So action, fields, stopdate, topsoil leaves fields in saved and
        // topssoil in options.
        for (const auto& [name, value] : request.fields) {
            if (name == u"fields"_s || name == u"period"_s || name == u"schedule"_s || name == u"output"_s ||
                name == u"email"_s)
                schedule.saved.append({name, value});
            else if (name == u"stopdate"_s)
                inOptions = true;
            else if (inOptions)
                options.append({name == u"topsoil"_s ? u"topssoil"_s : name, value});
        }
        // The options are set even when the form had no "stopdate"; the list is then empty and
        // loads as an empty object. The new schedule replaces the farm's old one as a whole.
        schedule.options = options;
        std::lock_guard lock(state->mutex);
        state->schedules.insert(farmKey(request), schedule);
        return plainText("sukses");
    });
}

} // namespace ovira::standin
