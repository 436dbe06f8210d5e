/*
 * Builds the form for a new field, fills its lists from a service reply, checks the input and
 * posts it. LoadFieldSetupNewField prepares the page for a visit; btnSavenewFieldClick turns the
 * filled form into one request, whose answer reaches createDone through the reply callback. The
 * button's enabled state marks a post in progress, and its caption tells how that post went. A
 * session stamp taken before sending decides afterwards whether the answer still belongs to this
 * sign-in and this farm. setServices has to come first, since without services a press does
 * nothing.
 */
#include "signin/create_field_page.h"

#include "signin/form_rows.h"

#include "ui/net/post_once.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "core/net/form.h"
#include "core/net/requests.h"
#include "core/signin/new_client_replies.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

void setChoices(QComboBox* combo, const QStringList& choices)
{
    combo->clear();
    combo->addItems(choices);
    // An empty QComboBox that receives items selects the first one by itself. Index -1 takes that
    // choice back, and the currentIndex() < 0 checks in btnSavenewFieldClick depend on it: the
    // user has to pick from each list.
    combo->setCurrentIndex(-1);
}

} // namespace

CreateFieldPage::CreateFieldPage(QWidget* parent) : TabPage(u"Create Field"_s, parent)
{
    auto* outer = new QVBoxLayout(this);
    auto* box = new QWidget(this);
    box->setMaximumWidth(520);
    outer->addWidget(box);
    // The stretch takes the spare height, so the form stays at the top of the page.
    outer->addStretch(1);
    auto* form = new QFormLayout(box);
    form->addRow(formCaption(box, u"Create Field"_s, 1.5));
    cbWeergebiede = addFormRow<QComboBox>(form, box, u"cbWeergebiede"_s, u"Forecast area"_s);
    cbCrop = addFormRow<QComboBox>(form, box, u"cbCrop"_s, u"Crop"_s);
    calSeasonStart = addFormRow<QDateEdit>(form, box, u"calSeasonStart"_s, u"Plant date"_s);
    calSeasonEnd = addFormRow<QDateEdit>(form, box, u"calSeasonEnd"_s, u"Harvest date"_s);
    // The boxes show the same pattern that the post uses, but the post formats the dates itself,
    // so a change here does not alter what is sent.
    for (QDateEdit* date : {calSeasonStart, calSeasonEnd}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(u"yyyy/MM/dd"_s);
    }
    edtFieldName = addFormRow<QLineEdit>(form, box, u"edtFieldName"_s, u"Field name"_s);
    cbIrrigationSystem = addFormRow<QComboBox>(form, box, u"cbIrrigationSystem"_s, u"Irrigation System"_s);
    edtNewProbe = addFormRow<QLineEdit>(form, box, u"edtNewProbe"_s, u"Probe number"_s);
    btnSavenewField = new QPushButton(box);
    btnSavenewField->setObjectName(u"btnSavenewField"_s);
    setTranslatableText(btnSavenewField, u"Create field"_s);
    form->addRow(QString(), btnSavenewField);
    connect(btnSavenewField, &QPushButton::clicked, this, &CreateFieldPage::btnSavenewFieldClick);
}

void CreateFieldPage::LoadFieldSetupNewField(const QByteArray& reply)
{
    // Emitted before the reply is read, so the page is also requested when the reply turns out to
    // be unusable.
    Q_EMIT pageRequested();
    // The page's own defaults, whatever the reply: a failed load shows no dates of an unset box.
    const QDate today = QDate::currentDate();
    calSeasonStart->setDate(today.addDays(-7));
    calSeasonEnd->setDate(today.addDays(180));
    const std::optional<NewFieldChoices> choices = readNewFieldChoices(reply);
    if (!choices) {
        // No lists of another farm or an earlier visit stay on offer.
        for (QComboBox* combo : {cbWeergebiede, cbCrop, cbIrrigationSystem})
            setChoices(combo, {});
        ShowMessageTranslated(u"Problem getting data"_s, {}, this);
        return;
    }
    setChoices(cbWeergebiede, choices->forecastAreas);
    setChoices(cbCrop, choices->crops);
    setChoices(cbIrrigationSystem, choices->irrigationSystems);
}

void CreateFieldPage::btnSavenewFieldClick()
{
    if (!m_services || !btnSavenewField->isEnabled())
        return;
    // The trimmed text is written back, so the checks, the post and the user see the same value; a
    // name of spaces becomes empty and fails the first check.
    edtFieldName->setText(edtFieldName->text().trimmed());
    edtNewProbe->setText(edtNewProbe->text().trimmed());
    const struct {
        bool missing;
        QString message;
    } checks[] = {
        {edtFieldName->text().isEmpty(), u"No field name entered"_s},
        {edtNewProbe->text().isEmpty(), u"No probe number entered"_s},
        {cbWeergebiede->currentIndex() < 0, u"Select weather forecast region"_s},
        {cbCrop->currentIndex() < 0, u"Select crop first"_s},
        {cbIrrigationSystem->currentIndex() < 0, u"Select irrigation system first"_s},
    };
    // The array order is the order of the messages: with both the name and the crop missing, just
    // the name is reported, and the crop comes up at the next press.
    for (const auto& check : checks) {
        if (check.missing) {
            ShowMessageTranslated(check.message, {}, this);
            return;
        }
    }

    const SignInState& state = m_services->signIn();
    const QString field = edtFieldName->text();
    // The values are gathered before the post starts. The button is disabled during the post but
    // the inputs are not, so later typing must not reach this request. The field name goes out
    // twice, as "land" and as "field".
    const FormFields fields{{u"username"_s, m_services->ReadSetting(u"username"_s)},
                            {u"password"_s, m_services->ReadSetting(u"password"_s)},
                            {u"groepnaam"_s, state.sCurrentGroep},
                            {u"plantdatum"_s, calSeasonStart->date().toString(u"yyyy/MM/dd"_s)},
                            {u"oesdatum"_s, calSeasonEnd->date().toString(u"yyyy/MM/dd"_s)},
                            {u"plaasnaam"_s, state.sCurrentPlaas},
                            {u"land"_s, field},
                            {u"field"_s, field},
                            {u"probe"_s, edtNewProbe->text()},
                            {u"area"_s, cbWeergebiede->currentText()},
                            {u"crop"_s, cbCrop->currentText()},
                            {u"irrsys"_s, cbIrrigationSystem->currentText()},
                            {u"id"_s, QString::number(randomId())}};
    // Together with the isEnabled() test at the top, this keeps a second call from posting the
    // same field again while the answer is awaited.
    btnSavenewField->setEnabled(false);
    setTranslatableText(btnSavenewField, u"Creating field.."_s);
    const SessionStamp stamp = state.stamp();
    const HttpClient& client = m_services->NetHTTPClient1();
    postOnce(client, m_services->pool(), this, u"/actcode/apps/addfield.php"_s, fields,
             [this, stamp](const HttpResult& result) {
                 btnSavenewField->setEnabled(true);
                 const SignInState& now = m_services->signIn();
                 // An answer for an earlier sign-in ends here: the button gets its first caption
                 // back, with no message and no creationFinished.
                 if (!now.isCurrent(stamp, StampScope::SignIn)) {
                     setTranslatableText(btnSavenewField, u"Create field"_s);
                     return;
                 }
                 // Field Setup opens only on the farm the field was made for.
                 createDone(isSukses(result), now.isCurrent(stamp, StampScope::Farm));
             });
}

void CreateFieldPage::createDone(bool created, bool farmStillOpen)
{
    if (!created) {
        // The form stays as filled, and the button may be pressed again.
        setTranslatableText(btnSavenewField, u"Problem adding field"_s);
        ShowMessageTranslated(u"Problem adding field"_s, {}, this);
        Q_EMIT creationFinished(false);
        return;
    }
    setTranslatableText(btnSavenewField, u"Save new field"_s);
    ShowMessageTranslated(u"New field has been added"_s, {}, this);
    // The name and probe number belong to the field just made; the lists and dates keep their
    // values for a following field on the same farm.
    edtFieldName->clear();
    edtNewProbe->clear();
    Q_EMIT creationFinished(true);
    // creationFinished has already gone out at this point, whichever farm is open; fieldCreated
    // follows if the farm has not changed since the press.
    if (farmStillOpen)
        Q_EMIT fieldCreated();
}

} // namespace ovira

#include "moc_create_field_page.cpp"
