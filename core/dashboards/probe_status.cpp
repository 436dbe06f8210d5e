/*
 * Turns the probe service's comma-separated text into rows for the status list, into a CSV file,
 * and into the short neglected-fields list. parseProbeStatus copies the shown fields by position
 * and then derives what the list needs beyond the texts, using small helpers that take unreadable
 * text as no warning. probeStatusCsv does not build on those rows but splits the raw reply again,
 * so columns the list leaves out still reach the file. Nothing is kept between calls, and the
 * caller supplies the clock.
 */
#include "core/dashboards/probe_status.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/util/csv_writer.h"
#include "core/util/text.h"

#include <QHash>

#include <array>

namespace ovira {

using namespace Qt::StringLiterals;

// The order matches the positions parseProbeStatus reads: counted from 0, Volts is 12, its
// threshold 13 and Status 16. No name may hold a comma, because probeStatusCsv splits this text at
// each one.
const QString kProbeStatusCsvHeader =
    u"Groepnaam,Plaasnaam,Landnaam,Probe,Telvane,Laaste Lesing,Laas gestuur,Netwerk,Selnommer,FW,Airtime,IMEI,Volts,"
    u"Volts moet wees,Sein,Reen,Status,Latitude,Longitude"_s;

namespace {

constexpr double kOneDay = 1.0; // 1440 minutes as a day count

// Blanks and control characters off both ends, as SplitComma trims.
QStringView trimmedView(QStringView piece)
{
    while (!piece.isEmpty() && piece.front().unicode() <= ' ')
        piece = piece.sliced(1);
    while (!piece.isEmpty() && piece.back().unicode() <= ' ')
        piece.chop(1);
    return piece;
}

bool isLate(QStringView time, double nowDays)
{
    // A time that cannot be read is not late, and neither is a gap of exactly 1.0 day; 1.01 is.
    const std::optional<double> when = parseDateTime(time);
    return when && nowDays - *when > kOneDay;
}

bool isLow(QStringView volts, QStringView threshold)
{
    // The first "v" or "V" goes, wherever it stands.
    const qsizetype v = volts.indexOf(u'v', 0, Qt::CaseInsensitive);
    std::optional<double> value;
    if (v < 0) {
        value = parseNumber(volts);
    } else {
        // "3.4V" becomes "3.4". Only one letter goes, so a second one stays in the text handed to
        // parseNumber.
        QString bare = volts.toString();
        bare.remove(v, 1);
        value = parseNumber(QStringView(bare));
    }
    const std::optional<double> least = parseNumber(threshold);
    // Equal counts as low: 3.5 against a threshold of 3.5 gives true.
    return value && least && *value <= *least;
}

} // namespace

ProbeActivity probeActivity(const QString& status)
{
    // The whole text must match apart from letter case, and nothing is trimmed here; an empty
    // status ends as Inactive.
    if (status.compare(u"active"_s, Qt::CaseInsensitive) == 0)
        return ProbeActivity::Active;
    if (status.compare(u"active (weatherstation)"_s, Qt::CaseInsensitive) == 0)
        return ProbeActivity::WeatherStation;
    return ProbeActivity::Inactive;
}

ProbeNetwork probeNetwork(const QString& network)
{
    if (network.compare(u"Vodacom"_s, Qt::CaseInsensitive) == 0)
        return ProbeNetwork::Vodacom;
    if (network.compare(u"Cellc"_s, Qt::CaseInsensitive) == 0)
        return ProbeNetwork::Cellc;
    if (network.compare(u"MTN"_s, Qt::CaseInsensitive) == 0)
        return ProbeNetwork::Mtn;
    return ProbeNetwork::Other;
}

ProbeStatusReply parseProbeStatus(const QString& reply, double nowDays)
{
    ProbeStatusReply parsed;
    const QStringList lines = SplitLines(reply);
    if (lines.isEmpty())
        return parsed;
    parsed.hasLines = true;
    parsed.consultants = SplitComma(lines.first());
    parsed.rows.reserve(size_t(lines.size()));
    QHash<QString, int> farms;
    // Rows of one farm mostly follow each other: the farm is looked up only when it changes.
    QString lastGroep, lastPlaas;
    int lastFarm = -1;
    // The views point into `lines`, and the array is reused, so a slot past `count` may still hold
    // an earlier line's text. Index 16 is therefore read only after a check of `count`.
    std::array<QStringView, 19> f;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The same pieces SplitComma gives, as views: only the fields shown become strings.
        const QStringView line(lines[i]);
        qsizetype count = 0;
        qsizetype start = 0;
        // Pieces after the 19th are dropped. For "a,b," the loop stores a and b, then finds
        // `start` at the end of the line and stops with a count of 2; an empty piece in the middle
        // is stored.
        while (count < qsizetype(f.size())) {
            const qsizetype comma = line.indexOf(u',', start);
            const qsizetype end = comma < 0 ? line.size() : comma;
            if (comma < 0 && end == start && start > 0)
                break; // an empty last piece does not count
            f[size_t(count++)] = trimmedView(line.sliced(start, end - start));
            if (comma < 0)
                break;
            start = comma + 1;
        }
        // Past this point indexes 0 to 15 are filled. The status at 16 may be missing, which
        // leaves it empty and the row Inactive.
        if (count <= 15)
            continue;
        ProbeStatusRow row;
        row.groep = f[0].toString();
        row.plaas = f[1].toString();
        row.land = f[2].toString();
        row.probe = f[3].toString();
        row.telvane = f[4].toString();
        row.lastReading = f[5].toString();
        row.lastSent = f[6].toString();
        row.network = f[7].toString();
        row.cellNumber = f[8].toString();
        row.firmware = f[9].toString();
        row.airtime = f[10].toString();
        row.volts = f[12].toString();
        row.signal = f[14].toString();
        if (count > 16)
            row.status = f[16].toString();
        row.activity = probeActivity(row.status);
        row.networkKind = probeNetwork(row.network);
        row.lastReadingLate = isLate(f[5], nowDays);
        row.lastSentLate = isLate(f[6], nowDays);
        row.voltsLow = isLow(f[12], f[13]);
        if (lastFarm < 0 || row.groep.compare(lastGroep, Qt::CaseInsensitive) != 0 ||
            row.plaas.compare(lastPlaas, Qt::CaseInsensitive) != 0) {
            const QString key = row.farmKey().toLower();
            auto found = farms.constFind(key);
            // Numbers run 0, 1, 2 in order of first appearance, as the map's size before the
            // insert is the next free one. A farm that returns later in the reply finds its old
            // number.
            if (found == farms.constEnd())
                found = farms.insert(key, int(farms.size()));
            lastFarm = *found;
            lastGroep = row.groep;
            lastPlaas = row.plaas;
        }
        row.farm = lastFarm;
        parsed.rows.push_back(std::move(row));
    }
    return parsed;
}

std::optional<QByteArray> probeStatusCsv(const QString& reply)
{
    const QStringList lines = SplitLines(reply);
    if (lines.size() < 2)
        return std::nullopt;
    CsvWriter csv;
    for (const QString& name : kProbeStatusCsvHeader.split(u','))
        csv.addText(name);
    csv.endRow();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Every field of the line, also empty ones at its end, so each row keeps its columns.
        if (!lines[i].isEmpty()) {
            for (QStringView field : QStringView(lines[i]).split(u','))
                csv.addText(field.trimmed());
        }
        // Runs for an empty line too, which then gives a row without cells.
        csv.endRow();
    }
    return csv.bytes();
}

std::vector<NeglectedField> parseNeglectedFields(const QString& reply)
{
    std::vector<NeglectedField> fields;
    for (const QString& line : SplitLines(reply)) {
        const QStringList f = SplitComma(line);
        if (f.size() >= 4)
            fields.push_back({f[0], f[1], f[2], f[3]});
    }
    return fields;
}

} // namespace ovira
