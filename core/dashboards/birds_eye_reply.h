#pragma once

#include "core/graphs/graph_series.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace ovira {

// The lines of one soil chart of a tile, in drawing order.
struct BirdsEyeSoilSeries {
    PointRun roomForRain; // "PVR" above 0 (top) / "pvronder" 0 or above (bottom)
    PointRun zero;        // 0 at every time stamp
    PointRun deficit;     // "TB" where "BB" and "TB" are not 0 / "TO" where "BO" > 0 and "TO" is neither 0 nor 0.1
    PointRun irrigation;  // "BB" + "PVR" where "BB" is not 0 / "BO" + "pvronder" where "BO" is not 0
    PointRun stress;      // "stress" / "stressonder" where not 0
    PointRun simulated;   // "TBSim" / "TOSim" where not 0
    ColouredRun photos;   // "photoBy" in "kleurBo" / "photoOy" in "kleurOnder", where the colour is not empty
};

// What the small charts of one birds-eye tile show, read from the field's "data".
struct BirdsEyeCharts {
    std::optional<double> skedDiepte, maksDiepte;
    // Without both depths the bottom soil is shown: only equal depths say there is none.
    bool hasBottomSoil() const { return !(skedDiepte && maksDiepte && *skedDiepte == *maksDiepte); }

    PointRun depthZero;             // 0 at every "probedata" time stamp read
    std::array<PointRun, 6> depths; // "D1".."D6"; an absent reading is 0
    BirdsEyeSoilSeries top, bottom;
    PointRun cropFactor; // "GF" above 0
    PointRun use;        // "U" at every time stamp
    PointRun useRain;    // "UR" at every time stamp
    // Where reading stopped early: a depth reading that is not a number, or a record or colour that cannot be read.
    bool depthsCut = false;
    bool recordsCut = false;
};

// One tile of the birds-eye view.
struct BirdsEyeField {
    QString name;
    QString comment;            // not empty: flagged for review
    quint32 kleur = 0xFF000000; // the name's colour; black when unreadable
    QString smiley;             // the viewed dot's colour word; empty: no dot ("none" or absent)
    bool chartsShown = false;   // "data" is present and not empty
    bool dataReadable = false;  // "data" is an object; otherwise the charts stay empty
    BirdsEyeCharts charts;
};

// "birdseyeview2.php": one JSON object whose "fields" is an object keyed by field name or an array of field
// objects that carry their name. Read on a worker, drawn on the main thread.
struct BirdsEyeReply {
    bool readable = false; // a JSON object with "fields"
    std::vector<BirdsEyeField> fields;
};

BirdsEyeReply parseBirdsEyeReply(const QByteArray& body);
// The same on bytes the caller gives up: a reply with no escape is read where it lies, with no copy, and its bytes
// are let go once read.
BirdsEyeReply parseBirdsEyeReply(QByteArray&& body);

// The picture of the viewed dot: "smartiegreen", "smartieyellow", "smartieorange", "smartieblue", otherwise
// "smartiered"; empty for no dot.
QString viewedDotPicture(const QString& smiley);

// Entry height of a tile for a number of columns: 6 → 380, 5 and 2 → 400, otherwise 600.
int birdsEyeEntryHeight(int columns);
// A stored column count: not a whole number gives 4, outside 2..6 is clamped.
int birdsEyeColumns(const QString& stored);

} // namespace ovira
