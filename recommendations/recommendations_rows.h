#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace ovira {

class MemoryDatabase;
struct RainReply;
struct RecommendationsReply;

// Fixed columns of the recommendation lists, in pixels.
inline constexpr int kAanbRowHeight = 28;
inline constexpr int kFirstDayX = 345;
inline constexpr int kPersX = 161;
inline constexpr int kPersWidth = 90;
inline constexpr int kSensorWidth = 30;
inline constexpr int kRainWidth = 30;
inline constexpr int kWideRainWidth = 40;
inline constexpr int kWeeklyWidth = 40;
inline constexpr int kVolumeWidth = 40;

// Width of one day column for a panel of that width. The fixed columns take 599 pixels, 719 with
// the weekly columns; the volume column takes 40 more from the seven days. Never below `minimum` (what the
// column header's days need, at least a legible kMinDayWidth), so that a narrow panel scrolls instead of
// drawing days too narrow for their labels.
inline constexpr int kMinDayWidth = 30;
int dayColumnWidth(int panelWidth, bool weekly, bool volume, int minimum = kMinDayWidth);

// The fill of a deficit box: red when the irrigation is below the deficit, else green for a
// deficit of 0 or more and blue below 0 (green while either is not a number); a colour column
// holding a whole number replaces it. ARGB.
quint32 deficitColour(const QString& deficit, const QString& irrigation, const QString& colourColumn);

// The search box is offered from 16 rows on, rows hidden by the birds-eye filter included.
inline bool searchBoxShown(int farmRows)
{
    return farmRows > 15;
}

// A stored recommendation or block value of "0" or "0.0" is not shown; the test is on the text.
inline bool hiddenValue(const QString& value)
{
    return value == QLatin1String("0") || value == QLatin1String("0.0");
}

// What the last build laid out; the split rows and the assistant panels built later use it.
struct ListGeometry {
    int panelWidth = 0;
    int dayWidth = 0;
    // The narrowest day in which the column header's label and boxes fit whole.
    int minDayWidth = kMinDayWidth;
    bool weekly = false;
    bool volume = false;
    int firstDayX = kFirstDayX;
    int persX = kPersX;
    int persWidth = kPersWidth;
    int rowHeight = kAanbRowHeight;
    // The width the list shows, when known: a narrow list scrolls sideways, and what must be seen whole
    // (an assistant issue and its button) ends there rather than at the row's far end.
    int viewWidth = 0;

    // Where the columns after the seven days begin.
    int afterDaysX() const { return firstDayX + 7 * dayWidth; }
    // Right end of the last column of a field row.
    int rowContentRight() const;
};

enum class RowKind { AreaHeader, ColumnHeader, GroupHeader, Field, SplitBlock, Message };

// THI or VPD of one day in the column header; colours as stored (ARGB text).
struct DayMeasure {
    QString value;
    QString level;
    QString fill;
    QString textColour;

    bool shown() const { return !value.isEmpty() && value != QLatin1String("0"); }
};

struct ColumnHeaderData {
    QString fieldName;
    QString unit;
    QString unitHint;
    std::array<QString, 7> dayLabels;
    std::array<QString, 4> rainHeadings;
    QString days30;
    QString rainTotal;
    std::array<QString, 3> weekly; // Trans, Evap, Total
    QString volume;
    QString vpdHint; // " Click for info about VPD"
    // Search results: a "Deficit" heading over the deficit column, and no THI or VPD boxes.
    QString deficit;
    std::array<DayMeasure, 7> thi;
    std::array<DayMeasure, 7> vpd;
};

struct ForecastDayData {
    bool present = false;
    QString sid;
    QString tempmin;
    QString tempmaks;
    QString weer;
    QString wind;
    QString bron;
};

struct AreaHeaderData {
    QString areaKey; // the area as stored, which the forecast handlers receive
    QString area;    // as shown: upper case
    QString summary;
    QString summaryHint;
    std::array<ForecastDayData, 7> days;
    QString logo; // picture name
};

struct GroupHeaderData {
    QString title; // upper-cased field group
};

struct AssistantIssue {
    QString id;                     // as stored
    std::optional<qint64> idNumber; // the id when it is a whole number; only such an issue can be dismissed
    QString description;
    bool canDismiss = false;
    bool dismissing = false; // the dismiss request is on its way
};

// One row of tblAanbevelings as the list shows it; every value as stored.
struct FieldData {
    QString land, landgroep, gebied, gewas, kleurland, lastseen, plantoes, plantoespers;
    QString foto, fotots, fotokleur, split, foutief, laasgemeet, probe1, probe2, foutiefbattery, foutiefbattery2;
    QString authvar, kleurDesc;
    QString tekortbo, tekgembo, besproeibo, kleurbo, tekortonder, tekgemonder, besproeionder, kleuronder;
    QString eenheid, oesdag, eerstesensor, tweedesensor;
    QString gebruikweek, verdampweek, totaalweek, volumewater, comment;
    std::array<QString, 7> aanbeveling, lcr, dayComment, wind;
    std::array<QString, 7> rain1, rain2; // rain columns 1..7 of the two gauges

    bool isSplit() const { return split.trimmed() == QLatin1String("1"); }
    // The colour marker 0 to 5; 0 for anything else.
    int marker() const;

    // Texts decided at build time.
    bool mayEditFields = false;
    QString captureHint, quickViewHint, probeSearchHint, detailHint;
    QString capturePicture; // empty: "iconcapture"; a capture made from the row shows how it went
    std::optional<AssistantIssue> issue;
    bool splitOpen = false; // the split picture points open (its blocks are listed below)
    // Search results show the farm under the field's name instead of the crop.
    QString farmLine;
};

struct SplitBlockData {
    QString land; // the field the block belongs to
    QString subland;
    QString pers;
    std::array<QString, 7> aanbeveling;
    std::array<QString, 6> rain; // rain1 .. rain6
};

struct MessageData {
    int fontPx = 15;
};

// One item of the list: what it shows and what its handlers act on. A handler takes the field,
// client database and farm from here, never by finding a row through its text.
struct ListRow {
    RowKind kind = RowKind::Message;
    int height = kAanbRowHeight;
    QString text; // the field or block name the search box matches; the message text
    QString groep;
    QString plaas;
    QString hint;
    bool selectable = false;
    bool hand = false;
    std::variant<std::monostate, AreaHeaderData, ColumnHeaderData, GroupHeaderData, FieldData, SplitBlockData,
                 MessageData>
        data;

    const FieldData* field() const { return std::get_if<FieldData>(&data); }
    FieldData* field() { return std::get_if<FieldData>(&data); }
    const SplitBlockData* block() const { return std::get_if<SplitBlockData>(&data); }
};

struct AanbevelingsInputs {
    QString groep;
    QString plaas;
    QStringList dayLabels;    // seven day labels of the last recommendations reply
    QStringList rainHeadings; // settings "reenday1" .. "reenday4"
    bool mayEditFields = false;
    bool mayEditData = false;
    // "Dismiss" is offered only while something acts on it; a button that sends nothing must not look done.
    bool mayDismissIssues = false;
    bool splitView = false;
    bool birdsEyeFilter = false;
    int panelWidth = 0;
    // The results of a search across farms: every stored row, each with its own client database and farm.
    bool interactive = false;
    bool onlyFirstForecast = false; // interactive: one area header only
};

// What a build sets on the Recommendations page besides the rows; the Interactive results set the same.
struct BuildPageControls {
    int storedRows = 0;               // the search box is offered from 16 on, and emptied
    bool anySplit = false;            // a split field shows the split arrow
    std::optional<QString> sprayArea; // the last area header's, when one was built
};

struct AanbevelingsBuild {
    std::vector<ListRow> rows;
    ListGeometry geometry;
    int farmRows = 0; // every row of the farm, filtered ones included
    int filtered = 0;
    bool anySplit = false;
    bool noFields = false;
    QString lastArea; // area of the last area header built
    bool anyAreaHeader = false;

    BuildPageControls pageControls() const
    {
        return {farmRows, anySplit, anyAreaHeader ? std::optional<QString>(lastArea) : std::nullopt};
    }
};

// A farm's fields, forecasts, issues and blocks as the list reads them from the memory tables, made from the reply
// the tables are written from, so that the list of a load is built without reading back the rows just written.
// Made with the reply, off the main thread.
struct FarmListSource;
std::shared_ptr<FarmListSource> makeFarmListSource(std::shared_ptr<const RecommendationsReply> reply,
                                                   const QString& groep, const QString& plaas);
// Puts the rain columns in as loadRainReply writes them into the tables.
void applyRain(FarmListSource& source, const RainReply& rain);

// Builds the rows of a farm's recommendation list from the memory tables, or from `source` when it holds the
// farm of `in` (never for a search across farms).
AanbevelingsBuild buildAanbevelingsRows(MemoryDatabase& db, const AanbevelingsInputs& in,
                                        const FarmListSource* source = nullptr);

// A row that shows one line of text.
ListRow messageRow(const QString& text, int height = kAanbRowHeight, int fontPx = 15);

// The blocks of one split field, in text order of their names.
std::vector<ListRow> splitBlockRows(MemoryDatabase& db, const QString& groep, const QString& plaas,
                                    const QString& land);

// The newest open assistant issue of a field (highest id), if any.
std::optional<AssistantIssue> newestAssistantIssue(MemoryDatabase& db, const QString& groep, const QString& plaas,
                                                   const QString& land);

} // namespace ovira
