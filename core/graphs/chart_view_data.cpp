#include "core/graphs/chart_view_data.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/graphs/table_rows.h"
#include "core/json/json.h"
#include "core/store/memory_db.h"

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;
using tablerows::readRows;
using tablerows::valueOf;

namespace {

// The time-ordered rows of one field's table; the first column named must be the time stamp.
template <typename Reader>
void readFieldRows(MemoryDatabase& db, const ViewField& field, const QString& table, const QString& columns,
                   Reader reader)
{
    readRows(db,
             u"select "_s + columns + u" from "_s + table +
                 u" where Groepnaam = ? and Plaasnaam = ? and Land = ? order by DatumTyd"_s,
             {field.groepnaam, field.plaasnaam, field.land}, reader);
}

// Each column's values after the time stamp into its run, in the order named; with `aboveZero` only those above 0.
void readColumns(MemoryDatabase& db, const ViewField& field, const QString& table, const QString& columns,
                 std::initializer_list<PointRun*> runs, bool aboveZero)
{
    readFieldRows(db, field, table, u"DatumTyd, "_s + columns, [&runs, aboveZero](double t, const sql::Statement& row) {
        int column = 1;
        for (PointRun* run : runs) {
            const double v = valueOf(row, column++);
            if (!aboveZero || v > 0)
                run->add(t, v);
        }
    });
}

std::optional<double> numberOf(const JsonValue& value)
{
    return parseNumber(value.raw());
}

// The reply's top object; invalid when the body is not one.
struct ReplyObject {
    JsonDocument document;
    JsonValue root;

    explicit ReplyObject(const QByteArray& body) : document(JsonDocument::parse(body))
    {
        if (document.isValid() && document.root().isObject())
            root = document.root();
    }
    bool isObject() const { return root.isValid(); }
};

// Calls `reader(time, value)` for each member of `object` whose name reads as a time stamp, in document order.
template <typename Reader> void forEachStamped(const JsonValue& object, Reader reader)
{
    if (!object.isObject())
        return;
    for (const JsonValue entry : object) {
        if (const auto time = parseDateTime(entry.rawName()))
            reader(*time, entry);
    }
}

// The records of one member (time stamp -> object of readings); a record that is not an object is skipped.
template <typename Reader> void forEachRecord(const JsonValue& root, std::string_view member, Reader reader)
{
    forEachStamped(root.member(member), [&reader](double time, const JsonValue& record) {
        if (record.isObject())
            reader(time, record);
    });
}

// A reply of "data" records, received when its body is an object: `reader(out, time, record)` for each record.
template <typename Reply, typename Reader> Reply readDataRecords(const ReplyObject& reply, Reader reader)
{
    Reply out;
    out.received = reply.isObject();
    forEachRecord(reply.root, "data", [&out, &reader](double t, const JsonValue& record) { reader(out, t, record); });
    return out;
}

// A member the view draws from; the service sends an empty list as "[]", which is there with nothing in it.
bool isListed(const JsonValue& value)
{
    return value.isObject() || value.isArray();
}

void addAbove0(PointRun& run, double time, const JsonValue& value)
{
    if (const auto v = numberOf(value); v && *v > 0)
        run.add(time, *v);
}

} // namespace

CropUseRows readCropUse(MemoryDatabase& db, const ViewField& field)
{
    CropUseRows out;
    readColumns(db, field, u"tblGewasfaktore"_s, u"Gewasfaktor, GebruikDag, GebruikDagReen, GebruikDagStress"_s,
                {&out.cropFactor, &out.use, &out.useRain, &out.useStress}, false);
    return out;
}

RainRows readRainRows(MemoryDatabase& db, const ViewField& field)
{
    RainRows out;
    readFieldRows(db, field, u"tblProbeLesingsBoGrond"_s, u"DatumTyd, Reen"_s,
                  [&out](double t, const sql::Statement& row) {
                      // The gauge is shown in whole millimetres; a day that rounds to nothing has no bar.
                      const double rain = roundHalfEven(valueOf(row, 1));
                      if (rain == 0)
                          return;
                      out.maximum = std::max(out.maximum, rain);
                      out.rain.add(t, rain);
                  });
    return out;
}

EtoRows readEtoRows(MemoryDatabase& db, const ViewField& field)
{
    EtoRows out;
    readColumns(db, field, u"tblETo"_s, u"LTEto, ActualETo, FCETo"_s, {&out.longTerm, &out.actual, &out.forecast},
                true);
    return out;
}

PointRun readRootRows(MemoryDatabase& db, const ViewField& field)
{
    PointRun out;
    readColumns(db, field, u"tblProbeLesingsBoGrond"_s, u"roots"_s, {&out}, true);
    return out;
}

LabelledRun readHourlyUse(MemoryDatabase& db, const ViewField& field)
{
    LabelledRun out;
    readFieldRows(db, field, u"tblProbeLesingsBoGrond"_s, u"DatumTyd, GebUur"_s,
                  [&out](double t, const sql::Statement& row) {
                      const double v = valueOf(row, 1);
                      out.add(t, v);
                      out.labels.push_back(v != 0 ? formatNumber(v, 2) : QString());
                  });
    return out;
}

EcReply readEcReply(const QByteArray& body, bool withSummaries)
{
    static constexpr std::array<std::string_view, 6> depthNames{"ec1", "ec2", "ec3", "ec4", "ec5", "ec6"};
    const ReplyObject reply(body);
    EcReply ec = readDataRecords<EcReply>(reply, [](EcReply& out, double t, const JsonValue& record) {
        const JsonValue flow = record.member("flow");
        if (const auto v = numberOf(flow); v && *v > 0) {
            out.maxFlow = std::max(out.maxFlow, *v);
            out.flow.add(t, *v);
            out.flow.labels.push_back(flow.text());
        }
        // A depth the unit did not send is drawn at 0, so every line has a point at every reading.
        const auto addEc = [&out, t, &record](PointRun& run, std::string_view name) {
            const JsonValue value = record.member(name);
            const auto v = value.isValid() ? numberOf(value) : std::optional<double>(0);
            if (!v)
                return;
            out.maxEc = std::max(out.maxEc, *v);
            run.add(t, *v);
        };
        addEc(out.inlineEc, "ec");
        for (size_t d = 0; d < depthNames.size(); ++d)
            addEc(out.depths[d], depthNames[d]);
    });
    if (withSummaries) {
        forEachStamped(reply.root.member("ecsummary"), [&ec](double t, const JsonValue& comment) {
            ec.summaries.add(t, 0);
            ec.summaries.labels.push_back(comment.text());
        });
    }
    return ec;
}

PressureReply readPressureReply(const QByteArray& body)
{
    return readDataRecords<PressureReply>(ReplyObject(body), [](PressureReply& out, double t, const JsonValue& record) {
        if (const auto v = numberOf(record.member("ps")); v && *v > 0) {
            out.maximum = std::max(out.maximum, *v);
            out.pressure.add(t, *v);
        }
    });
}

TimeValuesReply readTimeValuesReply(const QByteArray& body, std::string_view member, bool memberRequired)
{
    TimeValuesReply out;
    const ReplyObject reply(body);
    if (!reply.isObject())
        return out;
    const JsonValue values = reply.root.member(member);
    out.hasMember = isListed(values);
    out.received = out.hasMember || !memberRequired;
    forEachStamped(values, [&out](double t, const JsonValue& value) {
        if (const auto v = numberOf(value))
            out.points.add(t, *v);
    });
    return out;
}

VpdReply readVpdReply(const QByteArray& body)
{
    return readDataRecords<VpdReply>(ReplyObject(body), [](VpdReply& out, double t, const JsonValue& record) {
        if (const auto v = numberOf(record.member("vpd")))
            out.vpd.add(t, *v);
        addAbove0(out.levelLow, t, record.member("vpdlevellow"));
        addAbove0(out.levelHigh, t, record.member("vpdlevel"));
        addAbove0(out.dendro, t, record.member("dendro"));
    });
}

SoilTempReply readSoilTempReply(const QByteArray& body, const QString& probe)
{
    SoilTempReply out;
    const ReplyObject reply(body);
    out.received = reply.isObject();
    if (!out.received)
        return out;
    static constexpr std::array<std::string_view, 6> depthLabels{"1", "2", "3", "4", "5", "6"};
    static constexpr std::array<std::string_view, 6> depthNames{"D1", "D2", "D3", "D4", "D5", "D6"};
    const JsonValue dieptes = reply.root.member("dieptes");
    for (size_t d = 0; d < depthLabels.size(); ++d)
        out.depthTitles[d] = dieptes.member(depthLabels[d]).text();
    if (probe.isEmpty())
        return out;
    forEachRecord(reply.root, probe.toUtf8().toStdString(), [&out](double t, const JsonValue& record) {
        // A missing or unreadable value is 0 for this record only; the records after it still read.
        const auto reading = [&record](std::string_view name) { return numberOf(record.member(name)).value_or(0); };
        std::array<double, 6> depths{};
        for (size_t d = 0; d < depthNames.size(); ++d)
            depths[d] = reading(depthNames[d]);
        const double canopy = reading("t1"), outside = reading("t2"), t3 = reading("t3");
        // A unit whose temperature sensors all read 0 was not measuring; its humidity is not trusted either.
        if (std::all_of(depths.begin(), depths.end(), [](double v) { return v == 0; }) && canopy == 0 && outside == 0 &&
            t3 == 0)
            return;
        for (size_t d = 0; d < depths.size(); ++d) {
            if (depths[d] != 0) {
                out.depths[d].add(t, depths[d]);
                out.soilLowest = std::min(out.soilLowest, depths[d]);
                out.soilHighest = std::max(out.soilHighest, depths[d]);
            }
        }
        for (const double v : {canopy, outside, t3})
            if (v != 0)
                out.soilHighest = std::max(out.soilHighest, v);
        if (canopy != 0)
            out.canopy.add(t, canopy);
        if (outside != 0)
            out.outside.add(t, outside);
        if (const double humidity = reading("hum1"); humidity != 0)
            out.humidity.add(t, humidity);
        if (const double dew = reading("tdew"); dew != 0)
            out.dewPoint.add(t, dew);
        if (const double rain = reading("reen"); rain != 0)
            out.rain.add(t, rain);
    });
    return out;
}

FlowMeterReply readFlowMeterReply(const QByteArray& body)
{
    FlowMeterReply out;
    const ReplyObject reply(body);
    if (!reply.isObject())
        return out;
    const JsonValue readings = reply.root.member("grafieke");
    out.received = isListed(readings);
    out.level = roundHalfEven(numberOf(reply.root.member("flowlvl")).value_or(0), 2);
    const JsonValue colors = reply.root.member("colors");
    forEachStamped(readings, [&out, &colors](double t, const JsonValue& reading) {
        const auto v = numberOf(reading);
        if (!v)
            return;
        out.flow.add(t, *v);
        // Readings are marked only against an expected level; the mark is matched on the stamp exactly as sent.
        bool red = false;
        if (out.level > 0) {
            out.expected.add(t, out.level);
            red = colors.exactMember(reading.rawName()).raw() == "red";
        }
        out.red.push_back(red);
    });
    return out;
}

} // namespace ovira
