#pragma once

#include "core/util/spare_storage.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <limits>
#include <optional>
#include <memory>
#include <vector>

namespace ovira {

class MemoryDatabase;
struct GrafiekeReply;

// Points of one series, in time order, as the chart takes them: day counts and values.
struct PointRun {
    std::vector<double> times;
    std::vector<double> values;
    // The same points as a chart holds them, made beside the run off the main thread by the chart layer, which
    // alone knows the type; empty until then.
    std::shared_ptr<void> plotPoints;

    void add(double time, double value)
    {
        times.push_back(time);
        values.push_back(value);
    }
    size_t size() const { return times.size(); }
    bool empty() const { return times.empty(); }
};

// The times and values of runs a chart has taken over and let go, for the runs of the next load (see
// core/util/spare_storage.h).
SpareContainers<std::vector<double>>& sparePointStorage();

// Points that each carry a colour (ARGB) of their own.
struct ColouredRun : PointRun {
    std::vector<quint32> colours;
};

// Points that each carry a text mark.
struct LabelledRun : PointRun {
    std::vector<QString> labels;
};

// The lines one soil layer shares (the top soil also has rain, flow, comments and geo-images).
struct SoilLayerSeries {
    PointRun deficit;     // measured deficit, rows where it is not 0
    PointRun simulated;   // simulated deficit, by the simulated-deficit rule
    PointRun irrigation;  // irrigation on top of the room for rain, rows with irrigation
    PointRun roomForRain; // every row
    PointRun zero;        // the zero line, every row
    PointRun stress;      // rows where the level is above 0
    PointRun wilting;
    ColouredRun photos; // photos with a colour for this layer, at their height
};

// One depth chart's lines.
struct DepthSeries {
    PointRun first;     // the first probe's reading, every row
    PointRun zero;      // 0 at every reading of the first probe
    PointRun fcChanges; // field-capacity changes of this depth, value 0
    PointRun ec;        // minus the EC reading, so a higher EC is drawn higher on the inverted axis
    PointRun whc;       // the water-holding-capacity level at every reading, when it is above 0
    PointRun second;    // the second probe's reading
};

// The field whose charts are read, and what the reply said of its probes.
struct MoistureChartInputs {
    QString groepnaam;
    QString plaasnaam;
    QString land;
    QString firstProbe;  // empty: no depth series
    QString secondProbe; // empty: no second-probe line
    std::array<double, 6> whcLevels{};
};

// Everything the ten moisture charts show of one field, read from the graph tables in one pass per table.
struct MoistureChartData {
    SoilLayerSeries top;
    SoilLayerSeries bottom;
    PointRun rain;              // rows with rain above 0
    LabelledRun flow;           // rows with flow above 0, "Flow: " and the amount
    LabelledRun comments;       // value 0, labelled with the comment
    LabelledRun geoImages;      // value 0
    PointRun cropFactor;        // every crop-factor row, zero or not
    PointRun use, useRain, useStress;
    PointRun etoLongTerm, etoActual, etoForecast; // values above 0 only
    std::array<DepthSeries, 6> depths;
    bool hasComments = false;
    // The earliest time of a soil, probe or EC row, or `now` when there is none earlier.
    double earliest = std::numeric_limits<double>::infinity();
};

// Reads the current field's rows of the graph tables (exact client database, farm, field and probe) into the
// series of the ten charts. A row whose time stamp cannot be read, a photo whose colour is not six hexadecimal
// digits and a field-capacity change whose depth is not a whole number are skipped on their own.
MoistureChartData readMoistureCharts(MemoryDatabase& db, const MoistureChartInputs& inputs, double now);

// The same series from the reply the tables are written from, safe on a worker: the soil, rain and flow series
// and the depth lines come from the reply's rows as the loader writes them (a year of 10-minute readings is too
// much to read back on the main thread); readMoistureMarks then adds what the tables may keep from earlier loads
// or the user's own edits (photos, comments, geo-images, field-capacity changes) and the crop factors and ETo.
MoistureChartData prepareMoistureCharts(const GrafiekeReply& reply, const MoistureChartInputs& inputs, double now);
// The same in parts that write apart, so that threads may make them at once: the soil, rain and flow series
// (lowering `out.earliest` to their earliest row), and the lines of the depth charts `from` to before `to` (0 to 6),
// which return the earliest of their rows (infinity when there is none).
void prepareSoilSeries(const GrafiekeReply& reply, const MoistureChartInputs& inputs, MoistureChartData& out);
double prepareDepthSeries(const GrafiekeReply& reply, const MoistureChartInputs& inputs,
                          std::array<DepthSeries, 6>& depths, size_t from, size_t to);
void readMoistureMarks(MemoryDatabase& db, const MoistureChartInputs& inputs, MoistureChartData& out);
// What readMoistureMarks reads once a complete reply is in the tables, from the reply itself, safe on a worker; the
// comments only when the reply has them, since the tables keep theirs otherwise (readMoistureComments).
void prepareMoistureMarks(const GrafiekeReply& reply, const MoistureChartInputs& inputs, MoistureChartData& out);
void readMoistureComments(MemoryDatabase& db, const MoistureChartInputs& inputs, MoistureChartData& out);

// A photo colour as stored ("RRGGBB") made opaque; nothing for "hide", "null" or anything else.
std::optional<quint32> photoColour(QStringView text);

} // namespace ovira
