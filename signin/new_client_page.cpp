/*
 * Collects the details of a new client and its database and posts them to the service.
 * btnAddNewDatabaseClick opens the form and fetches the regions in the background, and loadRegions
 * puts them in the combo box. Button4Click then checks the form and posts it, and createDone
 * either keeps the entries for another try or clears them and emits clientCreated. Both requests
 * share one waiting window, m_waiting, and both are tied to the sign-in they started under, so an
 * answer that arrives after it ended is not applied.
 */
#include "signin/new_client_page.h"

#include "signin/form_rows.h"

#include "ui/net/post_once.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"
#include "core/net/form.h"
#include "core/net/requests.h"
#include "core/signin/new_client_replies.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Asks for the regions a new client may be placed in; a list only reads, so failed tries are repeated.
class TMyThreadRegions final : public MyThread {
public:
    // The client and the status text are held by reference and must outlive the request; the
    // fields and the callback are the thread's own.
    TMyThreadRegions(const HttpClient& client, StatusText& status, FormFields fields,
                     std::function<void(const QByteArray&)> done, QPointer<TfrmWait> waiting)
        : m_client(client), m_status(status), m_fields(std::move(fields)), m_done(std::move(done)),
          m_waiting(std::move(waiting))
    {}

protected:
    void Execute() override
    {
        const QString url = WhichURL(m_client.url(u"/actcode/apps/getClients.php"_s));
        // The second callback puts the number of failures so far in the status, for example "Busy,
        // please wait... 2".
        const HttpResult result = retryRequest(
            [&] {
                m_status.set(u"Checking login details..."_s);
                return m_client.postForm(url, m_fields);
            },
            5, [this](int failures) { m_status.set(u"Busy, please wait... "_s + QString::number(failures)); });
        // When no try gets through, m_reply stays empty and the callback still runs with it, so
        // the waiting window is closed after a failure too.
        if (result.transportOk) {
            m_status.set(u"Please wait..."_s);
            m_reply = result.body;
        }
    }
    void Synchronized() override { m_done(m_reply); }
    // A dropped request does not reach the callback that would close the window, so it is closed
    // here. The QPointer is null if the window has already gone, and deleting null does nothing.
    void Dropped() override { delete m_waiting.data(); }

private:
    const HttpClient& m_client;
    StatusText& m_status;
    FormFields m_fields;
    std::function<void(const QByteArray&)> m_done;
    QPointer<TfrmWait> m_waiting;
    QByteArray m_reply;
};

} // namespace

NewClientPage::NewClientPage(QWidget* parent) : TabPage(u"New Client"_s, parent)
{
    auto* outer = new QVBoxLayout(this);
    tabcontrolNuweKlient = new QTabWidget(this);
    tabcontrolNuweKlient->setObjectName(u"tabcontrolNuweKlient"_s);
    outer->addWidget(tabcontrolNuweKlient);
    // Made without a parent because addTab takes ownership of the page.
    tabCreateNewDatabase = new QWidget();
    tabCreateNewDatabase->setObjectName(u"tabCreateNewDatabase"_s);
    tabcontrolNuweKlient->addTab(tabCreateNewDatabase, QString());
    // The tab is added with an empty title first, since the translated title is set by index and
    // tab 0 has to exist by then.
    setTranslatableTabText(tabcontrolNuweKlient, 0, u"Create New Database"_s);

    auto* column = new QVBoxLayout(tabCreateNewDatabase);
    auto* scroll = new QScrollArea(tabCreateNewDatabase);
    // Lets the form follow the width of the scroll area, up to the maximum of the box, and scroll
    // when the window is too low for all its rows.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(scroll);
    auto* box = new QWidget();
    box->setMaximumWidth(560);
    scroll->setWidget(box);
    auto* form = new QFormLayout(box);

    const auto edit = [box, form](const QString& name, const QString& caption) {
        return addFormRow<QLineEdit>(form, box, name, caption);
    };
    form->addRow(formCaption(box, u"Create new client"_s, 1.5));
    form->addRow(formCaption(box, u"Client Details"_s, 1.15));
    edtNewClientAddName = edit(u"edtNewClientAddName"_s, u"Client Name"_s);
    edtNewClientVATNumber = edit(u"edtNewClientVATNumber"_s, u"Client VAT Number"_s);
    edtNewClientPostalAddress = edit(u"edtNewClientPostalAddress"_s, u"Postal Address"_s);
    edtNewClientNearestTown = edit(u"edtNewClientNearestTown"_s, u"Area (Nearest Town)"_s);
    form->addRow(formCaption(box, u"Contact Details"_s, 1.15));
    edtNewClientContactPerson = edit(u"edtNewClientContactPerson"_s, u"Contact Person"_s);
    edtnewclienttelephone = edit(u"edtnewclienttelephone"_s, u"Telephone"_s);
    edtNewclientEmail = edit(u"edtNewclientEmail"_s, u"Email Address"_s);
    form->addRow(formCaption(box, u"Database Details"_s, 1.15));
    cbNewClientHydrovaleRegion =
        addFormRow<QComboBox>(form, box, u"cbNewClientHydrovaleRegion"_s, u"Ovira Region"_s);
    edtNewClientUniqueName = edit(u"edtNewClientUniqueName"_s, u"Unique database name for farm"_s);
    Button4 = new QPushButton(box);
    Button4->setObjectName(u"Button4"_s);
    setTranslatableText(Button4, u"Create Client"_s);
    form->addRow(QString(), Button4);
    connect(Button4, &QPushButton::clicked, this, &NewClientPage::Button4Click);
}

TfrmWait* NewClientPage::waitingWindow() const
{
    return m_waiting.data();
}

// The tab is brought forward even without services; only the region request is left out then.
void NewClientPage::btnAddNewDatabaseClick()
{
    tabcontrolNuweKlient->setCurrentWidget(tabCreateNewDatabase);
    if (!m_services)
        return;
    // Closes the window of an earlier request, so pressing the button again does not leave two of
    // them open.
    delete m_waiting.data();
    m_waiting = LoadWaitForm(u"Loading, please wait..."_s, window());
    const SignInState& state = m_services->signIn();
    const FormFields fields{{u"username"_s, m_services->ReadSetting(u"username"_s)},
                            {u"password"_s, m_services->ReadSetting(u"password"_s)},
                            {u"id"_s, QString::number(randomId())}};
    // Numbers the requests so that only the newest may fill the list. After two quick clicks
    // m_regionLoads is 2: the reply of load 1 is ignored and that of load 2 is used.
    const quint64 load = ++m_regionLoads;
    auto thread = std::make_shared<TMyThreadRegions>(
        m_services->NetHTTPClient1(), m_services->sStatusText(), fields,
        [this, load](const QByteArray& reply) {
            if (load == m_regionLoads)
                loadRegions(reply);
        },
        m_waiting);
    // The regions of the user signed in before are not offered to the next one.
    const SessionStamp stamp = state.stamp();
    thread->stillWanted = [this, stamp] { return m_services->signIn().isCurrent(stamp, StampScope::SignIn); };
    thread->Start(this, m_services->pool());
}

// Replaces the whole list. Adding entries to an empty combo box makes the first one current, so
// the index has to be reset after addItems; Button4Click takes a negative index to mean that no
// region was picked.
void NewClientPage::loadRegions(const QByteArray& reply)
{
    cbNewClientHydrovaleRegion->clear();
    cbNewClientHydrovaleRegion->addItems(readRegionList(reply));
    // Nothing is chosen until the user picks a region.
    cbNewClientHydrovaleRegion->setCurrentIndex(-1);
    delete m_waiting.data();
    Q_EMIT regionsLoaded();
}

void NewClientPage::Button4Click()
{
    // The disabled button also marks a creation under way, so a direct call cannot send a second
    // one before the first is answered.
    if (!m_services || !Button4->isEnabled())
        return;
    const struct {
        QLineEdit* edit;
        QString message;
    } required[] = {
        {edtNewClientPostalAddress, u"Please enter postal address for client"_s},
        {edtNewClientNearestTown, u"Please enter nearest town for client"_s},
        {edtNewClientContactPerson, u"Please enter contact person"_s},
        {edtnewclienttelephone, u"Please enter telephone number"_s},
        {edtNewclientEmail, u"Please enter email address"_s},
    };
    // Checked in the order of the form, stopping at the first gap so that the user gets one
    // message at a time. Text of only spaces counts as empty.
    for (const auto& check : required) {
        if (check.edit->text().trimmed().isEmpty()) {
            ShowMessageTranslated(check.message, {}, this);
            return;
        }
    }
    if (cbNewClientHydrovaleRegion->currentIndex() < 0) {
        ShowMessageTranslated(u"Select Hydrovale Region"_s, {}, this);
        return;
    }
    if (edtNewClientUniqueName->text().trimmed().isEmpty()) {
        ShowMessageTranslated(u"Enter a unique name for this database"_s, {}, this);
        return;
    }

    // The values are copied out before the request starts, so typing while it runs does not alter
    // what is sent. The client and database names lose their outer spaces; the other fields go as
    // typed.
    const FormFields fields{{u"username"_s, m_services->ReadSetting(u"username"_s)},
                            {u"password"_s, m_services->ReadSetting(u"password"_s)},
                            {u"client_name"_s, edtNewClientAddName->text().trimmed()},
                            {u"vat"_s, edtNewClientVATNumber->text()},
                            {u"postal"_s, edtNewClientPostalAddress->text()},
                            {u"area"_s, edtNewClientNearestTown->text()},
                            {u"contactperson"_s, edtNewClientContactPerson->text()},
                            {u"contactelephone"_s, edtnewclienttelephone->text()},
                            {u"contactemail"_s, edtNewclientEmail->text()},
                            {u"region"_s, cbNewClientHydrovaleRegion->currentText()},
                            {u"dbname"_s, edtNewClientUniqueName->text().trimmed()},
                            {u"id"_s, QString::number(randomId())}};
    Button4->setEnabled(false);
    delete m_waiting.data();
    m_waiting = new TfrmWait(window());
    m_waiting->setStatus(u"Creating client, please wait..."_s);
    m_waiting->show();
    const SessionStamp stamp = m_services->signIn().stamp();
    const HttpClient& client = m_services->NetHTTPClient1();
    // Sent through postOnce and not with the repeats of the region list: this request adds
    // something, and a second try after a lost answer could add it twice.
    postOnce(client, m_services->pool(), this, u"/actcode/apps/addClient.php"_s, fields,
             [this, stamp](const HttpResult& result) {
                 // After a sign-out the form and the farm list belong to someone else.
                 const bool current = m_services->signIn().isCurrent(stamp, StampScope::SignIn);
                 // The window and the button are restored before the sign-in is considered, so an
                 // outdated answer still leaves the page usable. Only a current one goes on to
                 // createDone.
                 delete m_waiting.data();
                 Button4->setEnabled(true);
                 if (current)
                     createDone(isSukses(result));
             });
}

void NewClientPage::createDone(bool created)
{
    if (!created) {
        // The filled form stays, so the user can correct it and try again.
        ShowMessageTranslated(u"Problem creating new client. Please check the details and try again"_s, {}, this);
        return;
    }
    // Cleared before the signal, so whoever handles clientCreated finds an empty form.
    clearForm();
    Q_EMIT clientCreated();
}

// Empties the text fields and the choice of region but keeps the region entries, so another client
// can be entered without loading them again.
void NewClientPage::clearForm()
{
    for (QLineEdit* edit : {edtNewClientAddName, edtNewClientVATNumber, edtNewClientPostalAddress,
                            edtNewClientNearestTown, edtNewClientContactPerson, edtnewclienttelephone,
                            edtNewclientEmail, edtNewClientUniqueName})
        edit->clear();
    cbNewClientHydrovaleRegion->setCurrentIndex(-1);
}

} // namespace ovira

#include "moc_new_client_page.cpp"
