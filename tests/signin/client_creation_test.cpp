/*
 * Tests two pages that create records on the service: one for a new client with its database, one
 * for a new field on the current farm. Both follow the same path: lists are loaded, the form is
 * filled, a click checks it and posts it once, and the answer either empties the form or leaves it
 * filled with a message. The fixture's helpers do the filling and clicking, and count the pages'
 * success signals. The service's journal then shows how often something was posted, and with which
 * fields in which order. The new-client form needs its regions loaded first, while the field form
 * is fed a fixed reply.
 */
#include "signin/create_field_page.h"
#include "signin/new_client_page.h"
#include "ui/wait/tfrm_wait.h"
#include "standin/client_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;

namespace {

const QString kRegions = u"/actcode/apps/getClients.php"_s;
const QString kAddClient = u"/actcode/apps/addClient.php"_s;
const QString kAddField = u"/actcode/apps/addfield.php"_s;
// The lists come as arrays of arrays, and the page joins the inner ones: the two under gebied give
// the three entries Ceres, Wolseley and Tulbagh. The indexes chosen in fillField count along that
// joined list.
const QByteArray kNewFieldReply =
    R"({"gebied":[["Ceres","Wolseley"],["Tulbagh"]],"cf":[["Appels","Pere"]],"irrisys":[["Drip","Micro"]],"err":"0"})";

class ClientCreationTest : public test::ServicesTest {
protected:
    // The stored sign-in and the current farm are set before the pages are built. Field posts
    // carry this farm's groepnaam and plaasnaam, so the tests compare against the same farm
    // object.
    void SetUp() override
    {
        startServices();
        ASSERT_FALSE(HasFatalFailure());
        signInAs(u"demo"_s, u"demo"_s);
        const standin::SampleData& data = service.sampleData();
        farm = data.farmsOf(data.user(u"demo"_s)->ownFarms).first();
        services->signIn().sCurrentGroep = farm->groepnaam;
        services->signIn().sCurrentPlaas = farm->plaasnaam;
        newClient = new NewClientPage(mainWindow.get());
        newClient->setServices(services.get());
        newField = new CreateFieldPage(mainWindow.get());
        newField->setServices(services.get());
        QObject::connect(newClient, &NewClientPage::clientCreated, [this] { ++clientsCreated; });
        QObject::connect(newField, &CreateFieldPage::fieldCreated, [this] { ++fieldsCreated; });
    }
    void TearDown() override { closeMessages(); }

    // Writes the user and password to the settings, from where the posts get them. A test can
    // therefore switch to another user after the pages exist, and even after a form is filled.
    void signInAs(const QString& user, const QString& password)
    {
        services->WriteSetting(u"username"_s, user);
        services->settings().writePassword(user, password);
    }

    static QStringList messages() { return test::shownMessages(); }
    static void closeMessages() { test::closeShownMessages(); }

    // Needed before fillClient, which picks the second region: in an empty box that choice would
    // not take. An assertion that fails here ends only this helper, so callers check
    // HasFatalFailure themselves.
    void loadRegions()
    {
        bool loaded = false;
        const auto c = QObject::connect(newClient, &NewClientPage::regionsLoaded, [&loaded] { loaded = true; });
        newClient->btnAddNewDatabaseClick();
        ASSERT_TRUE(test::processEventsUntil([&] { return loaded; }));
        QObject::disconnect(c);
    }
    // The outer spaces are there on purpose. The client name and the unique name are posted
    // trimmed, while the VAT number and postal address go out as typed, and the first test checks
    // both.
    void fillClient()
    {
        newClient->edtNewClientAddName->setText(u"  Nuwe Boer  "_s);
        newClient->edtNewClientVATNumber->setText(u"4012 "_s);
        newClient->edtNewClientPostalAddress->setText(u" Posbus 1, Ceres "_s);
        newClient->edtNewClientNearestTown->setText(u"Ceres"_s);
        newClient->edtNewClientContactPerson->setText(u"Jan & Piet"_s);
        newClient->edtnewclienttelephone->setText(u"+27 23 000"_s);
        newClient->edtNewclientEmail->setText(u"jan@example.com"_s);
        newClient->cbNewClientHydrovaleRegion->setCurrentIndex(1);
        newClient->edtNewClientUniqueName->setText(u" Nuwe Groep "_s);
    }
    // Clicks "Create Client" and waits until the button is free again.
    void createClient()
    {
        // Only for a form that passes the page's checks. A form that is turned down leaves the
        // button enabled, so the assertion after the click would fail.
        newClient->Button4->click();
        ASSERT_FALSE(newClient->Button4->isEnabled());
        ASSERT_TRUE(test::processEventsUntil([this] { return newClient->Button4->isEnabled(); }));
    }

    // Loads the fixed reply first, which resets the boxes and dates, so each call starts from the
    // same state and sends no request. With that reply the indexes mean Wolseley, Appels and
    // Micro. The name and probe carry spaces to show that both are trimmed.
    void fillField(const QString& name = u"  Nuwe Blok  "_s)
    {
        newField->LoadFieldSetupNewField(kNewFieldReply);
        newField->cbWeergebiede->setCurrentIndex(1);
        newField->cbCrop->setCurrentIndex(0);
        newField->cbIrrigationSystem->setCurrentIndex(1);
        newField->calSeasonStart->setDate(QDate(2026, 9, 1));
        newField->calSeasonEnd->setDate(QDate(2027, 3, 15));
        newField->edtFieldName->setText(name);
        newField->edtNewProbe->setText(u" P4242 "_s);
    }
    // Clicks "Create field" and waits for the answer; false when none came.
    bool createField()
    {
        // The signal is connected before the click so that it cannot be missed. It comes after
        // success and failure alike; fieldsCreated tells the two apart.
        bool finished = false;
        const auto c =
            QObject::connect(newField, &CreateFieldPage::creationFinished, [&finished] { finished = true; });
        newField->btnSavenewField->click();
        // A fatal assertion cannot be used in a function that returns a value, so this one only
        // records the failure.
        EXPECT_FALSE(newField->btnSavenewField->isEnabled());
        const bool answered = test::processEventsUntil([&] { return finished; });
        // The lambda holds a reference to a local flag, so the connection must end before this
        // function returns.
        QObject::disconnect(c);
        return answered;
    }

    // Points into the service's sample data, which owns the farm.
    const standin::Farm* farm = nullptr;
    NewClientPage* newClient = nullptr;
    CreateFieldPage* newField = nullptr;
    // Both counters rise only on the success signals, so a value of 1 also rules out a signal sent
    // twice.
    int clientsCreated = 0;
    int fieldsCreated = 0;
};

TEST_F(ClientCreationTest, ANewClientIsPostedOnceWithItsFieldsInOrderAfterTheRegionsLoaded)
{
    // Does the loading by hand instead of through loadRegions, so that the waiting window can be
    // seen both during the request and after it.
    newClient->btnAddNewDatabaseClick();
    EXPECT_NE(newClient->waitingWindow(), nullptr);
    ASSERT_TRUE(test::processEventsUntil([this] { return newClient->cbNewClientHydrovaleRegion->count() > 0; }));
    EXPECT_EQ(newClient->waitingWindow(), nullptr);
    QStringList regions;
    for (int i = 0; i < newClient->cbNewClientHydrovaleRegion->count(); ++i)
        regions << newClient->cbNewClientHydrovaleRegion->itemText(i);
    EXPECT_EQ(regions, standin::clientRegions(service.sampleData()));
    // No region is chosen in advance, so the user has to pick one; otherwise a client could be
    // filed under the first region by oversight.
    EXPECT_EQ(newClient->cbNewClientHydrovaleRegion->currentIndex(), -1);
    const auto regionPosts = service.journalFor(kRegions);
    ASSERT_EQ(regionPosts.size(), 1);
    EXPECT_EQ(regionPosts[0].fieldNames(), QStringList({u"username"_s, u"password"_s, u"id"_s}));

    fillClient();
    createClient();
    ASSERT_EQ(clientsCreated, 1);
    EXPECT_TRUE(messages().isEmpty());
    const auto posts = service.journalFor(kAddClient);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].fieldNames(),
              QStringList({u"username"_s, u"password"_s, u"client_name"_s, u"vat"_s, u"postal"_s, u"area"_s,
                           u"contactperson"_s, u"contactelephone"_s, u"contactemail"_s, u"region"_s, u"dbname"_s,
                           u"id"_s}));
    // Eleven values for twelve field names: the last field, id, is checked only for being there.
    const QStringList values = {u"demo"_s,       u"demo"_s,           u"Nuwe Boer"_s,  u"4012 "_s,
                                u" Posbus 1, Ceres "_s, u"Ceres"_s,   u"Jan & Piet"_s, u"+27 23 000"_s,
                                u"jan@example.com"_s,   regions[1],   u"Nuwe Groep"_s};
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(posts[0].fields[i].second, values[i]) << qPrintable(posts[0].fields[i].first);
    // Looks at what the service recorded, not just at the page's own signal, and under the trimmed
    // name.
    EXPECT_TRUE(service.createdClients().hasDatabase(u"Nuwe Groep"_s));
    // The page opens empty next time.
    EXPECT_TRUE(newClient->edtNewClientUniqueName->text().isEmpty());
    EXPECT_EQ(newClient->cbNewClientHydrovaleRegion->currentIndex(), -1);
}

TEST_F(ClientCreationTest, EachMissingDetailOfANewClientShowsItsMessageAndSendsNothing)
{
    loadRegions();
    ASSERT_FALSE(HasFatalFailure());
    // Every case pairs one way of spoiling a complete form with the message it must bring. Text
    // made only of spaces counts as missing.
    struct Case {
        std::function<void(NewClientPage*)> blank;
        QString message;
    } cases[] = {
        {[](NewClientPage* p) { p->edtNewClientPostalAddress->setText(u"   "_s); },
         u"Please enter postal address for client"_s},
        {[](NewClientPage* p) { p->edtNewClientNearestTown->clear(); }, u"Please enter nearest town for client"_s},
        {[](NewClientPage* p) { p->edtNewClientContactPerson->clear(); }, u"Please enter contact person"_s},
        {[](NewClientPage* p) { p->edtnewclienttelephone->clear(); }, u"Please enter telephone number"_s},
        {[](NewClientPage* p) { p->edtNewclientEmail->setText(u" "_s); }, u"Please enter email address"_s},
        {[](NewClientPage* p) { p->cbNewClientHydrovaleRegion->setCurrentIndex(-1); }, u"Select Hydrovale Region"_s},
        {[](NewClientPage* p) { p->edtNewClientUniqueName->setText(u"  "_s); },
         u"Enter a unique name for this database"_s},
        // The first failing check is the only one reported.
        {[](NewClientPage* p) {
             p->edtNewClientContactPerson->clear();
             p->cbNewClientHydrovaleRegion->setCurrentIndex(-1);
         },
         u"Please enter contact person"_s},
    };
    for (const Case& c : cases) {
        // Fills the whole form again, so that what the previous case blanked does not stop this
        // one at an earlier check.
        fillClient();
        c.blank(newClient);
        newClient->Button4->click();
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_TRUE(newClient->Button4->isEnabled());
        closeMessages();
    }
    // Name and VAT number may stay empty.
    fillClient();
    newClient->edtNewClientAddName->clear();
    newClient->edtNewClientVATNumber->clear();
    createClient();
    EXPECT_EQ(clientsCreated, 1);
    // The journal was not cleared in this test, so a single post here also proves that none of the
    // incomplete forms was sent.
    EXPECT_EQ(service.journalFor(kAddClient).size(), 1);
}

TEST_F(ClientCreationTest, AnyAnswerButSuksesGivesOneMessageAndKeepsTheFilledForm)
{
    loadRegions();
    ASSERT_FALSE(HasFatalFailure());
    // The cases cover answers the service gives itself, such as a name already taken or a user
    // without the right, and faults set on the script. The page shows the same message for all of
    // them.
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"name in use", [this] { newClient->edtNewClientUniqueName->setText(service.sampleData().groepname[0]); }},
        {"no right", [this] { signInAs(u"viewer"_s, u"viewer"_s); }},
        {"refused", [this] { service.setFault(kAddClient, Fault{Fault::Refuse, 1}); }},
        {"server error", [this] { service.setFault(kAddClient, Fault{Fault::Http500, 1}); }},
        {"empty", [this] { service.setFault(kAddClient, Fault{Fault::Empty, 1}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearJournal();
        // Undoes the switch to another user made by the case before. It has to come before
        // arrange, which may switch again.
        signInAs(u"demo"_s, u"demo"_s);
        fillClient();
        c.arrange();
        // Read after arrange, because the first case replaces the unique name that fillClient
        // typed.
        const QString dbname = newClient->edtNewClientUniqueName->text();
        createClient();
        EXPECT_EQ(messages(), QStringList{u"Problem creating new client. Please check the details and try again"_s});
        EXPECT_EQ(service.journalFor(kAddClient).size(), 1);
        EXPECT_EQ(newClient->edtNewClientUniqueName->text(), dbname);
        // The address still has its outer spaces: a failed attempt leaves the edits as they were
        // typed.
        EXPECT_EQ(newClient->edtNewClientPostalAddress->text(), u" Posbus 1, Ceres "_s);
        EXPECT_EQ(newClient->cbNewClientHydrovaleRegion->currentIndex(), 1);
        closeMessages();
    }
    EXPECT_EQ(clientsCreated, 0);
}

TEST_F(ClientCreationTest, AStalledNewClientIsSentOnceAndItsButtonWaitsWithoutBlockingTheWindow)
{
    loadRegions();
    ASSERT_FALSE(HasFatalFailure());
    service.setFault(kAddClient, Fault{Fault::Stall, 1, 3000});
    fillClient();
    bool ticked = false;
    // This timer can fire only if the event loop keeps running. It is the proof that the page does
    // not block while it waits for the reply.
    QTimer::singleShot(100, [&ticked] { ticked = true; });
    newClient->Button4->click();
    // From here on the service has the request, so the presses below fall between sending and
    // reply.
    ASSERT_TRUE(service.waitForRequests(kAddClient, 1, 10000));
    // The window goes on while the post waits; pressing again sends nothing more.
    ASSERT_TRUE(test::processEventsUntil([&ticked] { return ticked; }));
    EXPECT_FALSE(newClient->Button4->isEnabled());
    ASSERT_NE(newClient->waitingWindow(), nullptr);
    EXPECT_EQ(newClient->waitingWindow()->status(), u"Creating client, please wait..."_s);
    // The click is ignored because the button is disabled; the direct call goes past the button
    // and tests the page's own guard.
    newClient->Button4->click();
    newClient->Button4Click();
    ASSERT_TRUE(test::processEventsUntil([this] { return newClient->Button4->isEnabled(); }));
    ASSERT_TRUE(test::finishRequests(pool));
    // Counted after the pool is empty, so a second post that came late would be seen too.
    EXPECT_EQ(service.journalFor(kAddClient).size(), 1);
    EXPECT_EQ(clientsCreated, 1);
    EXPECT_EQ(newClient->waitingWindow(), nullptr);
}

TEST_F(ClientCreationTest, TheNewFieldEntryFillsTheChoicesAndDatesEachTimeAfresh)
{
    int shown = 0;
    QObject::connect(newField, &CreateFieldPage::pageRequested, [&shown] { ++shown; });
    newField->LoadFieldSetupNewField(kNewFieldReply);
    // Chooses a crop between two loads of the same reply. The second load must drop that choice,
    // and the exact lists below show that entries are replaced and not added a second time.
    newField->cbCrop->setCurrentIndex(1);
    newField->LoadFieldSetupNewField(kNewFieldReply);
    EXPECT_EQ(shown, 2);
    const auto items = [](QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    EXPECT_EQ(items(newField->cbWeergebiede), QStringList({u"Ceres"_s, u"Wolseley"_s, u"Tulbagh"_s}));
    EXPECT_EQ(items(newField->cbCrop), QStringList({u"Appels"_s, u"Pere"_s}));
    EXPECT_EQ(items(newField->cbIrrigationSystem), QStringList({u"Drip"_s, u"Micro"_s}));
    EXPECT_EQ(newField->cbCrop->currentIndex(), -1);
    // The default season runs from a week ago to 180 days ahead, counted from today. The dates are
    // worked out here in the same way, as fixed ones would hold on one day only.
    EXPECT_EQ(newField->calSeasonStart->date(), QDate::currentDate().addDays(-7));
    EXPECT_EQ(newField->calSeasonEnd->date(), QDate::currentDate().addDays(180));

    // Without "irrisys" only that list is empty; a reply that is no object (or none) empties every list and
    // says so, rather than offer the lists of an earlier visit.
    newField->LoadFieldSetupNewField(R"({"gebied":[["Ceres"]],"cf":[["Appels"]]})");
    EXPECT_EQ(newField->cbIrrigationSystem->count(), 0);
    EXPECT_EQ(items(newField->cbWeergebiede), QStringList{u"Ceres"_s});
    EXPECT_TRUE(messages().isEmpty());
    for (const QByteArray& failed : {QByteArray("Denied"), QByteArray()}) {
        // Fills the lists again before each failing reply, so that finding them empty afterwards
        // is the work of that reply.
        newField->LoadFieldSetupNewField(R"({"gebied":[["Ceres"]],"cf":[["Appels"]]})");
        newField->LoadFieldSetupNewField(failed);
        for (QComboBox* combo : {newField->cbWeergebiede, newField->cbCrop, newField->cbIrrigationSystem})
            EXPECT_EQ(combo->count(), 0);
        EXPECT_EQ(messages(), QStringList{u"Problem getting data"_s});
        closeMessages();
    }
    // Two loads at the start, one without irrisys and two in each of the two rounds make 2 + 1 + 4
    // = 7. The page therefore asks to be shown after a failed load as well.
    EXPECT_EQ(shown, 7);

    // A page whose first load fails still offers the season's default dates, not those of an unset box.
    CreateFieldPage fresh(mainWindow.get());
    fresh.LoadFieldSetupNewField("Denied");
    closeMessages();
    EXPECT_EQ(fresh.calSeasonStart->date(), QDate::currentDate().addDays(-7));
    EXPECT_EQ(fresh.calSeasonEnd->date(), QDate::currentDate().addDays(180));
}

TEST_F(ClientCreationTest, ANewFieldIsPostedOnceForTheCurrentFarmAndThePageEmptiesItsEdits)
{
    fillField();
    ASSERT_TRUE(createField());
    EXPECT_EQ(messages(), QStringList{u"New field has been added"_s});
    EXPECT_EQ(fieldsCreated, 1);
    const auto posts = service.journalFor(kAddField);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].fieldNames(),
              QStringList({u"username"_s, u"password"_s, u"groepnaam"_s, u"plantdatum"_s, u"oesdatum"_s,
                           u"plaasnaam"_s, u"land"_s, u"field"_s, u"probe"_s, u"area"_s, u"crop"_s, u"irrsys"_s,
                           u"id"_s}));
    // Twelve values for thirteen names, as id is again left out. The trimmed name is sent twice,
    // as land and as field, and the dates go out as year/month/day with leading zeros: 1 September
    // 2026 becomes 2026/09/01.
    const QStringList values = {u"demo"_s,       u"demo"_s,      farm->groepnaam, u"2026/09/01"_s,
                                u"2027/03/15"_s, farm->plaasnaam, u"Nuwe Blok"_s,  u"Nuwe Blok"_s,
                                u"P4242"_s,      u"Wolseley"_s,  u"Appels"_s,     u"Micro"_s};
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(posts[0].fields[i].second, values[i]) << qPrintable(posts[0].fields[i].first);
    // Only the two text edits are checked for being emptied. The button is free again with its
    // usual caption, so another field can follow at once.
    EXPECT_TRUE(newField->edtFieldName->text().isEmpty());
    EXPECT_TRUE(newField->edtNewProbe->text().isEmpty());
    EXPECT_TRUE(newField->btnSavenewField->isEnabled());
    EXPECT_EQ(newField->btnSavenewField->text(), u"Save new field"_s);
}

TEST_F(ClientCreationTest, EachMissingChoiceOfANewFieldShowsItsMessageAndSendsNothing)
{
    struct Case {
        std::function<void(CreateFieldPage*)> blank;
        QString message;
    } cases[] = {
        {[](CreateFieldPage* p) { p->edtFieldName->setText(u"   "_s); }, u"No field name entered"_s},
        {[](CreateFieldPage* p) { p->edtNewProbe->setText(u" "_s); }, u"No probe number entered"_s},
        {[](CreateFieldPage* p) { p->cbWeergebiede->setCurrentIndex(-1); }, u"Select weather forecast region"_s},
        {[](CreateFieldPage* p) { p->cbCrop->setCurrentIndex(-1); }, u"Select crop first"_s},
        {[](CreateFieldPage* p) { p->cbIrrigationSystem->setCurrentIndex(-1); }, u"Select irrigation system first"_s},
    };
    for (const Case& c : cases) {
        // Loads and fills everything again, so only the choice blanked by this case is missing.
        fillField();
        c.blank(newField);
        newField->btnSavenewField->click();
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_TRUE(newField->btnSavenewField->isEnabled());
        closeMessages();
    }
    // The field name is shown trimmed even when another check stops the post.
    EXPECT_EQ(newField->edtFieldName->text(), u"Nuwe Blok"_s);
    // Covers all five cases at once, since the journal is not cleared between them.
    EXPECT_TRUE(service.journalFor(kAddField).isEmpty());
}

TEST_F(ClientCreationTest, AFieldNotMadeSaysSoKeepsTheFormAndFreesTheButton)
{
    // The name is part of each case because it must still stand in the edit after the failure.
    // None of these has outer spaces, so trimming does not disturb that comparison.
    struct Case {
        const char* what;
        QString name;
        std::function<void()> arrange;
    } cases[] = {
        {"trailing blank", u"Legacy Blok"_s, [] {}},
        {"name in use", farm->fields.first().land, [] {}},
        {"no right", u"Blok C"_s, [this] { signInAs(u"viewer"_s, u"viewer"_s); }},
        {"refused", u"Blok D"_s, [this] { service.setFault(kAddField, Fault{Fault::Refuse, 1}); }},
        {"garbage", u"Blok E"_s, [this] { service.setFault(kAddField, Fault{Fault::Garbage, 1}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Together with signing in again below, this separates the cases: each one counts only its
        // own post and starts as the user who may add fields.
        service.clearJournal();
        signInAs(u"demo"_s, u"demo"_s);
        fillField(c.name);
        c.arrange();
        ASSERT_TRUE(createField());
        EXPECT_EQ(messages(), QStringList{u"Problem adding field"_s});
        EXPECT_EQ(service.journalFor(kAddField).size(), 1);
        EXPECT_TRUE(newField->btnSavenewField->isEnabled());
        // On failure the button itself carries the message and can be pressed again. Success
        // brings back its usual caption instead.
        EXPECT_EQ(newField->btnSavenewField->text(), u"Problem adding field"_s);
        EXPECT_EQ(newField->edtFieldName->text(), c.name);
        EXPECT_EQ(newField->edtNewProbe->text(), u"P4242"_s);
        closeMessages();
    }
    // The finished signal came in every case, but the success signal in none.
    EXPECT_EQ(fieldsCreated, 0);
}

TEST_F(ClientCreationTest, AStalledNewFieldIsSentOnceAndItsButtonWaitsWithoutBlockingTheWindow)
{
    service.setFault(kAddField, Fault{Fault::Stall, 1, 3000});
    fillField();
    bool ticked = false;
    // As with the new client, the tick shows that events are still handled while the reply is
    // outstanding.
    QTimer::singleShot(100, [&ticked] { ticked = true; });
    newField->btnSavenewField->click();
    ASSERT_TRUE(service.waitForRequests(kAddField, 1, 10000));
    ASSERT_TRUE(test::processEventsUntil([&ticked] { return ticked; }));
    EXPECT_FALSE(newField->btnSavenewField->isEnabled());
    EXPECT_EQ(newField->btnSavenewField->text(), u"Creating field.."_s);
    newField->btnSavenewField->click();
    // Calls the handler directly, because the click above does nothing on a disabled button. The
    // single post counted at the end shows that the page refuses a second start by itself.
    newField->btnSavenewFieldClick();
    ASSERT_TRUE(test::processEventsUntil([this] { return newField->btnSavenewField->isEnabled(); }));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(service.journalFor(kAddField).size(), 1);
    EXPECT_EQ(fieldsCreated, 1);
}

} // namespace
