#pragma once

#include "core/graphs/graph_series.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace ovira {

// One gauge of the card's header: the four texts exactly as the service sent them.
struct QuickViewGauge {
    QString minimum, ring, value, maximum;
};

// The lines of one soil layer on the card (top soil from "tb"..., bottom soil from "to"...).
struct QuickViewSoilLayer {
    PointRun zero;       // (t, 0) for every readable deficit and simulated deficit
    PointRun deficit;    // "tb" / "to"
    PointRun irrigation; // "bb" + "pvr" when "bb" > 0 / "bo" when > 0
    PointRun roomForRain;
    PointRun stress;
    PointRun wilting;
    PointRun simulated;
    ColouredRun photos; // (photo time, 0) in the photo's colour for this layer
};

// A field card ("getquickview2.php"), read once, on any thread. Member names are matched without regard to
// case except "D1".."D6", "kleurbo" and "kleuronder", which the service always writes so.
struct QuickViewFieldReply {
    QString fieldName;
    int marker = 0; // "authvar" 0..5; anything else is 0
    QuickViewGauge temperature, vpd, ec;
    std::optional<double> skedDiepte, maksDiepte;
    bool hasBottomSoil() const { return skedDiepte && maksDiepte && *maksDiepte > *skedDiepte; }

    // Per depth chart: the zero line (one point per time stamp that carries any value) and the readings.
    PointRun depthZero;
    std::array<PointRun, 6> depths;
    // Smallest and largest reading over all six depths; unset when no depth had one.
    std::optional<double> depthMinimum, depthMaximum;

    QuickViewSoilLayer top;
    QuickViewSoilLayer bottom; // empty unless hasBottomSoil()
    int skippedEntries = 0;    // time stamps or photos that could not be read
};

// Null when the reply is not a JSON object (empty, garbage, an array...).
std::optional<QuickViewFieldReply> parseQuickViewFieldReply(const QByteArray& body);

// The ring picture of a gauge: "quickviewprogress" and its step "0", "10" ... "100"; any other text gives the
// empty ring, so no picture name is ever made of what the service sent.
QString quickViewRingPicture(const QString& ring);
// The depth charts' shared left axis: [minimum, maximum] and the label step (0: the chart chooses).
struct DepthScale {
    double minimum = 0, maximum = 0, step = 0;
};
std::optional<DepthScale> quickViewDepthScale(const QuickViewFieldReply& reply);

// One row of a probe's latest readings ("getquickviewlastreadings.php").
struct LastReadingRow {
    static constexpr int kColumns = 17;
    // Timestamp, Age, M1..M6, T1..T6, Tips1, Tips2, Volts: the texts as shown ("---" for a probe that never
    // reported).
    std::array<QString, kColumns> cells;
    std::array<bool, kColumns> red{};
    bool anyRed() const;
};

struct LastReadingsReply {
    std::vector<LastReadingRow> rows;
    bool anyRed() const;
};

// Null when the reply is not a JSON object. A member whose value is not an object is skipped.
std::optional<LastReadingsReply> parseLastReadingsReply(const QByteArray& body);
// The column headings, "Age" untranslated.
const std::array<QString, LastReadingRow::kColumns>& lastReadingHeadings();

} // namespace ovira
