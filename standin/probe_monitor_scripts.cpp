/*
 * Answers the probe monitor's script with lists made afresh for each request from the sample farms
 * and the current time. After sign-in a request goes either to the neglected fields or to the
 * probe list. The probe list is chosen by the consultant filter, then extended, narrowed and
 * sorted in that order, and last written as comma-separated text or as KML. A line's values follow
 * from its running number, so apart from the times the same request gives the same list.
 */
#include "standin/probe_monitor_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/standin.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// One line of the list. Other functions reach into the fields by index: 3 the probe, 5 and 6 the
// reading and sent times, 7 the network, 12 the volts, 16 the status, 17 and 18 latitude and
// longitude. The age in hours stands beside the text of field 6 so that filtering need not parse a
// date; code that replaces one must replace the other.
struct ProbeLine {
    QStringList fields; // 19, or fewer for a short line
    qint64 sentHoursAgo = 0;
    QString sortVolts;
};

QString hoursAgo(const QDateTime& now, qint64 hours)
{
    return now.addSecs(-hours * 3600).toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

// Each value is a remainder of n with its own cycle, which mixes the cases without a random
// source. For n = 12 the reading and the sending are both 12 hours old, the volts are "3.4"
// without the "v", the unit is "T4012", the network "Cellc" and the status "active
// (weatherstation)".
ProbeLine probeLine(const QDateTime& now, const QString& groep, const QString& plaas, const QString& land,
                    const QString& probe, int n)
{
    static const QString networks[] = {u"Vodacom"_s, u"vodacom"_s, u"Cellc"_s, u"MTN"_s, u"Telkom"_s};
    static const QString statuses[] = {u"active"_s, u"active"_s, u"active (weatherstation)"_s, u"active"_s,
                                       u"not active"_s};
    const qint64 readingAge = n % 37;
    // Sending is 0 to 2 hours older than the reading, which itself runs from 0 to 36 hours, so
    // ordinary lines fall on both sides of the 24-hour limit. For n = 25 the ages are 25 and 26.
    const qint64 sentAge = readingAge + n % 3;
    const QString volts = u"3."_s + QString::number(4 + n % 6) + (n % 4 == 0 ? u""_s : u"v"_s);
    ProbeLine line;
    line.sentHoursAgo = sentAge;
    line.sortVolts = volts;
    // The order is the reply's format and the indexes used elsewhere depend on it. The number
    // after "08" is 20000000 plus a remainder below 10000000, so it keeps eight digits; the
    // coordinates likewise keep four decimals.
    line.fields = {groep,
                   plaas,
                   land,
                   probe,
                   n % 7 == 3 ? QString() : u"T"_s + QString::number(4000 + n),
                   hoursAgo(now, readingAge),
                   hoursAgo(now, sentAge),
                   networks[n % 5],
                   u"08"_s + QString::number(20000000 + n * 7919 % 10000000),
                   QString::number(10 + n % 4),
                   u"R "_s + QString::number(5 + n % 90) + u".50"_s,
                   u"35"_s + QString::number(100000000000LL + n),
                   volts,
                   u"3.6"_s,
                   QString::number(8 + n % 23),
                   QString::number(n % 3),
                   statuses[n % 5],
                   u"-33."_s + QString::number(9000 + n % 999),
                   u"18."_s + QString::number(4000 + n % 999)};
    return line;
}

// The first lines of the user's own list: one case of each thing the list must show.
QList<ProbeLine> oddLines(const QDateTime& now, const Farm& farm)
{
    const QString g = farm.groepnaam;
    const QString p = farm.plaasnaam;
    QList<ProbeLine> lines;
    // Each odd case starts as an ordinary line and then has the fields that matter overwritten.
    // The farm needs at least one field for first().
    ProbeLine due = probeLine(now, g, p, farm.fields.first().land, u"P90001"_s, 1);
    due.fields[5] = hoursAgo(now, 23);
    due.fields[6] = hoursAgo(now, 25);
    // Must follow the new text in field 6: "onlybehind" tests this number, and 25 hours keeps the
    // line in that list.
    due.sentHoursAgo = 25;
    due.fields[7] = u"Vodacom"_s;
    due.fields[12] = u"3.6v"_s;
    due.fields[16] = u"active"_s;
    lines << due;
    ProbeLine station = probeLine(now, g, p, farm.fields.first().land, u"P90002"_s, 2);
    station.fields[4].clear();
    station.fields[5] = hoursAgo(now, 25);
    station.fields[6] = hoursAgo(now, 25);
    station.sentHoursAgo = 25;
    station.fields[7] = u"vodacom"_s;
    station.fields[12] = u"3.7v"_s;
    station.fields[16] = u"active (weatherstation)"_s;
    lines << station;
    // value(1) gives an empty field name instead of failing when the farm has a single field. The
    // unit was sent 3 hours ago, so under "onlybehind" it stays for its status alone.
    ProbeLine offline = probeLine(now, g, p, farm.fields.value(1).land, u"P90003"_s, 3);
    offline.fields[7] = u"Unitel"_s;
    offline.fields[16] = u"offline"_s;
    lines << offline;
    int n = 4;
    // Spreadsheet programs read a cell beginning with one of these characters as a formula, so
    // these names are hard cases for an export. They get the probes P90004 to P90007.
    for (const QString& name : {u"=Block A"_s, u"+Block B"_s, u"@Block C"_s, u"-Block D"_s}) {
        lines << probeLine(now, g, p, name, u"P9000"_s + QString::number(n), n);
        ++n;
    }
    // With four fields, this line obliges code that reads a higher index to check the size or use
    // value().
    lines << ProbeLine{{g, p, u"Short"_s, u"P90009"_s}, 0, {}};
    return lines;
}

QList<ProbeLine> probeLines(const SampleData& data, const User& user, const JournalEntry& request)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString filter = request.value(u"filter"_s);
    QList<ProbeLine> lines;
    if (filter == kIdleConsultant)
        return lines;
    const QList<const Farm*> farms = data.farmsOf(user.ownFarms + user.otherFarms);
    // The code below takes remainders by the number of farms and calls first(), so an empty list
    // has to stop here.
    if (farms.isEmpty())
        return lines;
    int n = 0;
    if (filter == kLargeConsultant) {
        for (int i = 0; i < kLargeConsultantProbes; ++i) {
            const Farm& farm = *farms[i % farms.size()];
            const Field& field = farm.fields[(i / farms.size()) % farm.fields.size()];
            lines << probeLine(now, farm.groepnaam, farm.plaasnaam, field.land, u"P"_s + QString::number(50000 + i),
                               i);
        }
        return lines;
    }
    if (filter.compare(user.name, Qt::CaseInsensitive) == 0 || filter == kAllConsultants)
        lines << oddLines(now, *farms.first());
    for (const Farm* farm : farms) {
        // The team is the client database of the user's first farm. A skipped farm does not
        // advance n, so a probe's readings can differ between filters.
        if (filter == kTeamConsultant && farm->groepnaam != farms.first()->groepnaam)
            continue;
        for (const Field& field : farm->fields)
            for (const QString& probe : field.probes)
                lines << probeLine(now, farm->groepnaam, farm->plaasnaam, field.land, probe, n++);
    }
    // Added before the narrowing and sorting, so the two extra probes go through both like the
    // rest.
    if (request.value(u"dfm"_s) == u"yes"_s) {
        const Farm& farm = *farms.first();
        for (int i = 1; i <= 2; ++i)
            lines << probeLine(now, farm.groepnaam, farm.plaasnaam, farm.fields.first().land,
                               u"DFM00"_s + QString::number(i), n++);
    }
    if (request.value(u"onlybehind"_s) == u"1"_s) {
        lines.removeIf([](const ProbeLine& line) {
            // Removes what is up to date and active; exactly 24 hours still counts as up to date.
            // startsWith also matches the weather stations but not "not active". The size test
            // protects the short line, which therefore stays.
            return line.fields.size() >= 17 && line.sentHoursAgo <= 24 && line.fields[16].startsWith(u"active"_s);
        });
    }
    const QString sort = request.value(u"sorteer"_s);
    // value() gives an empty text for a missing index. The sorts are stable, so lines with equal
    // keys keep their farm order.
    auto field = [](const ProbeLine& line, int i) { return line.fields.value(i); };
    if (sort == u"Probe No"_s)
        std::stable_sort(lines.begin(), lines.end(),
                         [&](const ProbeLine& a, const ProbeLine& b) { return field(a, 3) < field(b, 3); });
    else if (sort == u"Volts"_s)
        std::stable_sort(lines.begin(), lines.end(),
                         [](const ProbeLine& a, const ProbeLine& b) { return a.sortVolts < b.sortVolts; });
    else if (sort == u"Alphabetical"_s)
        std::stable_sort(lines.begin(), lines.end(), [&](const ProbeLine& a, const ProbeLine& b) {
            return std::tie(a.fields[0], a.fields[1], a.fields[2]) < std::tie(b.fields[0], b.fields[1], b.fields[2]);
        });
    return lines;
}

QByteArray consultantLine(const User& user, const QString& sentName)
{
    // The user's name goes back spelled as the request sent it. Commas separate the names, so none
    // may contain one.
    return QStringList{sentName.isEmpty() ? user.name : sentName, kAllConsultants, kTeamConsultant, kOddConsultant,
                       kLargeConsultant, kIdleConsultant}
        .join(u',')
        .toUtf8();
}

QByteArray neglectedReply(const SampleData& data, const User& user, const JournalEntry& request)
{
    if (request.value(u"filter"_s) == kIdleConsultant)
        return {};
    const QDate today = QDate::currentDate();
    const bool onlyOld = request.value(u"onlybehind"_s) == u"1"_s;
    QByteArray reply;
    int n = 0;
    for (const Farm* farm : data.farmsOf(user.ownFarms + user.otherFarms)) {
        for (const Field& field : farm->fields) {
            // Steps through 0 to 89 days by elevens: 0, 11, 22, 33 and so on, with the tenth field
            // back at 9.
            const int daysAgo = (n * 11) % 90;
            // Counted before the skip, so a field keeps the same date and the same "viewed by"
            // whether or not old ones alone are asked for.
            ++n;
            if (onlyOld && daysAgo <= 30)
                continue;
            QString line = farm->groepnaam + u',' + farm->plaasnaam + u',' + field.land + u',' +
                           today.addDays(-daysAgo).toString(u"yyyy/MM/dd"_s) + u" 09:30"_s;
            if (n % 5 == 0)
                line += u",viewed by "_s + user.name;
            reply += line.toUtf8() + '\n';
        }
        // Written once per farm even when all its fields were skipped, so a reader meets a line
        // without a time in either list.
        reply += (farm->groepnaam + u',' + farm->plaasnaam + u",no time\n"_s).toUtf8();
    }
    return reply;
}

QByteArray kmlReply(const QList<ProbeLine>& lines)
{
    QByteArray kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
                     "<Document><name>Probes</name>\n";
    for (const ProbeLine& line : lines) {
        // A short line has no coordinates at 17 and 18.
        if (line.fields.size() < 19)
            continue;
        // KML puts longitude before latitude, hence field 18 ahead of field 17.
        kml += "<Placemark><name>" + line.fields[3].toHtmlEscaped().toUtf8() + "</name><Point><coordinates>" +
               line.fields[18].toUtf8() + ',' + line.fields[17].toUtf8() + "</coordinates></Point></Placemark>\n";
    }
    kml += "</Document>\n</kml>\n";
    return kml;
}

} // namespace

void registerProbeMonitorScripts(StandIn& service)
{
    service.answer(u"/actcode/apps/getstatus.php"_s, [&service](const JournalEntry& request) {
        const SampleData& data = service.sampleData();
        const User* user = signedInUser(data, request);
        if (!user)
            return deniedReply();
        // Tested before "format", so a request for the neglected fields gets plain lines even if
        // it also asks for KML.
        if (request.value(u"lastviewed"_s) == u"yes"_s)
            return Reply{200, neglectedReply(data, *user, request)};
        const QList<ProbeLine> lines = probeLines(data, *user, request);
        if (request.value(u"format"_s) == u"kml"_s)
            return Reply{200, kmlReply(lines), "application/vnd.google-earth.kml+xml"};
        // The consultants' line belongs to the text form alone. It is sent even when the list is
        // empty, so a reader can always fill its choice of names.
        QByteArray reply = consultantLine(*user, request.value(u"username"_s)) + '\n';
        for (const ProbeLine& line : lines)
            reply += line.fields.join(u',').toUtf8() + '\n';
        return Reply{200, reply};
    });
}

} // namespace ovira::standin
