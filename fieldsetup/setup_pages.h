#pragma once

#include "core/net/form.h"
#include "fieldsetup/setup_grid_model.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace ovira {

// The Field Setup pages, known by identity: a caption is what the user reads, never what picks the page.
enum class SetupPageId {
    General,
    ProbesSummary,
    ProbesDetail,
    SensorsRainFlow,
    SensorsOther,
    Roots,
    Cropfactors,
    CropDetails,
    SoilDetails,
    Weatherstation,
    IrrigationSystem,
    IrrigationAdvanced,
    SmsWarnings,
    PushNotifications,
    SplitValves,
    NewField,
    Billing,
    ClientDetails,
    ClientOptions,
    Users,
    SendRecommendations,
    Forecasts,
    CropStages, // one field's crop-stage table, opened from the field list of the Cropfactors page
    RateCalculator, // the application-rate calculator, opened from the Irrigation System page
};

enum class SetupMenuGroup { FieldSetup, ClientDetails, Advanced };

// How one page is asked for and how its reply comes.
struct SetupPageRequest {
    SetupPageId id;
    SetupMenuGroup group;
    QString caption; // English; shown translated
    QString key;     // "g"
    QString script;  // under "/actcode/apps/"
    FormFields extras;
    bool textLines = false; // lines of comma-separated fields rather than JSON
};

// The menu's entries in the order shown (the crop-stage table is no menu entry).
const QList<SetupPageRequest>& setupPages();
const SetupPageRequest& setupPage(SetupPageId id);

// The page request's form: username, password, groepnaam, plaasnaam, f (the graphs' field when given; for a
// crop-stage table, the field whose table it is; for one row of the rate calculator, that row's field), g, id,
// then the page's own fields.
FormFields setupPageForm(const SetupPageRequest& page, const QString& user, const QString& password,
                         const QString& groep, const QString& plaas, const std::optional<QString>& graphsField,
                         const QString& stagesField, int id);

// The rows of a reply as they came, for pages that have no columns of their own yet: one label column per
// member (JSON) or per field (text lines), the rows keyed by their field, probe, depth or stage. A reply that
// cannot be read gives one failure row.
SetupPageContent rawSetupRows(const SetupPageRequest& page, const QByteArray& reply);

// The field names of a page reply's "lande", in order (the Cropfactors page's field list).
QStringList setupReplyFields(const QByteArray& reply);

} // namespace ovira
