#pragma once

#include "core/graphs/graph_series.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace ovira {

class MemoryDatabase;

// What the secondary views of the lower moisture charts draw, read off the main thread: from the graph tables of
// one field (the local views) or from one service reply (the direct views). Time stamps become day counts; a
// record, member or value that cannot be read is skipped on its own unless a reader says otherwise.

// The field whose table rows a local view reads (exact client database, farm and field).
struct ViewField {
    QString groepnaam;
    QString plaasnaam;
    QString land;
};

// "Deficit / ETo": every crop-factor row, zeros included.
struct CropUseRows {
    PointRun cropFactor; // `Gewasfaktor`
    PointRun use;        // `GebruikDag`
    PointRun useRain;    // `GebruikDagReen`
    PointRun useStress;  // `GebruikDagStress`
};
CropUseRows readCropUse(MemoryDatabase& db, const ViewField& field);

// "Rain": whole millimetres (halves to the even neighbour), days that round to 0 left out. `maximum` starts at 1
// and is the largest bar; the view puts a tenth of room above it.
struct RainRows {
    PointRun rain;
    double maximum = 1;
};
RainRows readRainRows(MemoryDatabase& db, const ViewField& field);

// "ETo": each of the three only where it is above 0.
struct EtoRows {
    PointRun longTerm; // `LTEto`
    PointRun actual;   // `ActualETo`
    PointRun forecast; // `FCETo`
};
EtoRows readEtoRows(MemoryDatabase& db, const ViewField& field);

// "Root Depths": rows whose `roots` is above 0.
PointRun readRootRows(MemoryDatabase& db, const ViewField& field);

// Hourly use (`GebUur`) of every row, zeros included. The labels (used by the VPD view) hold the value to two
// decimals, or an empty text where it is 0.
LabelledRun readHourlyUse(MemoryDatabase& db, const ViewField& field);

// One direct view's reply as read. `received` is false when the body is not a JSON object, or lacks the member
// the view cannot do without (the view then counts it as nothing received).
struct ViewReply {
    bool received = false;
};

// "getEC.php": "data" records with "flow", "ec", "ec1".."ec6" (an absent EC member reads as 0 and is drawn; a flow
// is drawn only above 0, labelled with its text as sent); "ecsummary" comments only when asked for.
struct EcReply : ViewReply {
    LabelledRun flow;
    PointRun inlineEc;
    std::array<PointRun, 6> depths;
    LabelledRun summaries; // value 0, labelled with the comment
    double maxEc = 1;      // at least 1
    double maxFlow = 0;
};
EcReply readEcReply(const QByteArray& body, bool withSummaries);

// "getEC.php" asked for the inline pressure: "data" records with "ps"; only values above 0; `maximum` at least 1.
struct PressureReply : ViewReply {
    PointRun pressure;
    double maximum = 1;
};
PressureReply readPressureReply(const QByteArray& body);

// A reply whose member `member` maps time stamps to decimal texts ("getVolts.php", "getDrawFromBottom.php",
// "getmottech.php" "grafieke"; "getFarmPin.php" "main"). Every value that reads is kept, zeros included.
// `received` needs the member only when `memberRequired`.
struct TimeValuesReply : ViewReply {
    PointRun points;
    bool hasMember = false;
};
TimeValuesReply readTimeValuesReply(const QByteArray& body, std::string_view member, bool memberRequired);

// "getVPD.php": "data" records. "vpd" zeros included; the two levels and "dendro" only above 0; a missing member
// is not drawn.
struct VpdReply : ViewReply {
    PointRun vpd;
    PointRun levelLow;  // "vpdlevellow"
    PointRun levelHigh; // "vpdlevel"
    PointRun dendro;
};
VpdReply readVpdReply(const QByteArray& body);

// "getsoiltemps.php": the depth labels of "dieptes" ("1".."6"; empty where missing) and the records of the member
// named after the probe. "," reads as "."; a missing value is 0; a value that cannot be read is 0 for that record
// only. A record whose "D1".."D6", "t1", "t2" and "t3" are all 0 is left out whatever its "hum1"; otherwise only
// the non-zero values are kept. An empty probe reads no records.
struct SoilTempReply : ViewReply {
    std::array<QString, 6> depthTitles;
    std::array<PointRun, 6> depths; // "D1".."D6"
    PointRun canopy;                // "t1"
    PointRun outside;               // "t2"
    PointRun humidity;              // "hum1"
    PointRun dewPoint;              // "tdew"
    PointRun rain;                  // "reen"
    // The Temperatures page's first soil range: lowest non-zero depth value (from 100) up to the highest non-zero
    // depth or canopy value (from 0).
    double soilLowest = 100;
    double soilHighest = 0;
};
SoilTempReply readSoilTempReply(const QByteArray& body, const QString& probe);

// "getFlowMeter.php": "flowlvl" (rounded to two decimals, halves to even; 0 when missing or unreadable), then
// "grafieke". With a level above 0 every reading also gets an expected-flow point at the level, and a reading is
// red when "colors" holds a member named exactly as its time stamp whose value is exactly "red". `received` needs
// "grafieke".
struct FlowMeterReply : ViewReply {
    double level = 0;
    PointRun flow;
    std::vector<bool> red; // one per flow point
    PointRun expected;
};
FlowMeterReply readFlowMeterReply(const QByteArray& body);

} // namespace ovira
