/*
 * Makes up probe readings and answers the requests around them: last readings, battery changes,
 * sending readings, a CSV download and three pages that echo their query. lastSentBody seeds a
 * random generator from the probe number and the sample data's seed, then hands it through the
 * writers, so the measured values repeat for the same number and limit while the times follow the
 * current clock. Certain fixed numbers select unusual replies; others are looked up among the
 * farms' probes.
 */
#include "standin/last_readings_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/random.h"
#include "standin/standin.h"

#include <QDateTime>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// Ignores case and returns the first field that lists the probe, or null. The pointer leads into
// data, so it is valid only as long as data is.
const Field* fieldOfProbe(const SampleData& data, const QString& number)
{
    for (const Farm& farm : data.farms)
        for (const Field& field : farm.fields)
            for (const QString& probe : field.probes)
                if (probe.compare(number, Qt::CaseInsensitive) == 0)
                    return &field;
    return nullptr;
}

QString stamp(const QDateTime& t)
{
    return t.toString(u"yyyy/MM/dd hh:mm:ss"_s);
}

// One reading: the key names in the mixed case the service lets through.
struct ReadingShape {
    // mixedReply fills this struct by position, so new fields belong at the end.
    QString probe;
    QDateTime time;
    QString signal; // "csq" or "signal"
    QString imei;
    // Names the signal member "Signal" instead of "CSQ" and leaves out TLNommer, FW and IMEI.
    bool solquin = false;
    // Ends the reading after the voltage, whatever solquin says.
    bool handLogger = false;
};

// All readings of a reply draw from the same generator, so adding, removing or moving a draw
// changes every value after it.
void writeReading(JsonWriter& json, const ReadingShape& r, SplitMix64& random)
{
    json.beginObject();
    json.member("ProbeNo", r.probe);
    json.member("DatumLesing", stamp(r.time));
    // The time of receipt lies 1 to 15 minutes after the reading.
    json.member("datumONTVANG", stamp(r.time.addSecs(random.between(60, 900))));
    // Drawn as whole tenths to get one decimal: 287 becomes "28.7". The voltage below is drawn in
    // hundredths, so 385 becomes "3.85".
    for (int depth = 1; depth <= 6; ++depth)
        json.member("M" + std::to_string(depth), QString::number(random.between(150, 450) / 10.0, 'f', 1));
    for (int depth = 1; depth <= 6; ++depth)
        json.member("t" + std::to_string(depth), QString::number(random.between(120, 260) / 10.0, 'f', 1));
    json.member("Volts", QString::number(random.between(340, 420) / 100.0, 'f', 2));
    if (r.handLogger) {
        json.endObject();
        return;
    }
    json.member("AirTime", QString::number(random.between(10, 300)));
    json.member(r.solquin ? "Signal" : "CSQ", r.signal);
    if (!r.solquin) {
        json.member("TLNommer", u"TL"_s + QString::number(random.between(1000, 9999)));
        json.member("FW", u"3.1"_s);
        json.member("IMEI", r.imei);
    }
    json.endObject();
}

// Writes one array member with the newest reading first, each hoursApart before the last one. A
// count of 0 gives an empty array.
void writeReadings(JsonWriter& json, const char* member, int count, double hoursApart, const QString& probe,
                   SplitMix64& random, bool solquin = false, bool handLogger = false, const QString& imei = {})
{
    const QDateTime now = QDateTime::currentDateTime();
    // Cut to the full hour: at 14:37 the newest reading is from 14:00.
    const QDateTime last(now.date(), QTime(now.time().hour(), 0));
    json.key(member);
    json.beginArray();
    for (int i = 0; i < count; ++i) {
        ReadingShape r;
        r.probe = probe;
        // With readings 24 hours apart, i = 2 goes back 2 * 24 * 3600 = 172800 seconds.
        r.time = last.addSecs(-qint64(i * hoursApart * 3600));
        r.signal = QString::number(random.between(20, 95)) + u"%"_s;
        // Without a given IMEI each reading gets its own, "86" and nine digits. With one given,
        // nothing is drawn here, which shifts the later values.
        r.imei = imei.isEmpty() ? u"86"_s + QString::number(random.between(100000000, 999999999)) : imei;
        r.solquin = solquin;
        r.handLogger = handLogger;
        writeReading(json, r, random);
    }
    json.endArray();
}

// An array with a single object, whose members carry whole lines of text with their labels.
void writeLandData(JsonWriter& json, const QString& client, const QString& field)
{
    json.key("landdata");
    json.beginArray();
    json.beginObject();
    json.member("a", u"Current client: "_s + client);
    json.member("b", u"Field: "_s + field);
    json.member("c", u"Installed: 2023/08/14"_s);
    json.endObject();
    json.endArray();
}

// Messages lie one day apart, newest first, and i becomes the last digit of the sender's number.
void writeSms(JsonWriter& json, int count)
{
    json.key("sms");
    json.beginArray();
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        json.beginObject();
        json.member("DatumOntvang", stamp(now.addDays(-i)));
        json.member("SelNommer", u"+2782555010"_s + QString::number(i));
        json.member("TL_Nommer", u"TL4410"_s);
        json.endObject();
    }
    json.endArray();
}

// Mixed order, odd signals, a 2014 reading and an IMEI that needs encoding.
QByteArray mixedReply(SplitMix64& random)
{
    JsonWriter json;
    json.beginObject();
    // Three hand-logger readings, one day apart.
    writeReadings(json, "dfm", 3, 24, u"DFM00034"_s, random, false, true);
    writeSms(json, 2);
    writeLandData(json, u"Client A - Farm B"_s, u"Block 7"_s);
    json.key("telvane");
    json.beginArray();
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime base(now.date(), QTime(now.time().hour(), 0));
    // Written one by one, because writeReadings can set neither the signal nor a time outside its
    // regular steps.
    writeReading(json, {lastsent::kMixed, base, u"29%"_s, lastsent::kOddImei}, random);
    writeReading(json, {lastsent::kMixed, base.addSecs(-3600), u"30%"_s, lastsent::kOddImei}, random);
    writeReading(json, {lastsent::kMixed, QDateTime(QDate(2014, 6, 1), QTime(10, 0)), u"50%"_s, lastsent::kOddImei},
                 random);
    json.endArray();
    json.key("aquacheck");
    json.beginArray();
    // The last value sets solquin. The IMEI stays empty, since such a reading doesn't write it.
    ReadingShape solquin{u"SQ7788"_s, base, u"29%"_s, {}, true};
    writeReading(json, solquin, random);
    solquin.time = base.addSecs(-3600);
    solquin.signal = u"30%"_s;
    writeReading(json, solquin, random);
    json.endArray();
    // Comes after the data here, while the other replies start with it, so a reader can't rely on
    // its place.
    json.member("sukses", "true");
    json.endObject();
    return json.take();
}

} // namespace

// The fixed numbers are compared exactly and tried before the farms' probes. A number found in
// neither gets just {"sukses":"true"} with no readings, which differs from the refusal's "false".
QByteArray lastSentBody(const SampleData& data, const QString& number, int limit)
{
    // Keeps at least one reading and caps the size of the reply, also for callers that don't go
    // through lastSent.
    limit = std::clamp(limit, 1, 1000);
    SplitMix64 random(hashName(number.toUtf8(), data.seed));
    if (number == lastsent::kRefused)
        return R"({"sukses":"false"})";
    if (number == lastsent::kMixed)
        return mixedReply(random);
    JsonWriter json;
    json.beginObject();
    json.member("sukses", "true");
    if (number == lastsent::kBracketed || number == lastsent::kSpan36 || number == lastsent::kSpan40) {
        // n hours need n + 1 hourly readings: 36 hours take 37, if the limit allows. With a limit
        // of 20 only 20 are written, spanning 19 hours. kBracketed takes limit - 1 hours and so
        // always fills the limit.
        const int hours = number == lastsent::kSpan36 ? 36 : number == lastsent::kSpan40 ? 40 : limit - 1;
        // Two readings a span apart, and those between them hourly.
        writeReadings(json, "telvane", std::min(limit, hours + 1), 1, number, random);
    } else if (number == lastsent::kNotAnArray) {
        // An object where the other replies have an array; the readings after it are normal.
        json.key("sms");
        json.beginObject();
        json.member("DatumOntvang", u"2025/01/01 10:00:00"_s);
        json.endObject();
        writeReadings(json, "telvane", std::min(limit, 5), 1, number, random);
    } else if (const Field* field = fieldOfProbe(data, number)) {
        writeLandData(json, field->groepnaam + u" - "_s + field->plaasnaam, field->land);
        writeSms(json, 3);
        writeReadings(json, "telvane", limit, 1, number, random);
        // The generator runs on, so this series has its own values at the same hourly spacing.
        writeReadings(json, "TelvaneProbe", limit, 1, number, random);
    }
    json.endObject();
    return json.take();
}

namespace {

Reply lastSent(const SampleData& data, const JournalEntry& request)
{
    if (!signedInUser(data, request, u"username"_s, u"password"_s))
        return deniedReply();
    bool ok = false;
    // A missing, unreadable, zero or negative limit becomes 20, while 5000 passes here and is cut
    // to 1000 by lastSentBody.
    const int limit = request.value(u"lim"_s).toInt(&ok);
    return jsonReply(lastSentBody(data, request.value(u"SoekNommer"_s), ok && limit > 0 ? limit : 20));
}

QByteArray escapedHtml(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Shows the parameters of the query string as a table. The title goes in unescaped, so it must be
// a fixed text without markup characters.
Reply echoPage(const JournalEntry& request, const char* title)
{
    QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>";
    page += title;
    page += "</title></head><body style=\"font-family:sans-serif\"><h3>";
    page += title;
    page += "</h3><table>";
    // Decoded first and escaped after, so "%20" shows as a blank and a decoded "<" can't break the
    // table. The value's cell has the parameter name as its id, so it can be found by name.
    for (const auto& [name, value] : QUrlQuery(request.query).queryItems(QUrl::FullyDecoded))
        page += "<tr><td><b>" + escapedHtml(name) + "</b></td><td id=\"" + escapedHtml(name) + "\">" +
                escapedHtml(value) + "</td></tr>";
    page += "</table></body></html>\n";
    return Reply{200, page, "text/html; charset=UTF-8"};
}

} // namespace

// The handlers hold a reference to the service's sample data, which must stay in place while they
// can be called.
void registerLastReadingsScripts(StandIn& service)
{
    const SampleData& data = service.sampleData();
    service.answer(u"/actcode/apps/getLastSent.php"_s,
                   [&data](const JournalEntry& request) { return lastSent(data, request); });
    service.answer(u"/actcode/apps/getVoltsChanges.php"_s, [&data](const JournalEntry& request) {
        if (!signedInUser(data, request, u"username"_s, u"password"_s))
            return deniedReply();
        const QString probe = request.value(u"probeno"_s);
        return Reply{200, (u"Batteries of "_s + probe + u" were replaced on 2025/03/01 and 2024/02/11."_s).toUtf8(),
                     "text/html; charset=UTF-8"};
    });
    // This script and the download read the credentials from "us" and "pw", the two above from
    // "username" and "password".
    service.answer(u"/actcode/apps/sendreadings.php"_s, [&data](const JournalEntry& request) {
        if (!signedInUser(data, request, u"us"_s, u"pw"_s))
            return deniedReply();
        // Blanks around the number are dropped before it is compared.
        if (request.value(u"n"_s).trimmed() == lastsent::kNoReadings)
            return Reply{200, "No readings found for that number since that date.", "text/html; charset=UTF-8"};
        return Reply{200, "FoundReadings", "text/html; charset=UTF-8"};
    });
    service.answer(u"/actcode/apps/downloadprobe.php"_s, [&data](const JournalEntry& request) {
        if (!signedInUser(data, request, u"us"_s, u"pw"_s))
            return deniedReply();
        const Field* field =
            data.field(request.value(u"groepnaam"_s), request.value(u"plaasnaam"_s), request.value(u"land"_s));
        // An unknown field gets an empty file with status 200, without even the header line.
        if (!field)
            return Reply{200, {}, "text/csv"};
        // Latin-1 degrees in the header: the file must reach the disk byte for byte.
        QByteArray csv = "Probe;Date;D1;D2;D3;Temp \xB0"
                         "C\r\n";
        // Seeded by the field's name, so the same field downloads the same values each time. The
        // header literal above is split after \xB0 because the compiler would read the C as
        // another hex digit.
        SplitMix64 random(hashName(field->land.toUtf8(), data.seed));
        // One row per hour from 00:00 to 23:00 of a fixed day. value(0) gives an empty name for a
        // field without probes, where at(0) would be out of range.
        for (int i = 0; i < 24; ++i)
            csv += field->probes.value(0).toUtf8() + ";2025/01/01 " + QByteArray::number(i).rightJustified(2, '0') +
                   ":00;" + QByteArray::number(random.between(150, 400) / 10.0) + ";" +
                   QByteArray::number(random.between(150, 400) / 10.0) + ";" +
                   QByteArray::number(random.between(150, 400) / 10.0) + ";" +
                   QByteArray::number(random.between(120, 260) / 10.0) + "\r\n";
        return Reply{200, csv, "text/csv"};
    });
    // This page and the two below differ only in their title; each shows the parameters it was
    // opened with.
    service.answer(u"/actcode/apps/probechart.php"_s,
                   [](const JournalEntry& request) { return echoPage(request, "Raw readings charts"); });
    service.answer(u"/actcode/apps/checktelvanes.php"_s,
                   [](const JournalEntry& request) { return echoPage(request, "Check Telvanes"); });
    service.answer(u"/irri.php"_s, [](const JournalEntry& request) { return echoPage(request, "Unit"); });
}

} // namespace ovira::standin
