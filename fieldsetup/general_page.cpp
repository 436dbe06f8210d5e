/*
 * Builds the grid of fields from the service's JSON reply and sends the requests that rename,
 * copy, delete or recolour one of them. A reply becomes columns first and rows second, because
 * each row is filled by walking the columns and reading the members named by their keys. Clicks
 * come back through the connections made at the end, which turn a cell into a row number, and the
 * action turns that row into a field name before anything is sent. Requests remember the group and
 * farm they were made for, so that a late reply can be checked against the farm now open. The grid
 * is shared with other setup pages, so the click handlers first check which page is shown.
 */
#include "fieldsetup/general_page.h"

#include "core/util/reply_text.h"
#include "core/json/json.h"
#include "core/net/requests.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/forecast_areas_page.h"
#include "fieldsetup/setup_colours.h"
#include "fieldsetup/setup_grid.h"
#include "ui/ask_yes_no.h"
#include "ui/net/post_once.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {


const QString kGroupHint =
    u"Fields will be arranged by group and then by order, groups will print on seperate pages"_s;

// Flattens one level of nesting, in order: [["a"],["b","c"]] gives a, b, c. A value that is not an
// array gives an empty list, so a missing lookup leaves a combo without choices and does not fail
// the page.
QStringList lookupTexts(const JsonValue& list)
{
    QStringList texts;
    if (!list.isArray())
        return texts;
    for (const JsonValue row : list)
        for (const JsonValue text : row)
            texts << text.text();
    return texts;
}

// Accepts dashes or slashes and drops whatever follows the first ten characters: "2024-03-05
// 00:00" becomes "2024/03/05". Empty or malformed text gives an invalid QDate, which callers must
// test before comparing.
QDate serviceDate(const QString& value)
{
    QString text = value.trimmed();
    text.replace(u'-', u'/');
    return QDate::fromString(text.left(10), u"yyyy/MM/dd"_s);
}

// The caption is translated here, while the hint is stored just as it is passed. The key does
// double duty: it identifies the column in click handlers and names the member of the reply that
// fills it.
SetupColumn generalColumn(const QString& key, SetupCellKind kind, int width, const QString& caption,
                          Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, const QString& hint = {})
{
    SetupColumn c;
    c.key = key;
    c.kind = kind;
    c.width = width;
    c.caption = translated(caption);
    c.alignment = alignment;
    c.hint = hint;
    c.level = SetterLevel::Field;
    return c;
}

// A page that is nothing but a message: one column without a key, wide enough for a sentence, and
// one row whose kind says how the text is meant.
SetupPageContent textPage(SetupRowKind kind, const QString& text)
{
    SetupPageContent content;
    content.columns = {SetupColumn{}};
    content.columns.first().width = 600;
    SetupRow row;
    row.kind = kind;
    row.text = text;
    content.rows = {row};
    return content;
}

} // namespace

QColor markerColour(const QString& word)
{
    // Values are 0xAARRGGBB with full alpha, so "groen" is an opaque dark green. Keys must stay in
    // lower case, since the word is trimmed and lowered before the lookup; " Rooi " finds "rooi".
    // An empty word takes the same black default as an unknown one.
    static const QHash<QString, quint32> colours = {{u"groen"_s, 0xFF008000u}, {u"oranje"_s, 0xFFFFA500u},
                                                    {u"rooi"_s, 0xFFFF0000u},  {u"blou"_s, 0xFF0000FFu},
                                                    {u"pink"_s, 0xFFFF00FFu}};
    return QColor::fromRgba(colours.value(word.trimmed().toLower(), 0xFF000000u));
}

// The date is a parameter so that the red and black of the date cells depend on the arguments
// alone. Columns have to be complete, buttons included, before the widths are shared out and
// before any row is read.
SetupPageContent generalPageRows(const QByteArray& reply, int gridWidth, bool rowButtons, const QDate& today)
{
    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue root = document.root();
    // A root that is not an object leaves an empty value here, which then fails the array test and
    // gives the message page. An empty "lande" array passes the test and gives the headings
    // without rows.
    const JsonValue lande = root.isObject() ? root.member("lande") : JsonValue();
    if (!lande.isArray())
        return textPage(SetupRowKind::Failure, u"Problem with data. Does this database have any fields set up yet?"_s);
    const QStringList units = lookupTexts(root.member("units"));
    const QStringList areas = lookupTexts(root.member("gebied"));

    constexpr auto centre = Qt::AlignCenter;
    SetupPageContent content;
    SetupColumn chart = generalColumn(u"chart"_s, SetupCellKind::Icon, 20, {});
    chart.picture = u"charticon"_s;
    chart.hint = u"View charts"_s;
    SetupColumn name = generalColumn(u"land"_s, SetupCellKind::Label, 138, u"Field name"_s,
                                     Qt::AlignLeft | Qt::AlignVCenter, u"Double click to change color of fieldname"_s);
    SetupColumn crop = generalColumn(u"gewas"_s, SetupCellKind::Edit, 50, u"Current Crop"_s,
                                     Qt::AlignLeft | Qt::AlignVCenter, kGroupHint);
    // The crop-factor sets open from the blue "load" in the heading, not from the caption or the crop cells; the
    // graphs' overlay has no chooser to open.
    if (rowButtons) {
        crop.headingLink = translated(u"load"_s);
        crop.headingLinkHint = translated(u"Click to load other cropfactors"_s);
    }
    SetupColumn area = generalColumn(u"gebied"_s, SetupCellKind::Combo, 100, u"Forecast"_s,
                                     Qt::AlignLeft | Qt::AlignVCenter, translated(u"Request a new forecast area"_s));
    area.choices = areas;
    area.headingPicture = u"addprobe"_s;
    SetupColumn unit = generalColumn(u"eenheid"_s, SetupCellKind::Combo, 60, u"Unit"_s, centre);
    unit.choices = units;
    content.columns = {
        chart,
        name,
        generalColumn(u"probelys"_s, SetupCellKind::Label, 75, u"Probe"_s),
        crop,
        area,
        generalColumn(u"landgroep"_s, SetupCellKind::Edit, 90, u"Group"_s, centre, kGroupHint),
        generalColumn(u"ha"_s, SetupCellKind::Edit, 40, u"Ha"_s, centre),
        generalColumn(u"orde"_s, SetupCellKind::Edit, 40, u"Order"_s, centre, kGroupHint),
        generalColumn(u"plantdatum"_s, SetupCellKind::Date, 90, u"Planting Date"_s, centre,
                      u"Date crop was planted, cropfactors start at this date"_s),
        generalColumn(u"oesdatum"_s, SetupCellKind::Date, 90, u"Harvest Date"_s, centre,
                      u"Any field past this date will not show in the recommendations and readings will not "
                      u"update beyond this date"_s),
        unit,
        generalColumn(u"maxmm"_s, SetupCellKind::Edit, 70, u"Max MM"_s, centre,
                      u"0 to disable. Maximum mm irrigation. If recommendation exceed this value then it will "
                      u"be divided in different irrigations, for example if set to 16 and the recommendation "
                      u"is 32 then 2x16mm instead of 32mm will be displayed"_s)};
    // The buttons are appended before the widths are added up, so their 4 x 62 = 248 pixels are
    // taken from the crop column.
    if (rowButtons)
        for (const auto& [key, caption] : {std::pair{u"rename"_s, u"Rename"_s}, {u"copy"_s, u"Copy"_s},
                                           {u"archive"_s, u"Archive"_s}, {u"delete"_s, u"Delete"_s}}) {
            // A button column has an empty heading; the text on the button travels in the picture
            // member.
            SetupColumn button = generalColumn(key, SetupCellKind::Button, 62, {}, centre);
            button.picture = translated(caption);
            content.columns << button;
        }
    // What the other columns leave goes to the crop; a narrow window scrolls sideways instead of hiding it.
    int othersWidth = 0;
    // The crop column counts as 0 here, otherwise its starting width would be subtracted from its
    // own share.
    for (const SetupColumn& c : content.columns)
        othersWidth += c.key == u"gewas"_s ? 0 : c.width;
    for (SetupColumn& c : content.columns)
        if (c.key == u"gewas"_s) {
            // With buttons the other columns take 1061 pixels: a grid of 1300 gives the crop 239,
            // while one of 1000 would give -61 and so gets the minimum of 50. Without buttons they
            // take 813, and the same 1000 leaves 187.
            c.width = std::max(50, gridWidth - othersWidth);
            c.fills = true;
        }

    // Both date checks below measure against tomorrow, not today, but in opposite directions.
    const QDate tomorrow = today.addDays(1);
    for (const JsonValue item : lande) {
        const QString land = item.member("land").text();
        SetupRow row;
        // The name is the field's identity for the actions, which send it to the service; the row
        // number is never sent.
        row.identity.land = land;
        // Icons and buttons have no member in the reply. For the rest the column key is the member
        // name, so a new data column needs no code here as long as its key matches the reply.
        for (const SetupColumn& c : content.columns)
            if (c.kind != SetupCellKind::Button && c.kind != SetupCellKind::Icon)
                row.values.insert(c.key, item.member(c.key.toStdString()).text());
        row.colours.insert(u"land"_s, markerColour(item.member("kleur").text()));
        row.prompts.insert(u"gewas"_s, translated(u"Crop"_s));
        // A forecast area that is no choice is still shown as the field's.
        const QString fieldArea = row.values.value(u"gebied"_s);
        // The list is copied before the extra name is added, so one field's unlisted area does not
        // turn up among the choices of the other rows.
        if (!fieldArea.isEmpty() && !areas.contains(fieldArea))
            row.choices.insert(u"gebied"_s, QStringList(areas) << fieldArea);
        const QDate planted = serviceDate(row.values.value(u"plantdatum"_s));
        // With today at 10 May, a planting date of 11 May is still black and 12 May is red. A date
        // that cannot be read sets no colour at all.
        if (planted.isValid())
            row.colours.insert(u"plantdatum"_s, planted > tomorrow ? kRed : kBlack);
        const QDate harvest = serviceDate(row.values.value(u"oesdatum"_s));
        // With today at 10 May, a harvest date of 10 May is already red and 11 May is black.
        if (harvest.isValid())
            row.colours.insert(u"oesdatum"_s, harvest < tomorrow ? kRed : kBlack);
        // This has to come after the harvest colouring: the grey replaces the red or black set
        // just above. The date itself stays in the row's values; the cell is disabled and given a
        // caption.
        if (item.member("perm").text().compare(u"1"_s, Qt::CaseInsensitive) == 0) {
            row.disabled.insert(u"oesdatum"_s);
            row.captions.insert(u"oesdatum"_s, translated(u"Perennial Crop"_s));
            row.colours.insert(u"oesdatum"_s, kGrey);
        }
        content.rows << row;
    }
    return content;
}

// The page is the QObject parent and so deletes this object, which is why the page can be held by
// plain reference. The services must outlive both.
GeneralPageActions::GeneralPageActions(ProgramServices& services, FieldSetupPage& page)
    : QObject(&page), m_services(services), m_page(page)
{
}

// Callers copy the group and farm when they send, and compare them here when the reply arrives.
// Both must match, since two groups could each have a farm of the same name.
bool GeneralPageActions::stillOnFarm(const QString& groep, const QString& plaas) const
{
    const SignInState& state = m_services.signIn();
    return state.sCurrentGroep == groep && state.sCurrentPlaas == plaas;
}

// Uses the page's own menu entry, so a reload after a write takes the same path as choosing
// General by hand.
void GeneralPageActions::reload()
{
    m_page.lbFieldSetupMenuClick(SetupPageId::General);
}

// The dialog is opened without blocking, so the grid may be rebuilt before the user answers. The
// field's name is therefore captured now, and the row number is not used again.
void GeneralPageActions::rename(int row)
{
    const QString land = m_page.model->row(row).identity.land;
    // Keeps to one panel at a time. The pointer is a QPointer, which turns null when its dialog
    // deletes itself on close, so this is either an open panel or a harmless delete of null.
    delete m_panel;
    auto* dialog = new QInputDialog(&m_page);
    dialog->setObjectName(u"renamePanel"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(translated(u"Rename field"_s));
    dialog->setLabelText(translated(u"Rename to: "_s));
    dialog->setTextValue(land);
    dialog->setOkButtonText(translated(u"Rename"_s));
    m_panel = dialog;
    // The signal comes when the dialog is accepted, not when it is cancelled. Spaces around the
    // new name are cut, and a name of nothing but spaces is reported without sending anything.
    connect(dialog, &QInputDialog::textValueSelected, this, [this, land](const QString& text) {
        const QString name = text.trimmed();
        if (name.isEmpty()) {
            ShowMessageTranslated(u"No new name entered"_s);
            return;
        }
        renameTo(land, name);
    });
    dialog->open();
}

// Runs after the rename dialog has been accepted, with both names already settled. The group and
// farm are copied out of the sign-in state because that state may change while the request is
// under way.
void GeneralPageActions::renameTo(const QString& from, const QString& to)
{
    const SignInState& state = m_services.signIn();
    const QString groep = state.sCurrentGroep;
    const QString plaas = state.sCurrentPlaas;
    WriteAction action;
    action.scriptPath = u"/actcode/apps/renameField.php"_s;
    // "on" carries the old name and "nn" the new one; swapping them would ask for the opposite
    // rename.
    action.fields = {{u"us"_s, state.sCurrentUser}, {u"pw"_s, state.sCurrentPassword}, {u"groepnaam"_s, groep},
                     {u"plaasnaam"_s, plaas},       {u"on"_s, from},                   {u"nn"_s, to},
                     {u"id"_s, QString::number(randomId())}};
    action.refusedMessage = u"Problem renaming field"_s;
    action.connectionMessage = u"Problem with connection"_s;
    action.stillWanted = [this, groep, plaas] { return stillOnFarm(groep, plaas); };
    action.reload = [this] { reload(); };
    action.reloadAfter = ReloadAfter::Always;
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
}

// Builds the panel by hand because it needs three inputs. Nothing is sent until Create is pressed,
// and the source field is remembered by name for the reason given in rename.
void GeneralPageActions::copy(int row)
{
    const QString land = m_page.model->row(row).identity.land;
    delete m_panel;
    auto* dialog = new QDialog(&m_page);
    dialog->setObjectName(u"copyPanel"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(translated(u"Copy field"_s));
    auto* layout = new QHBoxLayout(dialog);
    auto* caption = new QLabel(translated(u"Copy "_s) + land + translated(u" to? "_s), dialog);
    // The label holds a field name typed by a user. Without plain text, Qt would guess the format
    // and could render a name containing tags as markup.
    caption->setTextFormat(Qt::PlainText);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    // Each call also appends its input to the layout, so the order of calls is the order on
    // screen, and the caption has to be added before the first call. The object name is separate
    // from the translated prompt and stays the same in any language.
    auto edit = [dialog, layout](const QString& name, const QString& prompt, int width) {
        auto* line = new QLineEdit(dialog);
        line->setObjectName(name);
        line->setPlaceholderText(translated(prompt));
        // A placeholder goes as the user types: the name stays.
        line->setAccessibleName(translated(prompt));
        line->setFixedWidth(width);
        layout->addWidget(line);
        return line;
    };
    layout->addWidget(caption);
    QLineEdit* newName = edit(u"field"_s, u"New Field Name"_s, 140);
    QLineEdit* probe = edit(u"probe"_s, u"Probe Number"_s, 140);
    QLineEdit* ha = edit(u"ha"_s, u"Hectare"_s, 60);
    auto* create = new QPushButton(translated(u"Create field"_s), dialog);
    create->setObjectName(u"createField"_s);
    auto* cancel = new QPushButton(translated(u"Cancel"_s), dialog);
    layout->addWidget(create);
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(create, &QPushButton::clicked, this, [this, land, dialog, newName, probe, ha, create] {
        const QString name = newName->text();
        const QString number = probe->text().trimmed().toUpper();
        // Both checks return before the button or the service is touched, so the panel stays open
        // with what was typed. The hectares are not checked: an empty value is sent as it is.
        if (name.trimmed().isEmpty()) {
            ShowMessageTranslated(u"No field name entered"_s);
            return;
        }
        if (number.isEmpty()) {
            ShowMessageTranslated(u"No probe number entered"_s);
            return;
        }
        const SignInState& state = m_services.signIn();
        const QString groep = state.sCurrentGroep;
        const QString plaas = state.sCurrentPlaas;
        create->setText(translated(u"Please wait..."_s));
        // A copy creates a field: it goes once, and the button stays off until the reply, so nothing doubles it.
        WriteAction action;
        action.scriptPath = u"/actcode/apps/copyfield.php"_s;
        action.fields = {{u"username"_s, state.sCurrentUser}, {u"password"_s, state.sCurrentPassword},
                         {u"groepnaam"_s, groep},             {u"plaasnaam"_s, plaas},
                         {u"ouland"_s, land},                 {u"nuweland"_s, name.trimmed()},
                         {u"probe"_s, number},                {u"ha"_s, ha->text().trimmed()},
                         {u"id"_s, QString::number(randomId())}};
        action.busyWidgets = {create};
        action.refusedMessage = u"Problem copying field"_s;
        action.connectionMessage = u"Problem with connection"_s;
        action.stillWanted = [this, groep, plaas] { return stillOnFarm(groep, plaas); };
        // The user may cancel while the request runs, and the dialog then deletes itself along
        // with its button. The guarded pointers turn null in that case and the callback does
        // nothing. Success closes the panel; any other outcome keeps the typed values and gives
        // the button its text back for another try.
        action.done = [dialog = QPointer<QDialog>(dialog), create = QPointer<QPushButton>(create)](WriteOutcome outcome,
                                                                                                  const HttpResult&) {
            if (outcome == WriteOutcome::Sukses && dialog)
                dialog->close();
            else if (create)
                create->setText(translated(u"Create field"_s));
        };
        action.reload = [this] { reload(); };
        action.reloadAfter = ReloadAfter::Always;
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
    });
    m_panel = dialog;
    // Opening does not block, so the focus can be set right after it and the user can start typing
    // the new name.
    dialog->open();
    newName->setFocus();
}

void GeneralPageActions::remove(int row)
{
    const QString land = m_page.model->row(row).identity.land;
    askYesNo(u"Really delete "_s + land + u" and any probes attached to it from the database?"_s, &m_page,
             [this, land, row] {
                 const SignInState& state = m_services.signIn();
                 const QString groep = state.sCurrentGroep;
                 const QString plaas = state.sCurrentPlaas;
                 // The question is answered later, when the grid may hold other rows. The row is
                 // marked only if it still exists and still shows this field; if another field has
                 // moved to that position, its button is left alone. The delete request goes by
                 // name and does not depend on this test.
                 if (row < m_page.model->rowCountOf() && m_page.model->row(row).identity.land == land) {
                     // Nothing in this method undoes the caption or the disabled state; rows built
                     // by a reload come without them.
                     m_page.model->setCellCaption(row, u"delete"_s, translated(u"Deleting..."_s));
                     m_page.model->setCellEnabled(row, u"delete"_s, false);
                 }
                 m_services.sStatusText().set(u"Busy, please wait..."_s);
                 WriteAction action;
                 action.scriptPath = u"/actcode/apps/deleteField.php"_s;
                 action.fields = {{u"us"_s, state.sCurrentUser}, {u"pw"_s, state.sCurrentPassword},
                                  {u"groepnaam"_s, groep},       {u"plaasnaam"_s, plaas},
                                  {u"land"_s, land},             {u"id"_s, QString::number(randomId())}};
                 action.waitText = u"Deleting "_s + land;
                 action.refusedMessage = u"Problem deleting field"_s;
                 action.connectionMessage = u"Problem with connection"_s;
                 action.stillWanted = [this, groep, plaas] { return stillOnFarm(groep, plaas); };
                 action.reload = [this] { reload(); };
                 action.reloadAfter = ReloadAfter::Always;
                 postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action, &m_page);
             }, true);
}

// The service chooses the colour: the request names the field, and the reply is the word for its
// new colour. Only that cell is then repainted, without a reload. A user who may not edit data
// gets no message.
void GeneralPageActions::nextColour(int row)
{
    if (!m_services.signIn().bMayEditData)
        return;
    const QString land = m_page.model->row(row).identity.land;
    const SignInState& state = m_services.signIn();
    const QString groep = state.sCurrentGroep;
    const QString plaas = state.sCurrentPlaas;
    const FormFields fields{{u"us"_s, state.sCurrentUser}, {u"pw"_s, state.sCurrentPassword},
                            {u"groepnaam"_s, groep},       {u"plaasnaam"_s, plaas},
                            {u"land"_s, land},             {u"id"_s, QString::number(randomId())}};
    SetupGridModel* model = m_page.model;
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/setNextColor.php"_s, fields,
             [this, model, row, land, groep, plaas](const HttpResult& result) {
                 const QString word = replyText(result.body).trimmed();
                 // No answer, or none that is a word: the name keeps the colour it had.
                 const bool answered = result.isHttpOk() && !word.isEmpty() && !word.contains(u' ');
                 m_services.sStatusText().set(answered ? u"Done"_s : u"Problem with connection"_s);
                 // The status text is set before this test, so the outcome is reported even if the
                 // user has moved to another farm; the grid is then left untouched.
                 if (!answered || !stillOnFarm(groep, plaas))
                     return;
                 // Rows may have been reloaded since the double-click. Checking the range first
                 // keeps the lookup valid, and checking the name keeps the colour off another
                 // field.
                 if (row < model->rowCountOf() && model->row(row).identity.land == land)
                     model->setCellColour(row, u"land"_s, markerColour(word));
             });
}

// The actions object is the context of all the connections below, so they end when it is destroyed
// with the page. It is returned for the caller to use, not to delete.
GeneralPageActions* installGeneralPage(FieldSetupPage& page, ProgramServices& services)
{
    auto* actions = new GeneralPageActions(services, page);
    // Whether the page is drawn as an overlay is asked at each build, not once at installation,
    // and so is the width of the visible grid. A page with a drawn field is the overlay and gets
    // no row buttons.
    page.setPageBuilder(SetupPageId::General, [&page](const QByteArray& reply) {
        const bool overlay = page.drawnField() != nullptr;
        return generalPageRows(reply, page.lbFieldSetup->viewport()->width(), !overlay);
    });
    QObject::connect(page.lbFieldSetup->gridDelegate(), &SetupGridDelegate::buttonClicked, actions,
                     [&page, actions](const QModelIndex& index) {
                         if (page.shownPage() != SetupPageId::General)
                             return;
                         // Dispatch goes by the column's key, so columns can be added or moved
                         // without changing the handlers.
                         const QString key = index.data(SetupGridModel::KeyRole).toString();
                         if (key == u"rename"_s)
                             actions->rename(index.row());
                         else if (key == u"copy"_s)
                             actions->copy(index.row());
                         else if (key == u"delete"_s)
                             actions->remove(index.row());
                     });
    QObject::connect(page.lbFieldSetup, &QAbstractItemView::doubleClicked, actions,
                     [&page, actions](const QModelIndex& index) {
                         if (page.shownPage() == SetupPageId::General &&
                             index.data(SetupGridModel::KeyRole).toString() == u"land"_s)
                             actions->nextColour(index.row());
                     });
    // The crop heading's "load" leads to the crop factors; the forecast heading's picture asks for a new area.
    QObject::connect(page.lbFieldSetup, &SetupGridView::headingLinkClicked, actions, [&page](const QString& key) {
        if (page.shownPage() != SetupPageId::General || key != u"gewas"_s)
            return;
        // The chooser is an optional callback set from elsewhere. When it is empty, the link falls
        // back to the Cropfactors page.
        if (page.openCropFactorSets)
            page.openCropFactorSets();
        else
            page.lbFieldSetupMenuClick(SetupPageId::Cropfactors);
    });
    QObject::connect(page.lbFieldSetup->horizontalHeader(), &QHeaderView::sectionClicked, actions,
                     [&page, &services](int section) {
                         // The size test must stand before the indexing, as the header's section
                         // number is used directly as a column index. A click anywhere on the
                         // forecast heading counts, not just one on its picture.
                         if (page.shownPage() == SetupPageId::General && section < page.model->columns().size() &&
                             page.model->columns()[section].key == u"gebied"_s)
                             RequestForecastAreaclick(services, &page);
                     });
    return actions;
}

} // namespace ovira

#include "moc_general_page.cpp"
