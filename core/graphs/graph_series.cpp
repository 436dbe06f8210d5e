#include "core/graphs/graph_series.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/graphs/chart_view_data.h"
#include "core/graphs/table_rows.h"
#include "core/store/memory_db.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;
using tablerows::readRows;
using tablerows::valueOf;

namespace {

void readSoil(MemoryDatabase& db, const MoistureChartInputs& in, MoistureChartData& out)
{
    readRows(db,
             u"select DatumTyd, TekortBo, TekortOnder, TekortBoSim, TekortOnderSim, BesprBo, BesprOnder, "
             "PlekVirReen, PlekVirReenOnder, Reen, Flow, stress, verwelp, stressonder, verwelponder "
             "from tblProbeLesingsBoGrond where Groepnaam = ? and Plaasnaam = ? and Land = ? order by DatumTyd"_s,
             {in.groepnaam, in.plaasnaam, in.land}, [&out](double t, const sql::Statement& row) {
                 const double tb = valueOf(row, 1), to = valueOf(row, 2);
                 const double tbSim = valueOf(row, 3), toSim = valueOf(row, 4);
                 const double bb = valueOf(row, 5), bo = valueOf(row, 6);
                 const double pvr = valueOf(row, 7), pvrOnder = valueOf(row, 8);
                 const double reen = valueOf(row, 9), flow = valueOf(row, 10);
                 out.earliest = std::min(out.earliest, t);
                 if (tb != 0)
                     out.top.deficit.add(t, tb);
                 if (to != 0)
                     out.bottom.deficit.add(t, to);
                 if (bb != 0)
                     out.top.irrigation.add(t, bb + pvr);
                 if (bo != 0)
                     out.bottom.irrigation.add(t, bo + pvrOnder);
                 out.top.roomForRain.add(t, pvr);
                 out.bottom.roomForRain.add(t, pvrOnder);
                 // A measured deficit hides a simulation that is all zero; without measurements the
                 // simulation is drawn as it is.
                 if ((tb == 0 && to == 0) || tbSim != 0 || toSim != 0) {
                     out.top.simulated.add(t, tbSim);
                     out.bottom.simulated.add(t, toSim);
                 }
                 if (reen > 0)
                     out.rain.add(t, reen);
                 if (flow > 0) {
                     out.flow.add(t, flow);
                     out.flow.labels.push_back(u"Flow: "_s + formatNumber(flow));
                 }
                 if (const double v = valueOf(row, 11); v > 0)
                     out.top.stress.add(t, v);
                 if (const double v = valueOf(row, 12); v > 0)
                     out.top.wilting.add(t, v);
                 if (const double v = valueOf(row, 13); v > 0)
                     out.bottom.stress.add(t, v);
                 if (const double v = valueOf(row, 14); v > 0)
                     out.bottom.wilting.add(t, v);
                 out.top.zero.add(t, 0);
                 out.bottom.zero.add(t, 0);
             });
}

void addPhoto(ColouredRun& run, double t, QStringView colour, QStringView height)
{
    if (const auto argb = photoColour(colour)) {
        run.add(t, numberOr(height, 0));
        run.colours.push_back(*argb);
    }
}

void readMarks(MemoryDatabase& db, const MoistureChartInputs& in, MoistureChartData& out)
{
    const std::initializer_list<sql::Value> field{in.groepnaam, in.plaasnaam, in.land};
    readRows(db,
             u"select ts, kleurbo, ybo, kleuronder, yonder from tblPhotos "
             "where Groepnaam = ? and Plaasnaam = ? and Land = ? order by ts"_s,
             field, [&out](double t, const sql::Statement& row) {
                 addPhoto(out.top.photos, t, row.text(1), row.text(2));
                 addPhoto(out.bottom.photos, t, row.text(3), row.text(4));
             });
    db.select(u"select ts, comment from tblComments where Groepnaam = ? and Plaasnaam = ? and Land = ? order by ts"_s,
              field, [&out](const sql::Statement& row) {
                  out.hasComments = true;
                  if (const auto t = parseDateTime(row.utf8(0))) {
                      out.comments.add(*t, 0);
                      out.comments.labels.push_back(row.text(1));
                  }
              });
    readRows(db, u"select ts from tblgeoimages where Groepnaam = ? and Plaasnaam = ? and Land = ? order by ts"_s, field,
             [&out](double t, const sql::Statement&) {
                 out.geoImages.add(t, 0);
                 out.geoImages.labels.push_back(u"VodurOdizaz Imagery"_s);
             });
}

// The crop-factor and ETo views read these rows the same way.
void readCropAndEto(MemoryDatabase& db, const MoistureChartInputs& in, MoistureChartData& out)
{
    const ViewField field{in.groepnaam, in.plaasnaam, in.land};
    CropUseRows crop = readCropUse(db, field);
    out.cropFactor = std::move(crop.cropFactor);
    out.use = std::move(crop.use);
    out.useRain = std::move(crop.useRain);
    out.useStress = std::move(crop.useStress);
    EtoRows eto = readEtoRows(db, field);
    out.etoLongTerm = std::move(eto.longTerm);
    out.etoActual = std::move(eto.actual);
    out.etoForecast = std::move(eto.forecast);
}

void readDepths(MemoryDatabase& db, const MoistureChartInputs& in, MoistureChartData& out)
{
    const QString first = in.firstProbe.trimmed();
    if (first.isEmpty())
        return;
    const QString readings = u"select DatumTyd, D1, D2, D3, D4, D5, D6 from %1 "
                             "where Groepnaam = ? and Plaasnaam = ? and Land = ? and probeno = ? order by DatumTyd"_s;
    readRows(db, readings.arg(u"tblProbeLesingsDiepte"_s), {in.groepnaam, in.plaasnaam, in.land, first},
             [&](double t, const sql::Statement& row) {
                 out.earliest = std::min(out.earliest, t);
                 for (int d = 0; d < 6; ++d) {
                     DepthSeries& depth = out.depths[size_t(d)];
                     depth.first.add(t, valueOf(row, d + 1));
                     depth.zero.add(t, 0);
                     if (in.whcLevels[size_t(d)] > 0)
                         depth.whc.add(t, in.whcLevels[size_t(d)]);
                 }
             });
    const QString second = in.secondProbe.trimmed();
    if (!second.isEmpty()) {
        readRows(db, readings.arg(u"tblProbeLesingsDiepte"_s), {in.groepnaam, in.plaasnaam, in.land, second},
                 [&](double t, const sql::Statement& row) {
                     out.earliest = std::min(out.earliest, t);
                     for (int d = 0; d < 6; ++d)
                         out.depths[size_t(d)].second.add(t, valueOf(row, d + 1));
                 });
    }
    readRows(db, readings.arg(u"tblECDieptes"_s), {in.groepnaam, in.plaasnaam, in.land, first},
             [&](double t, const sql::Statement& row) {
                 out.earliest = std::min(out.earliest, t);
                 for (int d = 0; d < 6; ++d)
                     out.depths[size_t(d)].ec.add(t, -valueOf(row, d + 1));
             });
    readRows(db,
             u"select ts, diepte from tblVWKChanges where groepnaam = ? and plaasnaam = ? and land = ? order by ts"_s,
             {in.groepnaam, in.plaasnaam, in.land}, [&](double t, const sql::Statement& row) {
                 const auto depth = parseNumber(row.utf8(1));
                 if (depth && *depth == std::floor(*depth) && *depth >= 1 && *depth <= 6)
                     out.depths[size_t(*depth) - 1].fcChanges.add(t, 0);
             });
}

} // namespace

std::optional<quint32> photoColour(QStringView text)
{
    if (text.size() != 6)
        return std::nullopt;
    quint32 rgb = 0;
    for (const QChar c : text) {
        const int digit = QStringView(&c, 1).toInt(nullptr, 16);
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7f)
            return std::nullopt;
        rgb = rgb * 16 + quint32(digit);
    }
    return 0xFF000000u | rgb;
}

MoistureChartData readMoistureCharts(MemoryDatabase& db, const MoistureChartInputs& inputs, double now)
{
    MoistureChartData out;
    out.earliest = now;
    readSoil(db, inputs, out);
    readMarks(db, inputs, out);
    readCropAndEto(db, inputs, out);
    readDepths(db, inputs, out);
    return out;
}

} // namespace ovira
