#pragma once

#include "core/net/form.h"

#include <QString>

#include <optional>
#include <utility>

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

// The "+" and "-" of a value axis: "+" narrows by 3 at each end while the range is more than 6, "-" widens.
std::optional<std::pair<double, double>> zoomedIn(double minimum, double maximum);
std::pair<double, double> zoomedOut(double minimum, double maximum);

} // namespace ovira
