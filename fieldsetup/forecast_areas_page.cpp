/*
 * Shows a client's weather forecast areas in the setup grid and carries out the requests to
 * create, delete and look them up. The page builder gives each row that can be acted on a role,
 * and cellClicked reads that role to choose between creating and deleting. Those two are posted as
 * write actions that can bring the page up again, while the coordinates form and the nearest-area
 * lookup go through askForecastService, which just shows the answer. Dialogs and replies come back
 * later, so the grid actions compare the page number, and for a deletion the row's name too,
 * before they go on.
 */
#include "fieldsetup/forecast_areas_page.h"

#include "core/util/reply_text.h"
#include "core/json/json.h"
#include "core/net/form.h"
#include "core/net/requests.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_page_parts.h"
#include "ui/ask_yes_no.h"
#include "ui/net/post_once.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>


using namespace Qt::StringLiterals;

namespace ovira {

namespace {

const QString kForecastScript = u"/actcode/apps/getForecastCreate.php"_s;
const QString kForecastName = u"name"_s;
const QString kStation = u"weerstasie"_s;
const QString kSource = u"srcGebied"_s;
const QString kUpdated = u"lastcalc"_s;
const QString kForecastAction = u"action"_s;
// No column uses this key or the stations key, so their values travel with a row without being
// displayed. The other keys serve as both column and value keys.
const QString kForecastRole = u"role"_s;
const QString kStations = u"stations"_s; // the Create row's serial numbers, one a line

// "createForecast.php", sent once: a request that may have reached the service is not made twice.
void askForecastService(ProgramServices& services, QObject* receiver, const FormFields& fields)
{
    // The callback holds no reference to the services or the fields, only the result it is given.
    postOnce(services.NetHTTPClient1(), services.pool(), receiver, u"/actcode/apps/createForecast.php"_s, fields,
             [](const HttpResult& result) {
                 if (!result.transportOk) {
                     ShowMessageTranslated(requestFailureText(result, u"Problem with connection, please try again"_s));
                     return;
                 }
                 // Whatever text the service sends is shown as its answer, without a check for
                 // success or refusal; a blank reply shows nothing.
                 const QString said = replyText(result.body).trimmed();
                 if (!said.isEmpty())
                     ShowMessageTranslated(said);
             });
}

} // namespace

// Gives the message for the first problem found, in the order name, latitude, longitude, or an
// empty string when all three will do. Callers test for the empty string.
QString forecastAreaProblem(const QString& name, const QString& latitude, const QString& longitude)
{
    if (name.trimmed().isEmpty())
        return u"Please enter a name for the forecast area"_s;
    const std::optional<double> lat = setupNumber(latitude);
    // The missing number is tested first, since the comparisons read its value. Both limits are
    // allowed and exactly zero is refused: "-20.5" and "90" pass, while "90.1", "0" and "abc" do
    // not.
    if (!lat || *lat < -90 || *lat > 90 || *lat == 0)
        return u"Latitude given is not valid. ("_s + latitude + u")"_s;
    const std::optional<double> lon = setupNumber(longitude);
    // The same rule with the wider range: "180" passes, "180.5" and "0" are refused.
    if (!lon || *lon < -180 || *lon > 180 || *lon == 0)
        return u"Longitude given is not valid. ("_s + longitude + u")"_s;
    return {};
}

SetupPageContent forecastAreasPageContent(const QByteArray& reply)
{
    SetupPageContent page;
    // Columns and the opening note are made before the reply is read, so even an unreadable reply
    // gives a page with its headings.
    page.columns = {setupColumn(kForecastName, SetupCellKind::Label, 260, translated(u"Forecast Area"_s)),
                    setupColumn(kStation, SetupCellKind::Label, 100, translated(u"QVX Serial"_s)),
                    setupColumn(kSource, SetupCellKind::Label, 210, translated(u"Nearest Norwegian forecast"_s)),
                    setupColumn(kUpdated, SetupCellKind::Label, 150, translated(u"Updated"_s)),
                    setupColumn(kForecastAction, SetupCellKind::Button, 70, {})};
    for (SetupColumn& c : page.columns)
        c.level = SetterLevel::Client;
    page.rows << setupTextRow(SetupRowKind::Note, u"Use this section to maintain your QVX / Ovira Weather Forecasts"_s);
    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue root = document.root();
    // An unreadable reply, or one that is not an object, ends here: no Create row is offered
    // without a list of stations.
    if (!document.isValid() || !root.isObject())
        return page;

    QStringList stations;
    // These are the serial numbers not set up yet; they become the choices of the Create dialog.
    for (const JsonValue& s : root.member("newstations"))
        stations << s.text();
    if (stations.isEmpty()) {
        page.rows << setupTextRow(SetupRowKind::Note, u"There are no stations that have not been set up"_s);
    } else {
        SetupRow add;
        add.values[kForecastRole] = u"add"_s;
        add.values[kForecastName] = u"Add new Ovira Forecast Area:"_s;
        // A row value is a single text, so the serials are joined with line breaks and
        // btnMLFCAddClick splits them again.
        add.values[kStations] = stations.join(u'\n');
        add.captions[kForecastAction] = u"Create"_s;
        page.rows << add;
    }
    for (const QString& text :
         {QString(), u"Steps to create a new station:"_s,
          u"1. While at the station physically, use the app to set up the QVX station."_s,
          u"2. Come back to this screen and give the station a proper forecast name that is not already in use."_s,
          u"3. After a few hours check back here to see if the station has calculated."_s,
          u"4. Link the fields to the forecast that will now appear under General - Forecast Areas."_s,
          u"5. Sit back and know you did something awesome!"_s, QString(),
          u"Existing stations that you have created:"_s})
        page.rows << setupTextRow(SetupRowKind::Note, text);

    const JsonValue areas = root.member("stations");
    // Only a reply without this member gets the hint to add a first area. A list that is present
    // but empty adds no area rows and still ends with the note about pending stations.
    if (!areas.isValid()) {
        page.rows << setupTextRow(SetupRowKind::Note, translated(u"No forecasts exists yet, add one to get started."_s));
        return page;
    }
    for (const JsonValue& area : areas) {
        SetupRow row;
        row.values[kForecastRole] = u"area"_s;
        // The area's name is the member's own name in the reply, not a field inside it. It is also
        // what a deletion sends to say which area is meant.
        row.values[kForecastName] = area.name();
        row.values[kStation] = area.member("weerstasie").text();
        row.values[kSource] = area.member("srcGebied").text();
        row.values[kUpdated] = area.member("lastcalc").text();
        row.captions[kForecastAction] = u"Delete"_s;
        row.hints[kForecastAction] = u"Click to delete "_s + area.name();
        page.rows << row;
    }
    page.rows << setupTextRow(SetupRowKind::Note, QString())
              << setupTextRow(SetupRowKind::Note, u"*Stations marked Pending may take up to a few hours to complete. Check back again later."_s);
    return page;
}

void ForecastAreasActions::reload()
{
    reopen({SetupPageId::Forecasts});
}

FormFields ForecastAreasActions::pairs() const
{
    // Read afresh for each request, so a request carries the user and farm that are current when
    // it is sent, not those from when the page was built.
    const SignInState& state = m_services.signIn();
    return {{u"username"_s, state.sCurrentUser},
            {u"password"_s, state.sCurrentPassword},
            {u"groepnaam"_s, state.sCurrentGroep},
            {u"plaasnaam"_s, state.sCurrentPlaas}};
}

void ForecastAreasActions::cellClicked(int row, const QString& key)
{
    // Only the button column acts. Note rows have no role, so a click on one falls through both
    // tests below.
    if (row < 0 || row >= m_page.model->rowCountOf() || key != kForecastAction)
        return;
    const QString role = m_page.model->value(row, kForecastRole);
    if (role == u"add"_s)
        btnMLFCAddClick(row);
    else if (role == u"area"_s)
        btnMLFCDeleteClick(row);
}

void ForecastAreasActions::btnMLFCAddClick(int row)
{
    // Opened without blocking, so the page can change while it is up. The row is read only now, to
    // fill the list; the answer uses the dialog's own widgets and needs no row number.
    auto* dialog = new QDialog(&m_page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(u"Add new Ovira Forecast Area:"_s);
    auto* layout = new QFormLayout(dialog);
    auto* stations = new QComboBox(dialog);
    stations->setObjectName(kStations);
    stations->setMaxVisibleItems(25);
    // Skipping empty parts keeps an empty row value from becoming one blank choice.
    stations->addItems(m_page.model->value(row, kStations).split(u'\n', Qt::SkipEmptyParts));
    layout->addRow(translated(u"QVX Serial"_s), stations);
    auto* name = new QLineEdit(dialog);
    name->setObjectName(u"newarea"_s);
    name->setPlaceholderText(translated(u"Name of new forecast area"_s));
    layout->addRow(translated(u"Forecast Area"_s), name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(u"Create"_s);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    const int page = m_pageNumber;
    // The dialog is deleted on closing, but only once control is back in the event loop, so its
    // list and name box can still be read here.
    connect(dialog, &QDialog::accepted, this, [this, page, stations, name] {
        // An answer given after the page number has moved on is dropped, as is one without a
        // station.
        if (page != m_pageNumber || stations->currentText().isEmpty())
            return;
        const QString area = name->text().trimmed();
        // Counted after trimming: " Cape " has four letters and is refused, "Karoo" with five
        // passes. The dialog has already closed by then, so the user starts again from the Create
        // button.
        if (area.size() < 5) {
            ShowPlainMessage(u"Please enter a valid name. (Must be at least 5 characters)"_s);
            return;
        }
        // Sent once: an area whose reply was lost may well have been made.
        WriteAction action;
        action.scriptPath = kForecastScript;
        action.fields = pairs();
        action.fields.add(u"qvxnumber"_s, stations->currentText())
            .add(u"newarea"_s, area)
            .add(u"action"_s, u"addQVX"_s);
        action.waitText = u"Please wait"_s;
        action.refusedMessage = u"The forecast area was not created, please try again"_s;
        action.connectionMessage = u"Problem with connection: the forecast area may not have been created"_s;
        action.reload = [this] { reload(); };
        // The rows are read again even after a failure, because after a lost reply only a fresh
        // list shows whether the area was made.
        action.reloadAfter = ReloadAfter::Always;
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action, &m_page);
    });
    dialog->open();
}

// The name is kept from the moment of the click, because the question is answered later and a row
// number alone may point to a different area by then.
void ForecastAreasActions::btnMLFCDeleteClick(int row)
{
    const QString area = m_page.model->value(row, kForecastName);
    const int page = m_pageNumber;
    askYesNo(u"Are you sure you want to PERMANENTLY delete "_s + area + u"?"_s, &m_page, [this, page, row, area] {
        // Both must still hold: if row 12 showed one area when asked and shows another now,
        // nothing is deleted.
        if (page != m_pageNumber || m_page.model->value(row, kForecastName) != area)
            return;
        // Disabled before posting, so that a second click cannot send the same deletion while the
        // first is under way.
        m_page.model->setCellEnabled(row, kForecastAction, false);
        WriteAction action;
        action.scriptPath = kForecastScript;
        action.fields = pairs();
        // The service is told the area by name; the row number matters only to this grid.
        action.fields.add(u"gebied"_s, area).add(u"action"_s, u"deletefcgebied"_s);
        action.refusedMessage = u"Problem deleting, the forecast area was not deleted"_s;
        action.connectionMessage =
            u"Problem deleting. Item may not be deleted. Check internet connection then try again."_s;
        action.done = [this, page, row, area](WriteOutcome outcome, const HttpResult&) {
            // Checked again, since the grid may have been filled anew while the request ran and
            // the button to restore would belong to another row.
            if (page != m_pageNumber || m_page.model->value(row, kForecastName) != area)
                return;
            // A refusal means the area is still there, so its button comes back. After any other
            // outcome the area may be gone, and the page is read again instead.
            if (outcome == WriteOutcome::Refused)
                m_page.model->setCellEnabled(row, kForecastAction, true);
            else
                reload();
        };
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action, &m_page);
    });
}

void RequestForecastAreaclick(ProgramServices& services, QWidget* parent)
{
    // The form's callback runs after this function has returned, so it keeps a plain pointer to
    // the services, which must outlive the form.
    ProgramServices* shared = &services;
    openSetupForm(parent, translated(u"New forecast area"_s),
                  {{u"Enter a name for new forecast area? eg. \"Port Alfred\""_s, false},
                   {u"Enter Latitude? eg. \"-20.123456\""_s, false},
                   {u"Enter Longitude? eg. \"18.123456\""_s, false}},
             [shared, parent](const QStringList& t) {
                 // A missing answer reads as an empty text, which the check below turns into a
                 // message.
                 const QString name = t.value(0).trimmed();
                 const QString latitude = t.value(1).trimmed();
                 const QString longitude = t.value(2).trimmed();
                 const QString problem = forecastAreaProblem(name, latitude, longitude);
                 if (!problem.isEmpty()) {
                     ShowMessageTranslated(problem);
                     return;
                 }
                 const SignInState& state = shared->signIn();
                 // This script takes the user as "user", whereas the grid's own requests send
                 // "username" through pairs(). The coordinates go as the trimmed text that was
                 // checked, not as reformatted numbers.
                 askForecastService(*shared, parent,
                                    {{u"user"_s, state.sCurrentUser},
                                     {u"password"_s, state.sCurrentPassword},
                                     {u"gebied"_s, name},
                                     {u"latitude"_s, latitude},
                                     {u"longitude"_s, longitude},
                                     {u"id"_s, QString::number(randomId(0, 99998))}});
             });
}

// Sends which probe is meant, with its group and farm, but no coordinates, even though the call is
// started from a coordinate cell. The answer is only shown; the grid is not changed.
void edtFindNearestLocation(ProgramServices& services, QWidget* parent, const QString& probe)
{
    const SignInState& state = services.signIn();
    askForecastService(services, parent,
                       {{u"user"_s, state.sCurrentUser},
                        {u"password"_s, state.sCurrentPassword},
                        {u"groepnaam"_s, state.sCurrentGroep},
                        {u"plaasnaam"_s, state.sCurrentPlaas},
                        {u"probe"_s, probe},
                        {u"id"_s, QString::number(randomId(0, 9998))}});
}

void installForecastAreasPage(FieldSetupPage& page, ProgramServices& services)
{
    // The builder needs nothing but the reply, so it captures nothing.
    page.setPageBuilder(SetupPageId::Forecasts, [](const QByteArray& reply) { return forecastAreasPageContent(reply); });
    auto* actions = new ForecastAreasActions(services, page);
    routeSetupClicks(page, actions, {SetupPageId::Forecasts},
                     [actions](int row, const QString& key) { actions->cellClicked(row, key); });
    // A probe's latitude or longitude, double-clicked on the probes page: the service names its nearest area.
    ProgramServices* shared = &services;
    // The grid is shared by all topics, so this connection hears double clicks on every page and
    // has to sort them out itself. With the actions object as context, it ends when that object
    // does.
    QObject::connect(page.lbFieldSetup, &QAbstractItemView::doubleClicked, actions,
                     [&page, shared](const QModelIndex& index) {
                         const QString key = index.data(SetupGridModel::KeyRole).toString();
                         // Passes only a latitude or longitude cell of an ordinary row while the
                         // probes page is shown; headings and notes are left out by the row kind.
                         if (page.shownPage() != SetupPageId::ProbesSummary ||
                             (key != u"latitude"_s && key != u"longitude"_s) ||
                             page.model->row(index.row()).kind != SetupRowKind::Cells)
                             return;
                         const QString probe = page.model->row(index.row()).identity.probe;
                         // A row without a probe name has nothing to look up, so no request is
                         // sent.
                         if (!probe.trimmed().isEmpty())
                             edtFindNearestLocation(*shared, &page, probe);
                     });
}

} // namespace ovira

#include "moc_forecast_areas_page.cpp"
