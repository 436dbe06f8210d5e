/*
 * Answers the requests that delete, reload, list and edit probe readings and remove spikes. Each
 * handler signs the user in, finds the farm through visibleFarm, checks the field or probe and
 * then replies with a short text. Nothing is stored: edits and deletes are only validated, and the
 * readings are generated afresh by rawReadingsOfDay. Counts and readings derive from the probe
 * number and the data's seed, so the same request gives matching values each time.
 */
#include "standin/reading_repair_scripts.h"

#include "standin/random.h"
#include "standin/sample_data.h"
#include "standin/graph_scripts.h"
#include "standin/standin.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// The only field names an "edit" accepts. There are fourteen, as many as the values after the time
// in a row of rawReadingsOfDay.
const QStringList kCellKeys{u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"m5"_s, u"m6"_s, u"t1"_s,   u"t2"_s,
                            u"t3"_s, u"t4"_s, u"t5"_s, u"t6"_s, u"tips"_s, u"tips2"_s};

Reply plain(QByteArray text)
{
    return Reply{200, std::move(text), "text/html; charset=UTF-8"};
}

// The farm the request names, when the user sees it.
const Farm* visibleFarm(const SampleData& data, const User* user, const JournalEntry& r)
{
    // Takes a failed sign-in as null, so callers need to test only the farm: a farm that is not
    // null means the user is not null either.
    if (!user)
        return nullptr;
    for (const Farm* farm : data.farmsOf(user->ownFarms + user->otherFarms))
        if (farm->groepnaam == r.value(u"groepnaam"_s) && farm->plaasnaam == r.value(u"plaasnaam"_s))
            return farm;
    return nullptr;
}

bool farmHasProbe(const Farm& farm, const QString& probe)
{
    for (const Field& f : farm.fields)
        if (!probe.isEmpty() && f.probes.contains(probe))
            return true;
    return false;
}

bool readsAsMinute(const QString& text)
{
    // The whole text must fit the pattern: "2026/03/09 14:30" passes, the same with seconds does
    // not.
    return QDateTime::fromString(text, u"yyyy/MM/dd HH:mm"_s).isValid();
}

Reply deleteReadings(const SampleData& data, const JournalEntry& r)
{
    const User* user = signedInUser(data, r, u"us"_s, u"pw"_s);
    const Farm* farm = visibleFarm(data, user, r);
    if (!farm || !user->rights.editData || !data.field(farm->groepnaam, farm->plaasnaam, r.value(u"land"_s)))
        return plain("Denied");
    const QString end = r.value(u"deinde"_s);
    if (!readsAsMinute(end))
        return plain("Problem");
    // The start is optional; without it only the end is checked. A start equal to the end is
    // accepted.
    if (r.hasField(u"dbegin"_s)) {
        const QString begin = r.value(u"dbegin"_s);
        // The fixed-width form sorts as text.
        if (!readsAsMinute(begin) || begin > end)
            return plain("Problem");
    }
    return plain("sukses");
}

Reply fixReadings(const SampleData& data, const JournalEntry& r)
{
    const User* user = signedInUser(data, r, u"username"_s, u"password"_s);
    const Farm* farm = visibleFarm(data, user, r);
    if (!farm)
        return plain("Denied");
    // Must come before the probe check, because this reload names a field through "land" and not a
    // probe. A bad date gives "Denied" here, not "Problem".
    if (r.value(u"reload"_s) == u"1"_s && r.hasField(u"startat"_s)) {
        const bool known = data.field(farm->groepnaam, farm->plaasnaam, r.value(u"land"_s));
        return plain(known && QDate::fromString(r.value(u"startat"_s), u"yyyy/MM/dd"_s).isValid() ? "sukses"
                                                                                                 : "Denied");
    }
    const QString probe = r.value(u"pr"_s);
    if (!farmHasProbe(*farm, probe))
        return plain("Denied");
    if (r.value(u"list"_s) == u"1"_s)
        return plain(rawReadingsOfDay(data, probe, QDate::fromString(r.value(u"dte"_s), u"yyyy/MM/dd"_s)));
    if (r.value(u"edit"_s) == u"1"_s) {
        bool number = false;
        r.value(u"val"_s).toDouble(&number);
        return plain(kCellKeys.contains(r.value(u"field"_s)) && number ? "sukses" : "Problem");
    }
    if (r.value(u"reload"_s) == u"1"_s) {
        // Hashing the probe number gives a steady count between 20000 and 59999 for each probe.
        const int count = int(hashName(probe.toUtf8(), data.seed) % 40000) + 20000;
        return plain("Reloaded " + QByteArray::number(count) + " readings for " + probe.toUtf8() + ".");
    }
    return plain("Problem");
}

Reply detectSpikes(const SampleData& data, const JournalEntry& r)
{
    const User* user = signedInUser(data, r, u"us"_s, u"pw"_s);
    const Farm* farm = visibleFarm(data, user, r);
    const QString probe = r.value(u"probeno"_s);
    if (!farm || !user->rights.editData || !farmHasProbe(*farm, probe))
        return plain("Denied");
    // Between 1 and 9, and the same for a probe however often it is asked.
    const int spikes = int(hashName(probe.toUtf8(), data.seed) % 9) + 1;
    return plain(QByteArray::number(spikes) + " spikes removed from probe " + probe.toUtf8());
}

} // namespace

QByteArray rawReadingsOfDay(const SampleData& data, const QString& probe, QDate day)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    // Covers today and the 365 days before it; an unreadable date, a future day or an older one
    // gives an empty body.
    if (!day.isValid() || day > today || day < today.addDays(-365))
        return {};
    // Seeded by probe and day, so a repeated request draws the same values. Adding or moving a
    // draw below changes the values that follow it.
    SplitMix64 rng(hashName((probe + u'|' + day.toString(Qt::ISODate)).toUtf8(), data.seed));
    double moisture[6], temperature[6];
    for (int d = 0; d < 6; ++d) {
        moisture[d] = rng.uniform(14, 34) + d;
        temperature[d] = rng.uniform(14, 22) - d * 0.6;
    }
    QByteArray out;
    for (int minute = 0; minute < 24 * 60; minute += 10) {
        const QDateTime at(day, QTime(minute / 60, minute % 60));
        // Today stops at the present minute. Rows draw their values in time order, so those
        // already shown stay the same as the day goes on.
        if (at > now)
            break;
        QStringList fields{at.toString(u"yyyy/MM/dd HH:mm:ss"_s)};
        // A slow drying through the day, a daily swing of the shallow temperatures, the odd tip of the gauges.
        const double swing = std::sin((minute / 60.0 - 9) / 24.0 * 2 * M_PI);
        // Over a full day the first depth loses 1.2 and the sixth 0.45, with a little noise on
        // top.
        for (int d = 0; d < 6; ++d)
            fields << QString::number(moisture[d] - minute / 1440.0 * (1.2 - d * 0.15) + rng.bell() * 0.05, 'f', 2);
        // The swing peaks at 15:00 and is lowest at 03:00. It adds up to 6 degrees at the first
        // depth and 1 degree at the sixth.
        for (int d = 0; d < 6; ++d)
            fields << QString::number(temperature[d] + swing * 6.0 / (d + 1), 'f', 1);
        // About one row in fifty has 1 to 4 tips on the first gauge; the second stays at 0.
        fields << QString::number(rng.chance(0.02) ? rng.between(1, 4) : 0) << QString::number(0);
        out += fields.join(u',').toUtf8() + '\n';
    }
    return out;
}

void registerReadingRepairScripts(StandIn& service)
{
    // The handlers keep this reference, so the service's sample data must outlive them.
    const SampleData& data = service.sampleData();
    service.answer(u"/actcode/apps/deleteLesings.php"_s,
                   [&data](const JournalEntry& r) { return deleteReadings(data, r); });
    service.answer(u"/actcode/apps/fixreadings.php"_s, [&data](const JournalEntry& r) { return fixReadings(data, r); });
    service.answer(u"/actcode/crons/detectSpikes.php"_s,
                   [&data](const JournalEntry& r) { return detectSpikes(data, r); });
}

} // namespace ovira::standin
