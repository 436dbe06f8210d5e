/*
 * Builds the forms for ordering, scheduling, listing, keeping, downloading and uploading reports,
 * and reads the schedule and list replies. An order and a schedule save share addPlace and
 * addOptions, so their login and option pairs have the same names. A saved schedule comes back in
 * two steps: parseScheduleReply collects the options under lower-case names, then
 * applyScheduleOptions copies them into a ReportOptions. The keys looked up there must therefore
 * be in lower case. Dates are sent in the one format of reportDate, which is also the format in
 * which the cold units' start is read back.
 */
#include "core/reports/report_forms.h"

#include "core/json/json.h"
#include "core/net/requests.h"
#include "core/util/text.h"

#include <cstdlib>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// For pairs that must be sent when off as well; addIf in addOptions leaves such a pair out
// instead.
QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

// Called first on an empty form, so the login and farm pairs lead. The multipart requests don't
// use it, as they are made of parts.
void addPlace(FormFields& fields, const ReportPlace& place)
{
    fields.add(u"username"_s, place.user)
        .add(u"password"_s, place.password)
        .add(u"groepnaam"_s, place.groep)
        .add(u"plaasnaam"_s, place.plaas);
}

// The option pairs of an order and of a schedule save; only a schedule keeps the humidity thresholds.
void addOptions(FormFields& fields, const ReportOptions& o, bool humidityThresholds)
{
    // An option that is off is not sent. This matches the way back, where applyScheduleOptions
    // takes a missing key as off.
    const auto addIf = [&fields](bool on, const QString& name) {
        if (on)
            fields.add(name, u"1"_s);
    };
    addIf(o.topsoil, u"topsoil"_s);
    addIf(o.simulationTop, u"simulationtop"_s);
    addIf(o.simulationBottom, u"simulationbottom"_s);
    // These two are the exception: they are sent on every call, as "1" or "0".
    fields.add(u"augerdotstop"_s, flag(o.augerTop)).add(u"augerdotsbottom"_s, flag(o.augerBottom));
    addIf(o.automaticDates, u"automaticdates"_s);
    addIf(o.bottomsoil, u"bottomsoil"_s);
    addIf(o.etc, u"etc"_s);
    addIf(o.eto, u"eto"_s);
    addIf(o.depths, u"depths"_s);
    // The limits go along only while the option is on, so switching it off also drops its limits
    // from a saved schedule; loading that schedule then falls back to the defaults in
    // applyScheduleOptions.
    if (o.soilTemps)
        fields.add(u"soiltemps"_s, u"1"_s).add(u"soiltempsbelow"_s, o.soilBelow).add(u"soiltempsabove"_s, o.soilAbove);
    if (o.canopyTemp)
        fields.add(u"canopytemp"_s, u"1"_s)
            .add(u"canopytempbelow"_s, o.canopyBelow)
            .add(u"canopytempabove"_s, o.canopyAbove);
    if (o.canopyHum) {
        fields.add(u"canopyhum"_s, u"1"_s);
        // An order sends "canopyhum" alone; a schedule save adds the two limits.
        if (humidityThresholds)
            fields.add(u"canopyhumbelow"_s, o.humBelow).add(u"canopyhumabove"_s, o.humAbove);
    }
    addIf(o.ec, u"ec"_s);
    addIf(o.flowmeter, u"flowmeter"_s);
    addIf(o.rain, u"rain"_s);
    addIf(o.rainTotal, u"raintotal"_s);
    addIf(o.flowTotal, u"flowmetertotal"_s);
    addIf(o.vpd, u"vpd"_s);
    addIf(o.comments, u"comments"_s);
    addIf(o.photos, u"photos"_s);
    if (o.coldUnits)
        fields.add(u"coldunits"_s, u"1"_s).add(u"coldunitsstart"_s, reportDate(o.coldStart));
    if (o.heatUnits)
        fields.add(u"heatunits"_s, u"1"_s).add(u"heatunitsbase"_s, o.heatBase);
}

// The file name and content type stay empty, which sets a plain value apart from the file part in
// uploadPdfParts.
MultipartPart textPart(const QString& name, const QString& value)
{
    return MultipartPart{name, value.toUtf8(), {}, {}};
}

} // namespace

QString reportDate(const QDate& date)
{
    return date.toString(u"yyyy/MM/dd"_s);
}

// Counts 30 days, not a calendar month: from the 31st it goes back to the 1st of the same month.
QDate reportStartFor(const QDate& today)
{
    return today.addDays(-30);
}

int wholeReportMonths(const QDate& start, const QDate& end)
{
    // An invalid date counts as 0 months, so wantsMonthlyTotals answers false for it.
    if (!start.isValid() || !end.isValid())
        return 0;
    // 30.4375 days = 487/16: whole numbers keep the boundary exact (213 days is 6 months, 214 is 7).
    const qint64 days = std::llabs(end.toJulianDay() - start.toJulianDay());
    // The division drops the fraction. 213 days give 3408, one short of 7 * 487 = 3409, hence 6;
    // 214 days give 3424, hence 7. As the day count is absolute, swapped dates give the same
    // result.
    return int(days * 16 / 487);
}

bool wantsMonthlyTotals(const QDate& start, const QDate& end)
{
    // Six whole months are not enough: 183 to 213 days give false, and 214 is the first count that
    // gives true.
    return wholeReportMonths(start, end) > 6;
}

FormFields reportOrderFields(const ReportPlace& place, const QStringList& fields, const QDate& start,
                             const QDate& end, const ReportOptions& options)
{
    FormFields form;
    addPlace(form, place);
    // Names are numbered from 1: two fields give "fieldname1", "fieldname2" and a "fieldcount" of
    // 2. An empty list sends a count of 0 and no names.
    for (qsizetype i = 0; i < fields.size(); ++i)
        form.add(u"fieldname"_s + QString::number(i + 1), fields.at(i));
    form.add(u"fieldcount"_s, QString::number(fields.size()));
    form.add(u"startdate"_s, reportDate(start)).add(u"stopdate"_s, reportDate(end));
    addOptions(form, options, false);
    return form;
}

FormFields scheduleLoadFields(const ReportPlace& place)
{
    FormFields form;
    addPlace(form, place);
    form.add(u"action"_s, u"loadschedule"_s);
    return form;
}

// The fields go as the one text held in the choice, not as the numbered names of an order. The
// choice is passed on unchecked.
FormFields scheduleSaveFields(const ReportPlace& place, const ScheduleChoice& choice, const QDate& start,
                              const QDate& end, const ReportOptions& options)
{
    FormFields form;
    addPlace(form, place);
    form.add(u"action"_s, u"saveschedule"_s)
        .add(u"fields"_s, choice.fields)
        .add(u"period"_s, choice.period)
        .add(u"schedule"_s, choice.schedule)
        .add(u"output"_s, choice.output)
        .add(u"email"_s, choice.email)
        .add(u"startdate"_s, reportDate(start))
        .add(u"stopdate"_s, reportDate(end));
    addOptions(form, options, true);
    return form;
}

bool isPdf(const QByteArray& bytes)
{
    // Looks at the first four bytes only, so true says how the data starts and not that the file
    // is complete.
    return bytes.startsWith("%PDF");
}

bool isPdfReply(const HttpResult& result)
{
    return isPdfFileReply(result);
}

QString reportFileName(const QString& groep, const QString& plaas)
{
    // Only the farm part goes through SafeFileName, and no extension is added here.
    return u"Report "_s + SafeFileName(groep + u" - "_s + plaas);
}

ScheduleReply parseScheduleReply(const QByteArray& body)
{
    ScheduleReply reply;
    const JsonDocument doc = JsonDocument::parse(body);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return reply;
    // From here the reply counts as readable even if "saved" or "options" is absent; each is
    // filled on its own, and only from an object.
    reply.readable = true;
    if (const JsonValue saved = root.member("saved"); saved.isObject()) {
        reply.saved = ScheduleChoice{saved.member("fields").text(), saved.member("period").text(),
                                     saved.member("schedule").text(), saved.member("output").text(),
                                     saved.member("email").text()};
    }
    if (const JsonValue options = root.member("options"); options.isObject()) {
        QHash<QString, QString> values;
        for (const JsonValue value : options) {
            const QString key = value.name().toLower();
            // The first spelling wins: {"Rain": "1", "rain": "0"} keeps "1". Without this check,
            // insert would overwrite it with the later value.
            if (!values.contains(key))
                values.insert(key, value.text());
        }
        reply.options = std::move(values);
    }
    return reply;
}

// Overwrites every option that has a line here, whether or not it was loaded, so an empty hash
// switches these off and sets the default limits. Options without a line, such as automaticDates
// and rainTotal, keep the value they came in with.
void applyScheduleOptions(const QHash<QString, QString>& loaded, ReportOptions& o)
{
    // Only the exact text "1" is on; a missing key reads as an empty text and so is off.
    const auto on = [&loaded](const QString& key) { return loaded.value(key) == u"1"_s; };
    // The fallback is for a missing key only. A limit that was sent empty stays empty.
    const auto text = [&loaded](const QString& key, const QString& fallback) {
        const auto found = loaded.constFind(key);
        return found == loaded.constEnd() ? fallback : found.value();
    };
    // The service spells it "topssoil"; a corrected service would send what a save sends.
    o.topsoil = loaded.contains(u"topssoil"_s) ? on(u"topssoil"_s) : on(u"topsoil"_s);
    o.bottomsoil = on(u"bottomsoil"_s);
    o.eto = on(u"eto"_s);
    o.depths = on(u"depths"_s);
    o.soilTemps = on(u"soiltemps"_s);
    o.soilBelow = text(u"soiltempsbelow"_s, u"16"_s);
    o.soilAbove = text(u"soiltempsabove"_s, u"32"_s);
    o.canopyTemp = on(u"canopytemp"_s);
    o.canopyBelow = text(u"canopytempbelow"_s, u"2"_s);
    o.canopyAbove = text(u"canopytempabove"_s, u"28"_s);
    o.canopyHum = on(u"canopyhum"_s);
    o.humBelow = text(u"canopyhumbelow"_s, u"40"_s);
    o.humAbove = text(u"canopyhumabove"_s, u"80"_s);
    o.ec = on(u"ec"_s);
    o.flowmeter = on(u"flowmeter"_s);
    o.rain = on(u"rain"_s);
    o.vpd = on(u"vpd"_s);
    o.comments = on(u"comments"_s);
    o.photos = on(u"photos"_s);
    o.coldUnits = on(u"coldunits"_s);
    // A missing or unreadable date leaves the start that was already in the options, where
    // assigning it unchecked would store an invalid date.
    if (const QDate start = QDate::fromString(loaded.value(u"coldunitsstart"_s), u"yyyy/MM/dd"_s); start.isValid())
        o.coldStart = start;
    o.heatUnits = on(u"heatunits"_s);
    o.heatBase = text(u"heatunitsbase"_s, QString());
}

ReportListReply parseReportList(const QByteArray& body)
{
    ReportListReply reply;
    const JsonDocument doc = JsonDocument::parse(body);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return reply;
    // An empty object is a readable list without reports, which callers can tell from a reply that
    // could not be read.
    reply.readable = true;
    reply.rows.reserve(size_t(root.size()));
    for (const JsonValue report : root) {
        ReportListEntry entry;
        // The file name is the member's own name in the reply, not a value inside it.
        entry.fileName = report.name();
        entry.displayName = report.member("displayname").text();
        entry.display = report.member("display").text();
        entry.tsStart = report.member("tsStart").text();
        entry.tsEnd = report.member("tsEnd").text();
        entry.fieldCount = report.member("fieldcount").text();
        entry.landNames = report.member("landname").text();
        entry.saved = report.member("saved").text() == u"1"_s;
        reply.rows.push_back(std::move(entry));
    }
    return reply;
}

QList<MultipartPart> reportListParts(const ReportPlace& place, int id)
{
    return {textPart(u"listreports"_s, u"1"_s),
            textPart(u"username"_s, place.user),
            textPart(u"password"_s, place.password),
            textPart(u"db"_s, place.groep + u" - "_s + place.plaas),
            textPart(u"groepnaam"_s, place.groep),
            textPart(u"plaasnaam"_s, place.plaas),
            textPart(u"id"_s, QString::number(id))};
}

// Serves both to keep a report and to let it go: the action is "savereport" either way and
// "waarde" alone tells them apart, so its "0" has to be sent.
FormFields keepReportFields(const ReportPlace& place, const QString& fileName, bool keep, int id)
{
    FormFields form;
    addPlace(form, place);
    form.add(u"filename"_s, fileName)
        .add(u"action"_s, u"savereport"_s)
        .add(u"waarde"_s, flag(keep))
        .add(u"id"_s, QString::number(id));
    return form;
}

FormFields downloadReportFields(const ReportPlace& place, const QString& fileName, int id)
{
    FormFields form;
    addPlace(form, place);
    form.add(u"filename"_s, fileName).add(u"action"_s, u"downloadreport"_s).add(u"id"_s, QString::number(id));
    return form;
}

// The login pairs are named "user" and "pass" here, not as in addPlace. fileName belongs to the
// file part itself, while pdfName travels as a separate value.
QList<MultipartPart> uploadPdfParts(const QByteArray& file, const QString& fileName, const ReportPlace& place,
                                    const QString& pdfName, int id)
{
    return {MultipartPart{u"file"_s, file, fileName, "application/pdf"},
            textPart(u"user"_s, place.user),
            textPart(u"pass"_s, place.password),
            textPart(u"groepnaam"_s, place.groep),
            textPart(u"plaasnaam"_s, place.plaas),
            textPart(u"pdfname"_s, pdfName),
            textPart(u"id"_s, QString::number(id))};
}

} // namespace ovira
