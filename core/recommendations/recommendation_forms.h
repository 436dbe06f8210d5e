#pragma once

#include "core/net/form.h"

#include <QString>

namespace ovira {

// What a recommendations request sends; the request thread carries these as its public fields.
struct RecommendationsRequest {
    QString sUser;         // "username"
    QString sPW;           // "password"
    QString sGroep;        // "groepnaam"
    QString sPlaas;        // "plaasnaam"
    QString sWatterLand;   // "land", one-field mode only
    bool bEenLand = false; // one-field mode: the reply is the nine-line strip of one field
    bool bHourly = false;  // hourly mode: "showhours" = sHours
    bool bBirdsEye = false;
    bool bWysHektaar = false;
    QString sHours = QStringLiteral("30");
    QString sImperial = QStringLiteral("0");
};

// The form fields in the order the script expects them.
FormFields recommendationsForm(const RecommendationsRequest& request, int id);
// The script's address under the service root ("http://host/"); one-field mode asks "?kryeenland=true".
QString recommendationsAddress(const QString& serviceRoot, bool eenLand);

// What a rain request sends.
struct RainRequest {
    bool bKryReport = false; // the annual rain report of one field instead of the rain columns
    bool bWysHektaar = false;
    QString sUser;
    QString sPW;
    QString sGroep;
    QString sPlaas;
    QString swattersensor; // sensor number; empty for the rain columns
    QString sWatterLand;   // "land", only with bKryReport
};

FormFields rainForm(const RainRequest& request, int id);

inline constexpr char kRecommendationsScript[] = "/actcode/apps/getaanbevelings.php";
inline constexpr char kRainScript[] = "/actcode/apps/getrain2.php";

} // namespace ovira
