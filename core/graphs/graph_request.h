#pragma once

#include "core/net/form.h"

#include <QString>

namespace ovira {

// What one graph-data request sends; `TMyThreadGrafieke` carries these as its public fields.
struct GraphRequest {
    QString sUser;    // "username"
    QString sPW;      // "password"
    QString sGroep;   // "groepnaam"
    QString sPlaas;   // "plaasnaam"
    QString sKryLand; // "field": the field asked for, never whatever is current when the post goes out
    QString sLoad;    // "load": a period caption, empty for the full season
    QString sSeisoen; // "seisoen", sent only with bHistory
    bool bHistory = false;
    bool bSummary = false; // the season summary asks with "summary" = "1"
};

// The pairs in the order the script expects them; `id` is the request's random number (0 to 999998).
FormFields grafiekeForm(const GraphRequest& request, int id);
// A fresh random "id" for the form.
int grafiekeRequestId();
// The history script for an archived season, otherwise the live one.
const char* grafiekeScript(bool history);

inline constexpr char kGrafiekeScript[] = "/actcode/apps/getgrafieke.php";
inline constexpr char kGrafiekeHistScript[] = "/actcode/apps/getGrafiekeHist.php";

} // namespace ovira
