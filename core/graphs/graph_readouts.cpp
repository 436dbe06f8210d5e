/*
 * Builds the in-memory rows behind the chart cursor, finds the row for a cursor time and words it
 * as label text. Rows come either from the memory tables through `read` or straight from a parsed
 * reply through `fromReply`; both fill the same vectors. The lookups are binary searches, so every
 * vector they use must stay sorted by time. Times are numbers of days, compared to the second.
 * `handOn` ends a set's use by passing four of its vectors to per-type spare stores, from which a
 * later `fromReply` takes its room.
 */
#include "core/graphs/graph_readouts.h"

#include "core/util/spare_storage.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/graphs/graph_reply.h"
#include "core/store/memory_db.h"

#include <algorithm>
#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

double value(const sql::Statement& row, int column)
{
    // A column that yields no number reads as 0, so the read-outs cannot tell a missing value from
    // a stored 0.
    return row.real(column).value_or(0);
}

// Rows are compared on their stamps to the second, as the stored texts are.
double toSecond(double time)
{
    return std::round(time * 86400.0) / 86400.0;
}

// Needs rows sorted by time. The result points into the vector, so it lasts only until that vector
// is changed or handed on; past the last row it is null.
template <typename Row> const Row* firstAtOrAfter(const std::vector<Row>& rows, double time)
{
    // The half second absorbs the rounding error of day fractions, so a row on the same second is
    // found even if its double lies a hair lower. A cursor 0.3 s past a row rounds back and still
    // finds it; one 0.6 s past moves on to the next row.
    const double at = toSecond(time) - 0.5 / 86400.0;
    const auto it = std::lower_bound(rows.begin(), rows.end(), at, [](const Row& r, double t) { return r.time < t; });
    return it == rows.end() ? nullptr : &*it;
}

template <typename Row> void byTime(std::vector<Row>& rows)
{
    // Stable, so rows with equal times keep the order in which they were read.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.time < b.time; });
}

} // namespace

RowStamp::RowStamp(std::string_view utf8)
{
    // Up to 23 bytes fit in the row, enough for a 19-character "2026/03/01 14:00:00". Unused bytes
    // stay zero, which the defaulted comparison relies on, since it compares the whole array.
    if (utf8.size() <= m_bytes.size()) {
        std::copy(utf8.begin(), utf8.end(), m_bytes.begin());
        m_size = static_cast<unsigned char>(utf8.size());
    } else {
        m_longer = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
}

// The temporary UTF-8 bytes live until the delegated constructor returns, and that one copies
// them, so no view outlasts them.
RowStamp::RowStamp(const QString& text) : RowStamp(std::string_view(text.toUtf8())) {}

QString RowStamp::text() const
{
    // `m_longer` is set only for a stamp that did not fit, so null means the text is in the row's
    // bytes.
    if (!m_longer.isNull())
        return m_longer;
    return QString::fromUtf8(m_bytes.data(), m_size);
}

GraphReadouts GraphReadouts::read(MemoryDatabase& db, const QString& groepnaam, const QString& plaasnaam,
                                  const QString& land, const QString& firstProbe)
{
    GraphReadouts out;
    const std::initializer_list<sql::Value> field{groepnaam, plaasnaam, land};
    // In each of these queries a row whose stamp does not parse is dropped, as it would have no
    // place in the time order.
    db.select(u"select DatumTyd, TekortBo, TekortOnder, TekortBoSim, TekortOnderSim, Reen, roots "
              "from tblProbeLesingsBoGrond where Groepnaam = ? and Plaasnaam = ? and Land = ? order by DatumTyd"_s,
              field, [&out](const sql::Statement& row) {
                  if (const auto t = parseDateTime(row.utf8(0)))
                      out.soil.push_back({*t, row.utf8(0), value(row, 1), value(row, 2), value(row, 3), value(row, 4),
                                          value(row, 5), value(row, 6)});
              });
    db.select(u"select DatumTyd, Gewasfaktor, GebruikDag from tblGewasfaktore "
              "where Groepnaam = ? and Plaasnaam = ? and Land = ? order by DatumTyd"_s,
              field, [&out](const sql::Statement& row) {
                  if (const auto t = parseDateTime(row.utf8(0)))
                      out.crop.push_back({*t, value(row, 1), value(row, 2)});
              });
    db.select(u"select DatumTyd, ActualETo, FCETo from tblETo "
              "where Groepnaam = ? and Plaasnaam = ? and Land = ? order by DatumTyd"_s,
              field, [&out](const sql::Statement& row) {
                  if (const auto t = parseDateTime(row.utf8(0)))
                      out.eto.push_back({*t, value(row, 1), value(row, 2)});
              });
    db.select(u"select ts, dnp from tblDNP where Groepnaam = ? and Plaasnaam = ? and Land = ?"_s, field,
              [&out](const sql::Statement& row) {
                  if (const auto t = parseDateTime(row.utf8(0)))
                      out.stages.push_back({*t, row.text(1)});
              });
    // The tblDNP query has no "order by", so its rows are sorted here before `stageOn` searches
    // them.
    byTime(out.stages);
    const QString probe = firstProbe.trimmed();
    if (!probe.isEmpty()) {
        db.select(u"select DatumTyd, D1, D2, D3, D4, D5, D6, P1, P2, P3, P4, P5, P6, T1, T2, T3, T4, T5, T6 "
                  "from tblProbeLesingsDiepte where Groepnaam = ? and Plaasnaam = ? and Land = ? and probeno = ? "
                  "order by DatumTyd"_s,
                  {groepnaam, plaasnaam, land, probe}, [&out](const sql::Statement& row) {
                      const auto t = parseDateTime(row.utf8(0));
                      if (!t)
                          return;
                      Depth d{*t, row.utf8(0), {}, {}, {}};
                      // After the stamp in column 0 come six D, six P and six T columns: for i = 2
                      // these are columns 3, 9 and 15, that is D3, P3 and T3.
                      for (int i = 0; i < 6; ++i) {
                          d.d[size_t(i)] = value(row, 1 + i);
                          d.p[size_t(i)] = value(row, 7 + i);
                          d.t[size_t(i)] = value(row, 13 + i);
                      }
                      out.depth.push_back(std::move(d));
                  });
    }
    return out;
}

namespace {

// Read-out rows of loads gone by, for the next load's: a season's rows are a few hundred fresh pages otherwise.
template <class Row> SpareContainers<std::vector<Row>>& spareRows()
{
    // One store per row type, living as long as the program, so storage passes from one
    // `GraphReadouts` to another.
    static SpareContainers<std::vector<Row>> spare;
    return spare;
}

template <class Row> void takeRoom(std::vector<Row>& rows, size_t count)
{
    // Taking a spare replaces the whole vector, so this must run before any row is added.
    if (rows.capacity() < count)
        rows = spareRows<Row>().take(count);
    reserveReady(rows, count);
}

} // namespace

void GraphReadouts::handOn()
{
    spareRows<Soil>().give(std::move(soil));
    spareRows<Crop>().give(std::move(crop));
    spareRows<Eto>().give(std::move(eto));
    spareRows<Depth>().give(std::move(depth));
    // The vectors were given away by move; clearing them makes sure they are empty and can be
    // filled again.
    soil.clear();
    crop.clear();
    eto.clear();
    depth.clear();
    stages.clear();
}

GraphReadouts GraphReadouts::fromReply(const GrafiekeReply& reply)
{
    // The reader hands every row over in time order.
    GraphReadouts out;
    using K = GrafiekeRecord::Key;
    // Not every record makes a soil or a crop row, so the record count is an upper bound for both.
    takeRoom(out.soil, reply.records.size());
    takeRoom(out.crop, reply.records.size());
    takeRoom(out.eto, reply.eto.size());
    out.stages.reserve(reply.cropStages.size());
    for (const GrafiekeRecord& r : reply.records) {
        const auto& v = r.values;
        // The two tests are independent: one record may make both rows, one or neither. A crop row
        // can hold two zeros, since `makesCropRow` also accepts a record with only US or UR set.
        if (r.makesSoilRow())
            out.soil.push_back(
                {r.ts.days, r.ts.text, v[K::TB], v[K::TO], v[K::TBSim], v[K::TOSim], v[K::Reen], v[K::roots]});
        if (r.makesCropRow())
            out.crop.push_back({r.ts.days, v[K::GF], v[K::U]});
    }
    for (const EtoRow& e : reply.eto)
        out.eto.push_back({e.ts.days, e.actual, e.forecast});
    for (const StampedText& stage : reply.cropStages)
        out.stages.push_back({stage.ts.days, stage.text});
    // As in `read`, a blank probe name leaves the depth rows empty.
    if (!reply.currentProbe.trimmed().isEmpty()) {
        takeRoom(out.depth, reply.firstProbeRows.size());
        for (const DepthReading& row : reply.firstProbeRows) {
            Depth d{row.ts.days, row.ts.text, {}, {}, {}};
            // The 18 values lie in the order of the reply's probe keys, D1 to D6, P1 to P6, T1 to
            // T6, hence the steps of six.
            for (size_t i = 0; i < 6; ++i) {
                d.d[i] = row.values[i];
                d.p[i] = row.values[6 + i];
                d.t[i] = row.values[12 + i];
            }
            out.depth.push_back(std::move(d));
        }
    }
    return out;
}

const GraphReadouts::Soil* GraphReadouts::soilAt(double time) const
{
    return firstAtOrAfter(soil, time);
}

const GraphReadouts::Crop* GraphReadouts::cropAt(double time) const
{
    return firstAtOrAfter(crop, time);
}

const GraphReadouts::Eto* GraphReadouts::etoAt(double time) const
{
    return firstAtOrAfter(eto, time);
}

const GraphReadouts::Depth* GraphReadouts::depthAt(double time) const
{
    return firstAtOrAfter(depth, time);
}

std::optional<QString> GraphReadouts::stageOn(double time) const
{
    // Rounding comes before the floor so that a time a hair below midnight counts as the new day:
    // 100.9999999 becomes 101, not 100. Between two stage rows the later one's stage is given, and
    // after the last there is none.
    const Stage* stage = firstAtOrAfter(stages, std::floor(toSecond(time)));
    return stage ? std::optional(stage->dnp) : std::nullopt;
}

QString oneDecimal(double value)
{
    return formatNumber(roundHalfEven(value, 1));
}

SoilReadout soilReadout(const GraphReadouts::Soil& row, bool simulated, double skedDiepte, double maksDiepte,
                        const QString& lengthUnit)
{
    SoilReadout r;
    const QString at = u"mm @ "_s + row.stamp.text();
    r.top = oneDecimal(simulated ? row.tbSim : row.tb) + at;
    r.bottom = oneDecimal(simulated ? row.toSim : row.to) + at;
    // One depth ends the top layer and starts the bottom one, so the captions meet: roots 40 and
    // maximum 80 with unit "cm" give "0 - 40cm" and "40 - 80cm". No space is put before the unit.
    const QString layer = formatNumber(simulated ? skedDiepte : row.roots);
    r.topLayer = u"0 - "_s + layer + lengthUnit;
    r.bottomLayer = layer + u" - "_s + formatNumber(maksDiepte) + lengthUnit;
    r.rain = oneDecimal(row.reen) + at;
    return r;
}

QString cropReadout(const GraphReadouts::Crop& row)
{
    // Crop rows carry no stamp text, so the date is formatted from the time; the numbers are not
    // rounded to one decimal here.
    return u"Set: "_s + formatNumber(row.gewasfaktor) + u" ETc: "_s + formatNumber(row.gebruikDag) + u" @ "_s +
           formatDate(row.time);
}

QString etoReadout(const GraphReadouts::Eto& row, double cursor, double today)
{
    const QString tail = u"Forecast: "_s + formatNumber(row.forecast) + u" @ "_s + formatDate(row.time);
    // The reply reader stores -1 for a missing or unreadable actual, so the test is for above 0
    // and not merely for other than 0. The cursor's time decides what is past, not the row's.
    if (row.actual > 0 && cursor < today)
        return u"Actual: "_s + formatNumber(row.actual) + u" "_s + tail;
    return tail;
}

std::array<QString, 6> depthReadout(const GraphReadouts::Depth& row)
{
    std::array<QString, 6> labels;
    const QString stamp = row.stamp.text();
    // A probe that reports no percentages gives 0 in its first.
    const bool percentages = row.p[0] != 0;
    // The form is chosen once per row, so all six labels read alike.
    for (size_t n = 0; n < 6; ++n) {
        if (percentages)
            labels[n] = oneDecimal(row.d[n]) + u"mm "_s + formatNumber(row.p[n]) + u"% @ "_s + formatNumber(row.t[n]) +
                        u"\u00B0C @ "_s + stamp;
        else
            labels[n] = oneDecimal(row.d[n]) + u"mm @ "_s + stamp;
    }
    return labels;
}

} // namespace ovira
