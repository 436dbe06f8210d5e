#pragma once

#include "core/net/form.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace ovira {

struct SoilTempReply;

// "getsoiltemps.php": the field's soil and canopy temperatures, or with `download` the same readings as the
// service's CSV file. Everything is captured when the request starts.
inline constexpr const char* kSoilTempsScript = "/actcode/apps/getsoiltemps.php";

struct SoilTempsRequest {
    QString user;
    QString password;
    QString groepnaam;
    QString plaasnaam;
    QString land;
    int id = 0;
    QString load; // the setting "quickviewdays" as stored
    bool download = false;
};
FormFields soilTempsForm(const SoilTempsRequest& request);

// The soil chart's range before any fit: the reply's lowest to highest reading, ordered; 0 .. 100 without any.
std::pair<double, double> soilAxisRange(const SoilTempReply& reply);

// A value range fitted to the values shown: each end moves outward by 5% of its own size, so a negative lowest
// value stays in view (-4 gives -4.2) as a positive one does (15 gives 14.25). Nothing when the values span
// nothing (hi not above lo).
std::optional<std::pair<double, double>> paddedValueRange(double lo, double hi);

// Lowest and highest of the values whose time lies in [from, to], both ends included; nothing when none does.
struct ValueSpan {
    double lo = 0;
    double hi = 0;
};
std::optional<ValueSpan> valueSpanWithin(const std::vector<double>& times, const std::vector<double>& values,
                                         double from, double to);

// The "+" and "-" of a value axis: "+" narrows by 3 at each end while the range is more than 6, "-" widens.
std::optional<std::pair<double, double>> zoomedIn(double minimum, double maximum);
std::pair<double, double> zoomedOut(double minimum, double maximum);

} // namespace ovira
