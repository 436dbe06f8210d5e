#include "core/dashboards/probe_status.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/util/csv_writer.h"
#include "core/util/text.h"

#include <QHash>

namespace ovira {

using namespace Qt::StringLiterals;

const QString kProbeStatusCsvHeader =
    u"Groepnaam,Plaasnaam,Landnaam,Probe,Telvane,Laaste Lesing,Laas gestuur,Netwerk,Selnommer,FW,Airtime,IMEI,Volts,"
    u"Volts moet wees,Sein,Reen,Status,Latitude,Longitude"_s;

namespace {

constexpr double kOneDay = 1.0; // 1440 minutes as a day count

bool isLate(const QString& time, double nowDays)
{
    const std::optional<double> when = parseDateTime(QStringView(time));
    return when && nowDays - *when > kOneDay;
}

bool isLow(const QString& volts, const QString& threshold)
{
    QString bare = volts;
    const qsizetype v = bare.indexOf(u'v', 0, Qt::CaseInsensitive);
    if (v >= 0)
        bare.remove(v, 1);
    const std::optional<double> value = parseNumber(QStringView(bare));
    const std::optional<double> least = parseNumber(QStringView(threshold));
    return value && least && *value <= *least;
}

} // namespace

ProbeActivity probeActivity(const QString& status)
{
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
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = SplitComma(lines[i]);
        if (f.size() <= 15)
            continue;
        ProbeStatusRow row;
        row.groep = f[0];
        row.plaas = f[1];
        row.land = f[2];
        row.probe = f[3];
        row.telvane = f[4];
        row.lastReading = f[5];
        row.lastSent = f[6];
        row.network = f[7];
        row.cellNumber = f[8];
        row.firmware = f[9];
        row.airtime = f[10];
        row.volts = f[12];
        row.signal = f[14];
        row.status = f.value(16);
        row.activity = probeActivity(row.status);
        row.networkKind = probeNetwork(row.network);
        row.lastReadingLate = isLate(row.lastReading, nowDays);
        row.lastSentLate = isLate(row.lastSent, nowDays);
        row.voltsLow = isLow(row.volts, f[13]);
        const QString key = row.farmKey().toLower();
        auto found = farms.constFind(key);
        if (found == farms.constEnd())
            found = farms.insert(key, int(farms.size()));
        row.farm = *found;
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
        csv.endRow();
    }
    return csv.bytes();
}

bool looksLikeKml(const QByteArray& body)
{
    QByteArrayView text(body);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    text = text.trimmed();
    return text.startsWith('<') && text.first(std::min<qsizetype>(text.size(), 1024)).toByteArray().contains("<kml");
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
