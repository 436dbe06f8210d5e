/*
 * Lets a user replace the weather station of one field or of a whole farm. A click on a station
 * cell opens the panel and posts for the station list; picking a station posts for its readings,
 * and usable readings bring the two link buttons with them. A link posts the new station, and an
 * accepted one leaves as a signal that the install function turns into changed rows or a reopened
 * page. m_field and m_station carry the choice from step to step, and m_request ties a list or
 * readings reply to the newest request.
 */
#include "fieldsetup/weather_station_chooser.h"

#include "core/json/json.h"
#include "core/net/requests.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/irrigation_pages.h"
#include "fieldsetup/setup_grid.h"
#include "ui/ask_yes_no.h"
#include "ui/net/post_once.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/wrapping_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The station's name as the service sent it; the list shows it in capitals.
constexpr int kStationRole = Qt::UserRole + 1;

} // namespace

WeatherStationChooser::WeatherStationChooser(ProgramServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(u"pnlWeatherstationdetail"_s);
    setFixedHeight(250);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    lblSelectWeatherstation = new QLabel(this);
    lblSelectWeatherstation->setTextFormat(Qt::PlainText); // it names the field as the service does
    QFont title = lblSelectWeatherstation->font();
    title.setPixelSize(15);
    lblSelectWeatherstation->setFont(title);
    lblSelectWeatherstation->setFixedHeight(25);
    column->addWidget(lblSelectWeatherstation);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    edSearch = new QLineEdit(this);
    edSearch->setPlaceholderText(translated(u"Search weatherstations"_s));
    edSearch->setClearButtonEnabled(true);
    lbWeatherstationdetail = new QListWidget(this);
    lbWeatherstationdetail->setObjectName(u"lbWeatherstationdetail"_s);
    left->addWidget(edSearch);
    left->addWidget(lbWeatherstationdetail);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(353);
    left->setContentsMargins(0, 0, 0, 0);
    lbWeatherstationLastREadings = new QListWidget(this);
    lbWeatherstationLastREadings->setObjectName(u"lbWeatherstationLastREadings"_s);
    // Rows here are read or carry a link button, so a click on one selects nothing.
    lbWeatherstationLastREadings->setSelectionMode(QAbstractItemView::NoSelection);
    lists->addWidget(leftBox);
    lists->addWidget(lbWeatherstationLastREadings, 1);
    column->addLayout(lists, 1);

    // Rows are hidden, not removed, so each keeps its stored name while the search changes. An
    // empty search is contained in any text and brings the whole list back.
    connect(edSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (int i = 0; i < lbWeatherstationdetail->count(); ++i) {
            QListWidgetItem* item = lbWeatherstationdetail->item(i);
            item->setHidden(!item->text().contains(text.trimmed(), Qt::CaseInsensitive));
        }
    });
    // The stored name is passed on, since the row's text was put in capitals and the service is
    // asked by the name it sent.
    connect(lbWeatherstationdetail, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { KiesWeerstasieClick(item->data(kStationRole).toString()); });
}

// Both reply handlers call this before reading members. A body that is no JSON object, or has no
// load_sukses, is told in a message whatever inList says. inList decides just where a refusal by
// the service goes: into the readings list or into a message.
bool WeatherStationChooser::replyUsable(const QByteArray& reply, bool inList)
{
    const JsonDocument document = JsonDocument::parse(reply);
    if (!document.isValid() || !document.root().isObject()) {
        ShowMessageTranslated(u"Problem with weatherstation data received. Please try again."_s);
        return false;
    }
    const JsonValue sukses = document.root().exactMember("load_sukses");
    if (!sukses.isValid()) {
        ShowMessageTranslated(u"Problem with weatherstation data. Please try again."_s);
        return false;
    }
    if (sukses.text() != u"true"_s) {
        // The service's own words, unchanged.
        if (inList)
            lbWeatherstationLastREadings->addItem(sukses.text());
        else
            ShowMessageTranslated(sukses.text());
        return false;
    }
    return true;
}

// Resets the panel before the post, so nothing of the field opened before stays on view while the
// list loads.
void WeatherStationChooser::loadweatherstationdata(const QString& field, const QString& currentStation)
{
    m_field = field;
    // With no station held, link() returns at once until one is picked for this field.
    m_station.clear();
    lblSelectWeatherstation->setText(translated(u"Select new weatherstation for field: "_s) + field);
    lbWeatherstationdetail->clear();
    lbWeatherstationLastREadings->clear();
    edSearch->clear();
    show();
    const SignInState& state = m_services.signIn();
    const FormFields fields{{u"us"_s, state.sCurrentUser},         {u"pw"_s, state.sCurrentPassword},
                            {u"groepnaam"_s, state.sCurrentGroep}, {u"plaasnaam"_s, state.sCurrentPlaas},
                            {u"id"_s, QString::number(randomId())}, {u"kw"_s, u"lys"_s}};
    // The number is captured by the reply handler. If this is request 4 and another field is
    // opened, that one becomes 5, and reply 4 then no longer matches m_request and fills nothing.
    const int request = ++m_request;
    m_services.sStatusText().set(u"Busy, please wait..."_s);
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/getwsdata.php"_s, fields,
             [this, request, currentStation](const HttpResult& result) {
                 m_services.sStatusText().set(result.transportOk ? u"Done"_s : u"Problem with connection"_s);
                 // A failed transport goes on as an empty body, which holds no JSON object, so
                 // replyUsable tells the user of it.
                 if (request == m_request)
                     showStations(result.transportOk ? result.body : QByteArray(), currentStation);
             });
}

// Fills the list from the reply's members and, when the field's present station is among them,
// goes straight on to its readings.
void WeatherStationChooser::showStations(const QByteArray& reply, const QString& currentStation)
{
    if (!replyUsable(reply, false))
        return;
    const JsonDocument document = JsonDocument::parse(reply);
    QListWidgetItem* current = nullptr;
    // The load_sukses member is passed over by its text, "true", not by its name.
    for (const JsonValue member : document.root()) {
        if (member.text() == u"true"_s)
            continue;
        // Giving the list as parent appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(member.text().toUpper(), lbWeatherstationdetail);
        item->setData(kStationRole, member.text());
        // Case and outer spaces of the present station don't matter, and the first match is kept
        // if a name comes twice.
        if (!current && member.text().compare(currentStation.trimmed(), Qt::CaseInsensitive) == 0)
            current = item;
    }
    // Setting the current item doesn't emit itemClicked, so the readings are asked for directly.
    if (current) {
        lbWeatherstationdetail->setCurrentItem(current);
        KiesWeerstasieClick(current->data(kStationRole).toString());
    }
}

// Holds the station at once, but the link buttons come with the readings reply. Clearing the list
// takes away the buttons that belonged to the station picked before.
void WeatherStationChooser::KiesWeerstasieClick(const QString& station)
{
    m_station = station;
    lbWeatherstationLastREadings->clear();
    lbWeatherstationLastREadings->addItem(translated(u"Loading most recent readings..."_s));
    const SignInState& state = m_services.signIn();
    const FormFields fields{{u"us"_s, state.sCurrentUser},         {u"pw"_s, state.sCurrentPassword},
                            {u"groepnaam"_s, state.sCurrentGroep}, {u"plaasnaam"_s, state.sCurrentPlaas},
                            {u"ws"_s, station},                    {u"kw"_s, u"det"_s},
                            {u"id"_s, QString::number(randomId())}};
    // Same counter as the list request, so picking a second station, or opening another field,
    // makes this reply stale.
    const int request = ++m_request;
    m_services.sStatusText().set(u"Busy, please wait..."_s);
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/getwsdata.php"_s, fields,
             [this, request](const HttpResult& result) {
                 m_services.sStatusText().set(result.transportOk ? u"Done"_s : u"Problem with connection"_s);
                 // Checked before the clear: the rows now in the list belong to a newer request
                 // and must stay.
                 if (request != m_request)
                     return;
                 // Takes away the loading line before the readings, or the refusal, are added.
                 lbWeatherstationLastREadings->clear();
                 showReadings(result.transportOk ? result.body : QByteArray());
             });
}

// Lists the members as "name: text" and puts the link rows under them. An unusable reply returns
// before the buttons are made, so a station whose readings did not load offers no link.
void WeatherStationChooser::showReadings(const QByteArray& reply)
{
    if (!replyUsable(reply, true))
        return;
    const JsonDocument document = JsonDocument::parse(reply);
    for (const JsonValue member : document.root())
        if (member.name() != u"load_sukses"_s)
            lbWeatherstationLastREadings->addItem(member.name() + u": "_s + member.text());
    // The flag beside each caption becomes link()'s argument: false for m_field, true for the
    // whole farm. The caption may name m_field because opening another field clears this list.
    const std::pair<QString, bool> links[] = {
        {translated(u"Link this weatherstation to "_s) + m_field, false},
        {translated(u"Link this weatherstation to all fields"_s), true}};
    for (const auto& [caption, all] : links) {
        auto* line = new QListWidgetItem(lbWeatherstationLastREadings);
        // Enabled without being selectable, which keeps the button usable.
        line->setFlags(Qt::ItemIsEnabled);
        // The caption wraps within the button's width, so a long field name shows whole.
        auto* button = new WrappingButton(caption, lbWeatherstationLastREadings);
        button->setObjectName(all ? u"btnLinkAll"_s : u"btnLinkField"_s);
        button->setFixedWidth(200);
        // An item doesn't take its height from the widget set on it, so the row is given it here.
        // A caption needing 58 pixels at width 200 gets a row of 58; one needing 24 gets the
        // minimum of 40.
        line->setSizeHint(QSize(210, std::max(40, button->heightForWidth(200))));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(u"QPushButton { background: #2e9e44; color: white; border-radius: 4px; }"_s);
        connect(button, &QPushButton::clicked, this, [this, all] {
            if (all)
                ApplyWeatherStationToDatabaseClick();
            else
                ApplyWeatherStationToFieldClick();
        });
        lbWeatherstationLastREadings->setItemWidget(line, button);
    }
}

// One field's station is replaced without a question, unlike the link to all fields.
void WeatherStationChooser::ApplyWeatherStationToFieldClick()
{
    link(false);
}

void WeatherStationChooser::ApplyWeatherStationToDatabaseClick()
{
    askYesNo(u"Link this weatherstation to all fields? Every field's weatherstation will be replaced."_s, this,
             [this] { link(true); });
}

// Posts the held station as the new value of "weerstasie". The two kinds of link differ in one
// form field: all=yes, or land with the field's name.
void WeatherStationChooser::link(bool all)
{
    // One link runs at a time; a second click before the reply posts nothing.
    if (m_linking || m_station.isEmpty())
        return;
    m_linking = true;
    const SignInState& state = m_services.signIn();
    FormFields fields{{u"us"_s, state.sCurrentUser},
                      {u"pw"_s, state.sCurrentPassword},
                      {u"groepnaam"_s, state.sCurrentGroep},
                      {u"plaasnaam"_s, state.sCurrentPlaas},
                      {u"veld"_s, u"weerstasie"_s}};
    if (all)
        fields.add(u"all"_s, u"yes"_s);
    else
        fields.add(u"land"_s, m_field);
    fields.add(u"waarde"_s, m_station);
    fields.add(u"id"_s, QString::number(randomId()));
    // Copies for the reply handler, since m_field and m_station may have changed by the time the
    // reply comes.
    const QString field = m_field;
    const QString station = m_station;
    m_services.sStatusText().set(u"Busy, please wait..."_s);
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/setValue.php"_s, fields,
             [this, all, field, station](const HttpResult& result) {
                 // Cleared before the outcome is looked at, so a refused or failed link can be
                 // tried again from the panel, which stays open.
                 m_linking = false;
                 m_services.sStatusText().set(result.transportOk ? u"Done"_s : u"Problem with connection"_s);
                 // Only an accepted link changes what the page shows; anything else is said and nothing moves.
                 if (!result.transportOk || !result.body.startsWith("sukses")) {
                     ShowMessageTranslated(u"Problem linking weatherstation"_s);
                     return;
                 }
                 hide();
                 lbWeatherstationdetail->clear();
                 lbWeatherstationLastREadings->clear();
                 if (all) {
                     Q_EMIT linkedToAll(station);
                 } else {
                     // Set before the signal, so a slot that reads the current field finds the one
                     // just linked.
                     m_services.signIn().sCurrentLand = field;
                     Q_EMIT linkedToField(field, station);
                 }
             });
}

// Joins the chooser to the page in both directions: a cell's button opens it, and its two signals
// update the grid. The page is the context object of the signal handlers that capture it, so they
// end with it.
void installWeatherStationChooser(FieldSetupPage& page, ProgramServices& services)
{
    auto* chooser = new WeatherStationChooser(services);
    chooser->setObjectName(u"pnlWeatherstationdetail"_s);
    page.addBelowGrid(chooser);
    SetupGridModel* model = page.model;
    QObject::connect(page.lbFieldSetup->gridDelegate(), &SetupGridDelegate::buttonClicked, chooser,
                     [model, chooser](const QModelIndex& index) {
                         // Buttons of cells with another key are passed over.
                         if (index.data(SetupGridModel::KeyRole).toString() != u"station"_s)
                             return;
                         // The row's "weerstasie" value holds the station itself; the "station"
                         // cell holds the caption made from it, so the value is what the chooser
                         // gets.
                         const SetupRow& row = model->row(index.row());
                         chooser->loadweatherstationdata(row.identity.land, row.values.value(u"weerstasie"_s));
                     });
    QObject::connect(chooser, &WeatherStationChooser::linkedToField, &page,
                     [&page, model](const QString& field, const QString& station) {
                         // The reply may come after the user has moved to another page, whose rows
                         // must not be touched.
                         if (page.shownPage() != SetupPageId::Weatherstation)
                             return;
                         // The search doesn't stop at the first hit, so each cell row of that
                         // field gets the station.
                         for (int r = 0; r < model->rowCountOf(); ++r)
                             if (model->row(r).kind == SetupRowKind::Cells && model->row(r).identity.land == field) {
                                 model->setValueQuietly(r, u"weerstasie"_s, station);
                                 // The label shows the station as the page does when it is opened again.
                                 model->setCellCaption(r, u"station"_s, stationCaption(station));
                             }
                     });
    // Opens the page again through its menu click instead of changing the rows one by one.
    QObject::connect(chooser, &WeatherStationChooser::linkedToAll, &page,
                     [&page] { page.lbFieldSetupMenuClick(SetupPageId::Weatherstation); });
}

} // namespace ovira

#include "moc_weather_station_chooser.cpp"
