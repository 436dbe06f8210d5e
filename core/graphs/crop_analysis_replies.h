#pragma once

#include "core/graphs/graph_series.h"
#include "core/net/form.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace ovira {

class SignInState;
struct SessionStamp;

// "getIrrigationsGiven.php": the signed-in user, the field asked about, "output" ("analysis" or "email") and "start"
// ("yyyy/mm/dd"), in the order the script reads them; no "id".
FormFields irrigationsGivenForm(const SignInState& state, const SessionStamp& field, const QString& output,
                                const QString& start);

// Replies of the crop and irrigation analyses of the moisture graphs, read off the main thread. Time stamps
// become day counts; a record, member or value that cannot be read is skipped on its own.

// "getMLcropfactors.php": the learned low, mean and high crop factors of every "mydata" member (any case), each
// only above 0. `isObject` is false for a body that is not a JSON object (nothing drawn, nothing said);
// `hasMyData` tells a reply without "mydata", which means the field has no crop details yet.
struct LearnedFactorsReply {
    bool isObject = false;
    bool hasMyData = false;
    PointRun low;
    PointRun mean;
    PointRun high;
};
LearnedFactorsReply readLearnedCropFactors(const QByteArray& body);

// "getgrafieke.php" with "addyear": last year's deficits ("TB", "TO" of "Grafieke") and depth readings
// ("D1".."D6" of "probedata"), each with a 0 at its time for the chart's zero or field-capacity line. `complete`
// is false when the body is not an object or lacks either member; what was read stays.
struct LastYearReadings {
    bool complete = false;
    PointRun top;
    PointRun topZero;
    PointRun bottom;
    PointRun bottomZero;
    std::array<PointRun, 6> depths;
    std::array<PointRun, 6> depthZeros;
};
LastYearReadings readLastYearReadings(const QByteArray& body);

// "getIrrigationsGiven.php" with "output" "analysis": per dated member, the irrigation given above
// `actualAbove` (labelled with its text, coloured from "gegeekleur", $FF0026FF when missing) and the irrigation
// recommended above 0. Members whose names are not dates are skipped; a colour that is not a number ends the
// reading, keeping the bars read before it.
struct IrrigationAnalysis {
    PointRun actual;
    std::vector<QString> actualLabels;
    std::vector<quint32> actualColours;
    PointRun recommended;
};
IrrigationAnalysis readIrrigationAnalysis(const QByteArray& body, double actualAbove);

} // namespace ovira
