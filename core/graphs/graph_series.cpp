/*
 * Turns soil, probe and event rows into the runs of points that the moisture charts draw. The rows
 * come from database queries or straight from a parsed reply; soil, depth, photo, comment and
 * field-capacity rows of both routes end in the same add functions, so a rule changed there holds
 * for both. Points are appended as the rows arrive, which is why the queries sort by time and the
 * reply has to be in time order. Soil and depth rows alone lower the earliest time; marks, crop
 * and ETo rows leave it as it is.
 */
#include "core/graphs/graph_series.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/graphs/chart_view_data.h"
#include "core/graphs/graph_reply.h"
#include "core/graphs/table_rows.h"
#include "core/store/memory_db.h"
#include "core/util/spare_storage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>

namespace ovira {

using namespace Qt::StringLiterals;

// One pool for the whole program, made at the first call; `reserve` takes its vectors from here.
SpareContainers<std::vector<double>>& sparePointStorage()
{
    static SpareContainers<std::vector<double>> spare;
    return spare;
}
using tablerows::readRows;
using tablerows::valueOf;

namespace {

// One soil row's values, in the order the soil query reads them.
struct SoilValues {
    // Both routes fill this by position and all the members are doubles, so a changed order here
    // compiles without complaint and puts values in the wrong series.
    double tb, to, tbSim, toSim, bb, bo, pvr, pvrOnder, reen, flow, stress, verwelp, stressOnder, verwelpOnder;
};

// Room for a point per row in every run a row may add to, so the runs of a large reply grow without copies.
void reserve(std::initializer_list<PointRun*> runs, size_t rows)
{
    // A pooled vector replaces storage only where that is empty and too small; a run that already
    // holds points keeps its own, as the exchange would lose them.
    for (PointRun* run : runs)
        for (std::vector<double>* storage : {&run->times, &run->values})
            if (storage->capacity() < rows && storage->empty())
                *storage = sparePointStorage().take(rows);
    for (PointRun* run : runs) {
        reserveReady(run->times, rows);
        reserveReady(run->values, rows);
    }
}

// Sorts one row into the runs of both layers. A value that fails its test adds no point at all, so
// the runs differ in length and each carries its own times.
void addSoilRow(MoistureChartData& out, double t, const SoilValues& v)
{
    // Lowers the time set by the caller, so that has to be given a starting value before the first
    // row.
    out.earliest = std::min(out.earliest, t);
    if (v.tb != 0)
        out.top.deficit.add(t, v.tb);
    if (v.to != 0)
        out.bottom.deficit.add(t, v.to);
    // The irrigation point stands on top of the room for rain: bb 10 with pvr 5 gives 15, while bb
    // 0 gives no point whatever pvr is.
    if (v.bb != 0)
        out.top.irrigation.add(t, v.bb + v.pvr);
    if (v.bo != 0)
        out.bottom.irrigation.add(t, v.bo + v.pvrOnder);
    // Zeros are kept here, so these two runs get a point from each soil row.
    out.top.roomForRain.add(t, v.pvr);
    out.bottom.roomForRain.add(t, v.pvrOnder);
    // A measured deficit hides a simulation that is all zero; without measurements the simulation is drawn as it is.
    if ((v.tb == 0 && v.to == 0) || v.tbSim != 0 || v.toSim != 0) {
        // The layers are judged together: with `to` 12 and the other three 0, neither layer gets a
        // simulated point; with all four 0, both get a point at 0.
        out.top.simulated.add(t, v.tbSim);
        out.bottom.simulated.add(t, v.toSim);
    }
    // From here on negative values are dropped as well as zeros, whereas a negative deficit above
    // still makes a point.
    if (v.reen > 0)
        out.rain.add(t, v.reen);
    // The label is pushed under the same test as the point, which keeps label n with point n.
    if (v.flow > 0) {
        out.flow.add(t, v.flow);
        out.flow.labels.push_back(u"Flow: "_s + formatNumber(v.flow));
    }
    if (v.stress > 0)
        out.top.stress.add(t, v.stress);
    if (v.verwelp > 0)
        out.top.wilting.add(t, v.verwelp);
    if (v.stressOnder > 0)
        out.bottom.stress.add(t, v.stressOnder);
    if (v.verwelpOnder > 0)
        out.bottom.wilting.add(t, v.verwelpOnder);
    // The base lines get a point from each soil row, so they span the same times as the rows.
    out.top.zero.add(t, 0);
    out.bottom.zero.add(t, 0);
}

// Depth charts `from` to before `to` of the lines being made, and the earliest row time seen for them.
struct DepthRange {
    // References to the caller's data: a range must not outlive the series and the time it was
    // made from.
    std::array<DepthSeries, 6>& depths;
    double& earliest;
    // Counted from 0 with the end left out: 2 to 4 means the charts of D3 and D4.
    size_t from = 0, to = 6;
};

// The depth lines of one reading of the first probe, of the second probe, and of the EC probe.
template <typename Values>
void addFirstReading(const DepthRange& out, const MoistureChartInputs& in, double t, const Values& d)
{
    // `d` gives the value for a depth index from 0. Zeros are plotted too, and the whc level is
    // repeated at each reading time to make a flat line, left out when the level is 0 or less.
    out.earliest = std::min(out.earliest, t);
    for (size_t i = out.from; i < out.to; ++i) {
        DepthSeries& depth = out.depths[i];
        depth.first.add(t, d(i));
        depth.zero.add(t, 0);
        if (in.whcLevels[i] > 0)
            depth.whc.add(t, in.whcLevels[i]);
    }
}

// Adds just the second probe's own line; the zero and whc lines come from the first probe's rows.
template <typename Values> void addSecondReading(const DepthRange& out, double t, const Values& d)
{
    out.earliest = std::min(out.earliest, t);
    for (size_t i = out.from; i < out.to; ++i)
        out.depths[i].second.add(t, d(i));
}

template <typename Values> void addEcReading(const DepthRange& out, double t, const Values& d)
{
    // EC rows can lie before the first probe reading, so they lower the earliest time too.
    out.earliest = std::min(out.earliest, t);
    // The sign is turned so that EC is plotted below the zero line: a stored 1.5 becomes -1.5.
    for (size_t i = out.from; i < out.to; ++i)
        out.depths[i].ec.add(t, -d(i));
}

// Column 0 of the query is the time that arrives as `t`; columns 1 to 14 follow the members of
// `SoilValues`, so the select list and that struct have to change together.
void readSoil(MemoryDatabase& db, const MoistureChartInputs& in, MoistureChartData& out)
{
    readRows(db,
             u"select DatumTyd, TekortBo, TekortOnder, TekortBoSim, TekortOnderSim, BesprBo, BesprOnder, "
             "PlekVirReen, PlekVirReenOnder, Reen, Flow, stress, verwelp, stressonder, verwelponder "
             "from tblProbeLesingsBoGrond where Groepnaam = ? and Plaasnaam = ? and Land = ? order by DatumTyd"_s,
             {in.groepnaam, in.plaasnaam, in.land}, [&out](double t, const sql::Statement& row) {
                 const auto v = [&row](int column) { return valueOf(row, column); };
                 addSoilRow(out, t,
                            {v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9), v(10), v(11), v(12), v(13), v(14)});
             });
}

// A photo whose colour is not six hexadecimal digits, such as "hide" or "null", is left out of
// this layer. The colour is pushed along with the point, so both lists stay in step.
void addPhoto(ColouredRun& run, double t, QStringView colour, QStringView height)
{
    if (const auto argb = photoColour(colour)) {
        run.add(t, numberOr(height, 0));
        run.colours.push_back(*argb);
    }
}

// The point sits at height 0 and the text goes into the label of the same index.
void addComment(MoistureChartData& out, double t, const QString& comment)
{
    out.comments.add(t, 0);
    out.comments.labels.push_back(comment);
}

void addGeoImage(MoistureChartData& out, double t)
{
    out.geoImages.add(t, 0);
    out.geoImages.labels.push_back(u"VodurOdizaz Imagery"_s);
}

// A field-capacity change marks the depth its text names, when that is a whole number from 1 to 6.
void addFieldCapacityChange(MoistureChartData& out, double t, std::string_view depthText)
{
    // "3" marks `depths[2]`; "2.5", "0" and "7" mark nothing. The range is tested before the cast,
    // because converting a negative or huge double to `size_t` is undefined.
    const auto depth = parseNumber(depthText);
    if (depth && *depth == std::floor(*depth) && *depth >= 1 && *depth <= 6)
        out.depths[size_t(*depth) - 1].fcChanges.add(t, 0);
}

void readComments(MemoryDatabase& db, const MoistureChartInputs& in, MoistureChartData& out)
{
    db.select(u"select ts, comment from tblComments where Groepnaam = ? and Plaasnaam = ? and Land = ? order by ts"_s,
              {in.groepnaam, in.plaasnaam, in.land}, [&out](const sql::Statement& row) {
                  // Set before the stamp is parsed, so a comment with an unreadable time still
                  // counts as present although it gets no point.
                  out.hasComments = true;
                  if (const auto t = parseDateTime(row.utf8(0)))
                      addComment(out, *t, row.text(1));
              });
}

void readMarks(MemoryDatabase& db, const MoistureChartInputs& in, MoistureChartData& out)
{
    // A named list keeps its values alive to the end of the function, so the photo and geo-image
    // queries can both bind it.
    const std::initializer_list<sql::Value> field{in.groepnaam, in.plaasnaam, in.land};
    readRows(db,
             u"select ts, kleurbo, ybo, kleuronder, yonder from tblPhotos "
             "where Groepnaam = ? and Plaasnaam = ? and Land = ? order by ts"_s,
             field, [&out](double t, const sql::Statement& row) {
                 // One photo row can give a point in both layers, in one or in neither, as each
                 // has its own colour and height.
                 addPhoto(out.top.photos, t, row.text(1), row.text(2));
                 addPhoto(out.bottom.photos, t, row.text(3), row.text(4));
             });
    readComments(db, in, out);
    readRows(db, u"select ts from tblgeoimages where Groepnaam = ? and Plaasnaam = ? and Land = ? order by ts"_s, field,
             [&out](double t, const sql::Statement&) { addGeoImage(out, t); });
}

// The crop-factor and ETo views read these rows the same way.
void readCropAndEto(MemoryDatabase& db, const MoistureChartInputs& in, MoistureChartData& out)
{
    const ViewField field{in.groepnaam, in.plaasnaam, in.land};
    CropUseRows crop = readCropUse(db, field);
    // These runs are replaced by the ones read, not added to, unlike the photos, comments and
    // geo-images.
    out.cropFactor = std::move(crop.cropFactor);
    out.use = std::move(crop.use);
    out.useRain = std::move(crop.useRain);
    out.useStress = std::move(crop.useStress);
    EtoRows eto = readEtoRows(db, field);
    out.etoLongTerm = std::move(eto.longTerm);
    out.etoActual = std::move(eto.actual);
    out.etoForecast = std::move(eto.forecast);
}

// Without a first probe nothing is read, not even the second probe or the EC rows, which are
// looked up under the first probe's number.
void readDepths(MemoryDatabase& db, const MoistureChartInputs& in, MoistureChartData& out)
{
    const QString first = in.firstProbe.trimmed();
    if (first.isEmpty())
        return;
    const DepthRange all{out.depths, out.earliest};
    // The table name is put into the text because SQL cannot bind one; the field and probe values
    // are bound.
    const QString readings = u"select DatumTyd, D1, D2, D3, D4, D5, D6 from %1 "
                             "where Groepnaam = ? and Plaasnaam = ? and Land = ? and probeno = ? order by DatumTyd"_s;
    readRows(db, readings.arg(u"tblProbeLesingsDiepte"_s), {in.groepnaam, in.plaasnaam, in.land, first},
             [&](double t, const sql::Statement& row) {
                 // Depth index 0 is D1 in column 1, since column 0 holds the time.
                 addFirstReading(all, in, t, [&row](size_t d) { return valueOf(row, int(d) + 1); });
             });
    const QString second = in.secondProbe.trimmed();
    if (!second.isEmpty()) {
        readRows(db, readings.arg(u"tblProbeLesingsDiepte"_s), {in.groepnaam, in.plaasnaam, in.land, second},
                 [&](double t, const sql::Statement& row) {
                     addSecondReading(all, t, [&row](size_t d) { return valueOf(row, int(d) + 1); });
                 });
    }
    readRows(db, readings.arg(u"tblECDieptes"_s), {in.groepnaam, in.plaasnaam, in.land, first},
             [&](double t, const sql::Statement& row) {
                 addEcReading(all, t, [&row](size_t d) { return valueOf(row, int(d) + 1); });
             });
}

// Needs a first probe just as the depth lines do, although the query does not filter by it.
void readFieldCapacityChanges(MemoryDatabase& db, const MoistureChartInputs& in, MoistureChartData& out)
{
    if (in.firstProbe.trimmed().isEmpty())
        return;
    readRows(db,
             u"select ts, diepte from tblVWKChanges where groepnaam = ? and plaasnaam = ? and land = ? order by ts"_s,
             {in.groepnaam, in.plaasnaam, in.land},
             [&](double t, const sql::Statement& row) { addFieldCapacityChange(out, t, row.utf8(1)); });
}

} // namespace

// Gives an opaque ARGB value: "00FF80" becomes 0xFF00FF80. Exactly six digits are taken, so the
// number fills 24 bits and cannot run into the alpha byte.
std::optional<quint32> photoColour(QStringView text)
{
    if (text.size() != 6)
        return std::nullopt;
    quint32 rgb = 0;
    for (const QChar c : text) {
        const int digit = QStringView(&c, 1).toInt(nullptr, 16);
        // `toInt` gives 0 for a character that is no digit, so this test is what rejects it. The
        // cast to unsigned keeps `isxdigit` defined for Latin-1 characters, and the 0x7f limit
        // shuts out anything beyond ASCII.
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7f)
            return std::nullopt;
        rgb = rgb * 16 + quint32(digit);
    }
    return 0xFF000000u | rgb;
}

MoistureChartData readMoistureCharts(MemoryDatabase& db, const MoistureChartInputs& inputs, double now)
{
    MoistureChartData out;
    // Has to come before the readers, which can only lower it: with no rows, or with later ones
    // only, the result stays `now`.
    out.earliest = now;
    readSoil(db, inputs, out);
    readDepths(db, inputs, out);
    readMoistureMarks(db, inputs, out);
    return out;
}

namespace {

// All three names are needed; they are not trimmed, so a name of blanks counts as given.
bool hasField(const MoistureChartInputs& in)
{
    return !in.groepnaam.isEmpty() && !in.plaasnaam.isEmpty() && !in.land.isEmpty();
}

} // namespace

// A six-year reply adds some four million points in these two: every call inside is inlined, so that adding a point
// is a store rather than a call per series.
[[gnu::flatten]] void prepareSoilSeries(const GrafiekeReply& reply, const MoistureChartInputs& in,
                                        MoistureChartData& out)
{
    // The loader writes no reading row for a load without a field.
    if (!hasField(in))
        return;
    // A record adds at most one point to a run, so the record count is an upper bound, even though
    // some records make no soil row.
    for (SoilLayerSeries* layer : {&out.top, &out.bottom})
        reserve({&layer->deficit, &layer->simulated, &layer->irrigation, &layer->roomForRain, &layer->zero,
                 &layer->stress, &layer->wilting},
                reply.records.size());
    reserve({&out.rain, &out.flow}, reply.records.size());
    using K = GrafiekeRecord::Key;
    for (const GrafiekeRecord& r : reply.records) {
        if (!r.makesSoilRow())
            continue;
        const auto& v = r.values;
        // The values go in the order of `SoilValues`, not in that of the reply's keys: the
        // simulated deficits come before the irrigation here.
        addSoilRow(out, r.ts.days,
                   {v[K::TB], v[K::TO], v[K::TBSim], v[K::TOSim], v[K::BB], v[K::BO], v[K::PVR], v[K::pvronder],
                    v[K::Reen], v[K::Flow], v[K::stress], v[K::verwelp], v[K::stressonder], v[K::verwelponder]});
    }
}

// Fills the depths `from` to before `to` and leaves the others alone, so the charts can be made in
// portions. The earliest time is returned instead of being stored; infinity means there were no
// rows, and taking the minimum with it changes nothing.
[[gnu::flatten]] double prepareDepthSeries(const GrafiekeReply& reply, const MoistureChartInputs& in,
                                           std::array<DepthSeries, 6>& depths, size_t from, size_t to)
{
    // Nor depth rows without a first probe.
    to = std::min(to, depths.size());
    if (!hasField(in) || in.firstProbe.trimmed().isEmpty() || from >= to)
        return std::numeric_limits<double>::infinity();
    // Rows of a second probe in the reply are passed over when the inputs name no second probe, as
    // on the database route.
    const bool second = !in.secondProbe.trimmed().isEmpty();
    for (size_t i = from; i < to; ++i) {
        DepthSeries& depth = depths[i];
        reserve({&depth.first, &depth.zero}, reply.firstProbeRows.size());
        // The same test as in `addFirstReading`, so no room is taken for a whc line that will get
        // no points.
        if (in.whcLevels[i] > 0)
            reserve({&depth.whc}, reply.firstProbeRows.size());
        if (second)
            reserve({&depth.second}, reply.secondProbeRows.size());
        reserve({&depth.ec}, reply.ecRows.size());
    }
    // One pass over the rows for all the depths asked: the rows are read once.
    double earliest = std::numeric_limits<double>::infinity();
    const DepthRange range{depths, earliest, from, to};
    // Wraps a row as the index function that the add functions call. It holds a reference to the
    // row, so it must be used while that row exists; indices 0 to 5 reach D1 to D6 and leave the P
    // and T values behind them unread.
    const auto values = [](const DepthReading& row) { return [&row](size_t d) { return row.values[d]; }; };
    for (const DepthReading& row : reply.firstProbeRows)
        addFirstReading(range, in, row.ts.days, values(row));
    if (second)
        for (const DepthReading& row : reply.secondProbeRows)
            addSecondReading(range, row.ts.days, values(row));
    for (const DepthReading& row : reply.ecRows)
        addEcReading(range, row.ts.days, values(row));
    return earliest;
}

// Makes the soil and depth series only. Unlike `readMoistureCharts` it adds no marks, crop or ETo
// runs; `prepareMoistureMarks` or `readMoistureMarks` has to supply those.
MoistureChartData prepareMoistureCharts(const GrafiekeReply& reply, const MoistureChartInputs& in, double now)
{
    MoistureChartData out;
    out.earliest = now;
    prepareSoilSeries(reply, in, out);
    // The soil rows have already lowered `earliest` in place, so the depth result is merged with
    // it, not assigned over it.
    out.earliest = std::min(out.earliest, prepareDepthSeries(reply, in, out.depths, 0, out.depths.size()));
    return out;
}

// Expects `out` without marks: photos, comments, geo-images and field-capacity changes are
// appended, so a second call on the same data would double them.
void readMoistureMarks(MemoryDatabase& db, const MoistureChartInputs& inputs, MoistureChartData& out)
{
    readMarks(db, inputs, out);
    readCropAndEto(db, inputs, out);
    readFieldCapacityChanges(db, inputs, out);
}

// Appends the comments alone, for a caller that has no need of the other marks; comments already
// in `out` stay in front of the new ones.
void readMoistureComments(MemoryDatabase& db, const MoistureChartInputs& inputs, MoistureChartData& out)
{
    readComments(db, inputs, out);
}

// The counterpart of `readMoistureMarks` for a reply still in memory; it appends to `out` in the
// same way and leaves `earliest` untouched.
void prepareMoistureMarks(const GrafiekeReply& reply, const MoistureChartInputs& in, MoistureChartData& out)
{
    // The loader writes no row of a load without a field.
    if (!hasField(in))
        return;
    for (const PhotoRow& p : reply.photos) {
        addPhoto(out.top.photos, p.ts.days, p.kleurbo, p.ybo);
        addPhoto(out.bottom.photos, p.ts.days, p.kleuronder, p.yonder);
    }
    // A reply without comments and one with an empty list both leave `hasComments` as it was,
    // since the flag is set per comment.
    if (reply.comments) {
        for (const CommentRow& c : *reply.comments) {
            out.hasComments = true;
            addComment(out, c.ts.days, c.comment);
        }
    }
    for (const StampedText& g : reply.geoImages)
        addGeoImage(out, g.ts.days);
    reserve({&out.cropFactor, &out.use, &out.useRain, &out.useStress}, reply.records.size());
    reserve({&out.etoLongTerm, &out.etoActual, &out.etoForecast}, reply.eto.size());
    using K = GrafiekeRecord::Key;
    for (const GrafiekeRecord& r : reply.records) {
        if (!r.makesCropRow())
            continue;
        const double t = r.ts.days;
        // Zeros are kept in these four runs, so they share the same times, unlike the ETo runs
        // below.
        out.cropFactor.add(t, r.values[K::GF]);
        out.use.add(t, r.values[K::U]);
        out.useRain.add(t, r.values[K::UR]);
        out.useStress.add(t, r.values[K::US]);
    }
    // Each of the three values is judged on its own: lt 4.2, actual -1 and forecast 0 give one
    // point, in the long-term run.
    for (const EtoRow& e : reply.eto) {
        // Missing values are -1, as stored: only values above 0 are drawn.
        for (const auto& [run, value] : {std::pair{&out.etoLongTerm, e.lt}, std::pair{&out.etoActual, e.actual},
                                         std::pair{&out.etoForecast, e.forecast}})
            if (value > 0)
                run->add(e.ts.days, value);
    }
    // The changes are marked on the depth charts, which stay empty without a first probe; this has
    // to remain the last step, as the return would skip anything after it.
    if (in.firstProbe.trimmed().isEmpty())
        return;
    for (const StampedText& change : reply.fcChanges) {
        // The view passed on points into this array, so the array needs a name to live through the
        // call.
        const QByteArray depth = change.text.toUtf8();
        addFieldCapacityChange(out, change.ts.days, std::string_view(depth.constData(), size_t(depth.size())));
    }
}

} // namespace ovira
