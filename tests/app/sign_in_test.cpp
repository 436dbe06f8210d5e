#include "signin/home_page.h"
#include "signin/farm_item_delegate.h"
#include "signin/farm_list.h"
#include "signin/login_page.h"
#include "signin/sign_in.h"
#include "app/tfrm_main.h"
#include "business/business_pages.h"
#include "core/signin/sign_in_replies.h"
#include "dashboards/dashboard_pages.h"
#include "graphs/chart_menus.h"
#include "ui/charts/time_chart.h"
#include "graphs/graphs_page.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "standin/probe_monitor_scripts.h"
#include "tests/support/gui/services_fixture.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/window_mouse.h"
#include "ui/tab_page.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using enum Tab;
using standin::Fault;

namespace {

const QString kRights = u"/actcode/apps/getDatabaseList.php"_s;
const QString kFarms = u"/actcode/apps/getDatabaseList_new.php"_s;

class SignInTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        auto store = std::make_unique<test::MemorySecrets>();
        secrets = store.get();
        startServices(std::move(store));
        ASSERT_FALSE(HasFatalFailure());
        window = std::make_unique<TfrmMain>(*services);
        window->quitProgram = [this] { ++quits; };
        window->applyUnitsAndLanguage = [](TfrmWait*, const std::function<void()>& done) { done(); };
        services->settings().close();
        window->FormCreate();
        ASSERT_TRUE(test::processEventsUntil([this] { return window->isVisible(); }));
        QObject::connect(window->farmList(), &FarmList::reloadFinished, [this] { ++reloads; });
        QObject::connect(window.get(), &TfrmMain::farmRecommendationsRequested, [this] {
            opened << services->signIn().sCurrentGroep + u" - "_s + services->signIn().sCurrentPlaas;
        });
    }

    void TearDown() override { closeMessages(); }

    // Types the credentials and logs in; returns once the farm list that follows has been built.
    void logIn(const QString& user, const QString& password)
    {
        const int before = reloads;
        window->loginPage()->edtUsername->setText(user);
        window->loginPage()->edtPassword->setText(password);
        window->loginPage()->btnSave->click();
        ASSERT_TRUE(test::processEventsUntil([&] { return reloads > before; }));
    }

    // The pages past the log-in made so far (the others have empty stand-ins).
    qsizetype pagesMadeSoFar() const
    {
        return window->TabControl1->findChildren<TabPage*>(Qt::FindDirectChildrenOnly).size();
    }
    // Runs the requests' result steps alone, never the turns of the event loop that make the pages, until the farm
    // list has loaded: every answer of the sign-in comes before the pages are made.
    void answerBeforeThePagesAreMade()
    {
        QDeadlineTimer deadline(10000);
        while (reloads == 0 && !deadline.hasExpired()) {
            pool.waitForDone(20);
            QCoreApplication::sendPostedEvents();
        }
        ASSERT_GT(reloads, 0);
    }

    // demo's sign-in has ended on the Probe Monitor, on the tab given, its page made and shown, and demo's rights on
    // the header and on the pages.
    void expectDemoOnTheProbeMonitorWithItsRights(QWidget* ProbeMonitorPage::*tab)
    {
        EXPECT_EQ(window->activeTab(), tabProbesMonitor);
        ProbeMonitorPage* monitor = window->probeMonitorPage();
        EXPECT_EQ(window->TabControl1->currentWidget(), monitor);
        EXPECT_EQ(monitor->tcProbEMonitor->currentWidget(), monitor->*tab);
        EXPECT_FALSE(window->btnAccounting->isHidden());
        EXPECT_FALSE(window->recommendationsPage()->imgAccuracy->isHidden());
        auto* quotes = static_cast<QuotesPage*>(window->page(tabQuotes));
        EXPECT_FALSE(quotes->btnCaptureNewStock->isHidden());
        EXPECT_FALSE(quotes->btnRentalStock->isHidden());
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    }

    QStringList messages() const
    {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                texts << box->text();
        return texts;
    }
    void closeMessages()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                box->done(QMessageBox::Ok);
        QCoreApplication::processEvents();
    }

    // The farm list as shown: headings in brackets, farms by name.
    QStringList shownList() const
    {
        QStringList out;
        for (int row = 0; row < window->lbPlase->count(); ++row) {
            QListWidgetItem* item = window->lbPlase->item(row);
            if (item->isHidden())
                continue;
            out << (FarmList::isHeader(item) ? u"["_s + item->text() + u"]"_s : item->text());
        }
        return out;
    }
    QListWidgetItem* farmItem(const QString& plaas) const
    {
        for (int row = 0; row < window->lbPlase->count(); ++row)
            if (window->lbPlase->item(row)->data(FarmList::PlaasRole).toString() == plaas)
                return window->lbPlase->item(row);
        return nullptr;
    }
    void click(QListWidgetItem* item, bool onSetupIcon = false)
    {
        // Aimed once the farm pane has slid fully open: while it slides, a row's middle may lie on its setup icon.
        if (window->Panel2->isVisible())
            test::processEventsUntil([this] { return window->Panel2->width() >= 245; });
        QListWidget* list = window->lbPlase;
        const QRect rect = list->visualItemRect(item);
        const QPoint at = onSetupIcon ? QPoint(rect.right() - 8, rect.center().y()) : rect.center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &event);
        }
    }
    QStringList tableRows(const QString& sql) const
    {
        QStringList rows;
        services->memory().select(sql, {}, [&rows](const sql::Statement& r) { rows << r.text(0); });
        return rows;
    }

    test::MemorySecrets* secrets = nullptr;
    std::unique_ptr<TfrmMain> window;
    int quits = 0;
    int reloads = 0;
    QStringList opened;
};

TEST_F(SignInTest, EachUserSeesExactlyTheControlsItsRightsAllow)
{
    struct Case {
        QString user, password;
        bool editData, accounting, quotes, sensors, captureStock;
        Tab page;
    } cases[] = {
        {u"demo"_s, u"demo"_s, true, true, true, true, true, tabProbesMonitor},
        {u"viewer"_s, u"viewer"_s, false, false, false, false, false, tabHome},
        {u"MixedCase"_s, u"Pa&ss=w+rd %1"_s, true, false, false, false, false, tabProbesMonitor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        logIn(c.user, c.password);
        ASSERT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
        for (QWidget* w : std::initializer_list<QWidget*>{window->btnAddNewDatabase, window->btnProbesMonitor,
                                                          window->cbServiceAreaFilter, window->edtQuickFindLastReading,
                                                          window->recommendationsPage()->imgAccuracy})
            EXPECT_EQ(!w->isHidden(), c.editData) << w->objectName().toStdString();
        // The accuracy analysis belongs to the farm's recommendations, not under the graphs' drawer.
        EXPECT_EQ(window->graphsPage()->findChild<QWidget*>(u"imgAccuracy"_s), nullptr);
        auto* quotes = static_cast<QuotesPage*>(window->page(tabQuotes));
        EXPECT_EQ(!window->btnAccounting->isHidden(), c.accounting);
        // The stock buttons follow their right from the sign-in on, whether or not the Quotes page has shown.
        EXPECT_EQ(!quotes->btnCaptureNewStock->isHidden(), c.captureStock);
        EXPECT_EQ(!quotes->btnRentalStock->isHidden(), c.captureStock);
        EXPECT_EQ(!window->Button19->isHidden(), c.quotes);
        EXPECT_EQ(!window->btnSensorData->isHidden(), c.sensors);
        EXPECT_EQ(window->activeTab(), c.page);
        EXPECT_TRUE(window->pnlHeader->isVisible());
        // Several farms: the list is open, and "Other farm" shows as on every page but the graphs.
        EXPECT_TRUE(window->lbPlase->isVisible());
        EXPECT_FALSE(window->btnAnderPlaas->isHidden());
        EXPECT_TRUE(window->loginPage()->btnSave->isEnabled());
        EXPECT_EQ(window->loginPage()->btnSave->text(), u"Log in"_s);
        if (c.page == tabProbesMonitor) {
            const ProbeMonitorPage* monitor = window->probeMonitorPage();
            EXPECT_EQ(monitor->tcProbEMonitor->currentWidget(), monitor->tbOneViewMonitor);
        }
        window->signInFlow()->LogOutOfOvira();
    }
}

TEST_F(SignInTest, TheLogInPostsTheCheckThenTheRightsThenTheFarmListTrimmedAndInOrder)
{
    logIn(u"  MixedCase "_s, u" Pa&ss=w+rd %1 "_s);
    const auto check = service.journalFor(u"/actcode/app/getpw.php"_s);
    ASSERT_EQ(check.size(), 1);
    EXPECT_EQ(check[0].fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"id"_s}));
    EXPECT_EQ(check[0].value(u"us"_s), u"MixedCase"_s);
    EXPECT_EQ(check[0].value(u"pw"_s), u"Pa&ss=w+rd %1"_s);
    const auto rights = service.journalFor(kRights);
    ASSERT_EQ(rights.size(), 1);
    EXPECT_EQ(rights[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"clean"_s, u"id"_s}));
    EXPECT_EQ(rights[0].value(u"clean"_s), u"0"_s);
    const auto farms = service.journalFor(kFarms);
    ASSERT_EQ(farms.size(), 1);
    EXPECT_EQ(farms[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"myotp"_s, u"id"_s}));
    // The stored name comes back in lower case; the password as typed, trimmed.
    EXPECT_EQ(farms[0].value(u"username"_s), u"mixedcase"_s);
    EXPECT_EQ(farms[0].value(u"password"_s), u"Pa&ss=w+rd %1"_s);

    // The service names the user's member in lower case: the farms still count, twice for a farm listed under
    // both OWN and the user, once in the list.
    EXPECT_EQ(services->signIn().iClientCount, 5);
    EXPECT_EQ(tableRows(u"select count(*) from tblClients"_s), QStringList{u"4"_s});
}

TEST_F(SignInTest, TheFarmListHasItsHeadingsColoursMarkersCountsFilterAndSearch)
{
    logIn(u"demo"_s, u"demo"_s);
    const standin::SampleData& data = service.sampleData();
    const standin::User* demo = data.user(u"demo"_s);

    // Own farms under "MY CLIENTS" and their client database; the others under theirs; each farm once.
    QStringList expected{u"[MY CLIENTS]"_s};
    QString previous;
    auto addFarms = [&](QList<standin::FarmRef> refs) {
        std::sort(refs.begin(), refs.end(), [](const auto& a, const auto& b) {
            return std::pair(a.groepnaam, a.plaasnaam) < std::pair(b.groepnaam, b.plaasnaam);
        });
        previous.clear();
        for (const auto& ref : refs) {
            if (ref.groepnaam != previous)
                expected << u"["_s + ref.groepnaam.toUpper() + u"]"_s;
            previous = ref.groepnaam;
            expected << ref.plaasnaam;
        }
    };
    addFarms(demo->ownFarms);
    addFarms(demo->otherFarms);
    EXPECT_EQ(shownList(), expected);

    for (const standin::Farm& farm : data.farms) {
        SCOPED_TRACE(farm.plaasnaam.toStdString());
        const bool own = std::any_of(demo->ownFarms.begin(), demo->ownFarms.end(),
                                     [&](const auto& r) { return r.plaasnaam == farm.plaasnaam; });
        QListWidgetItem* item = farmItem(farm.plaasnaam);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->data(FarmList::TagStringRole).toString(), farm.groepnaam + u" - "_s + farm.plaasnaam);
        EXPECT_EQ(item->data(FarmList::ColourRole).toUInt(), farmListColour(farm.kleur, own));
        EXPECT_EQ(item->data(FarmList::FieldCountRole).toString(), QString::number(farm.fields.size()));
        auto* delegate = static_cast<FarmItemDelegate*>(window->lbPlase->itemDelegate());
        const auto parts = delegate->parts(QRect(0, 0, 240, 26), window->lbPlase->indexFromItem(item));
        EXPECT_EQ(!parts.marker.isEmpty(), farm.authvar == 1);
        EXPECT_FALSE(parts.setup.isEmpty()) << "demo may edit fields";
    }

    // The service-area filter: only that area's farms; "MY CLIENTS" stays.
    QComboBox* filter = window->cbServiceAreaFilter;
    ASSERT_EQ(filter->itemText(0), u"Show All"_s);
    const QString area = data.farms[0].serviceArea;
    filter->setCurrentText(area);
    // The full list less the farms of other areas and the headings left without a farm; "MY CLIENTS" stays.
    QStringList inArea{expected.first()};
    QString heading;
    for (const QString& line : expected.mid(1)) {
        if (line.startsWith(u'[')) {
            heading = line;
            continue;
        }
        const auto farm = std::find_if(data.farms.begin(), data.farms.end(),
                                       [&line](const standin::Farm& f) { return f.plaasnaam == line; });
        ASSERT_NE(farm, data.farms.end());
        if (farm->serviceArea != area)
            continue;
        if (!heading.isEmpty())
            inArea << heading;
        heading.clear();
        inArea << line;
    }
    ASSERT_LT(inArea.size(), expected.size());
    EXPECT_EQ(shownList(), inArea);
    filter->setCurrentIndex(0);
    EXPECT_EQ(shownList(), expected);

    // The search narrows the list to the farms that hold the text, with their headings.
    window->sb1->setText(data.farms[0].plaasnaam.left(4).toLower());
    EXPECT_TRUE(shownList().contains(data.farms[0].plaasnaam));
    EXPECT_LT(shownList().size(), expected.size());
    window->sb1->clear();
    EXPECT_EQ(shownList(), expected);
}

TEST_F(SignInTest, ALongHeadingIsCutWithAHintAndEveryCountAndCogStaysInsideTheNarrowPane)
{
    logIn(u"demo"_s, u"demo"_s);
    const QString heading = u"A client database whose name is far longer than the farm pane is wide"_s;
    services->memory().exec(u"insert into tblClients (groepnaam, plaasnaam, tipe, kleur, authvar, fieldcount, "
                            u"authvarcomment, servicearea) values (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                            {heading, u"Verre Plaas"_s, u"OTHER"_s, QString(), qint64(1), u"128"_s, u"1"_s, QString()});
    window->farmList()->LoadClientList();
    QListWidget* list = window->lbPlase;
    ASSERT_TRUE(test::processEventsUntil([&] { return list->isVisible() && window->Panel2->width() >= 245; }));
    QCoreApplication::processEvents();

    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    auto* delegate = static_cast<FarmItemDelegate*>(list->itemDelegate());
    const int right = list->viewport()->rect().right();
    bool headingSeen = false;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        SCOPED_TRACE(item->text().toStdString());
        const QRect rect = delegate->shownRect(list->visualItemRect(item));
        EXPECT_LE(rect.right(), right);
        if (FarmList::isHeader(item)) {
            EXPECT_EQ(item->toolTip(), item->text()) << "a heading cut short shows whole as its hint";
            headingSeen = headingSeen || item->text() == heading.toUpper();
            continue;
        }
        const auto parts = delegate->parts(rect, list->indexFromItem(item));
        EXPECT_LE(parts.fieldCount.right(), right);
        EXPECT_LE(parts.setup.right(), right);
        EXPECT_GT(parts.text.width(), 0);
    }
    EXPECT_TRUE(headingSeen);

    // The cog at the pane's visible edge is the one that answers.
    int setups = 0;
    QObject::connect(window.get(), &TfrmMain::fieldSetupRequested, [&setups] { ++setups; });
    QListWidgetItem* far = farmItem(u"Verre Plaas"_s);
    ASSERT_NE(far, nullptr);
    const QPoint at(right - 8, list->visualItemRect(far).center().y());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    }
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(services->signIn().sCurrentPlaas, u"Verre Plaas"_s);
}

TEST_F(SignInTest, ClickingAFarmOpensItsRecommendationsAndTheSetupIconOpensFieldSetup)
{
    logIn(u"demo"_s, u"demo"_s);
    int drawn = 0;
    QObject::connect(window->recommendationsPage(), &RecommendationsPage::listDrawn, [&drawn] { ++drawn; });
    const standin::Farm& farm = service.sampleData().farms[2];
    click(farmItem(farm.plaasnaam));
    EXPECT_EQ(opened, QStringList{farm.groepnaam + u" - "_s + farm.plaasnaam});
    EXPECT_EQ(window->activeTab(), tabAanbevelings);
    EXPECT_FALSE(window->btnAnderPlaas->isHidden());

    int setups = 0;
    QObject::connect(window.get(), &TfrmMain::fieldSetupRequested, [&setups] { ++setups; });
    // The icon is clicked where it shows: the list drawn (which shuts the pane), then the pane slid open.
    ASSERT_TRUE(test::processEventsUntil([&drawn] { return drawn > 0; }));
    window->farmList()->btnAnderPlaasClick();
    ASSERT_TRUE(test::processEventsUntil([this] { return window->Panel2->width() >= 245; }));
    const standin::Farm& other = service.sampleData().farms[3];
    click(farmItem(other.plaasnaam), /*onSetupIcon=*/true);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(opened.size(), 1) << "the icon opens Field Setup, not the recommendations";
    EXPECT_EQ(services->signIn().sCurrentPlaas, other.plaasnaam);
}

TEST_F(SignInTest, TheHeadersRecommendationsAndAChangedClientListReload)
{
    logIn(u"demo"_s, u"demo"_s);
    const standin::Farm& farm = service.sampleData().farms[2];
    click(farmItem(farm.plaasnaam));
    ASSERT_EQ(opened.size(), 1);

    window->ShowTab(tabMap);
    ASSERT_TRUE(window->btnAanbevelings->isVisible());
    window->btnAanbevelings->click();
    EXPECT_EQ(opened, QStringList(2, farm.groepnaam + u" - "_s + farm.plaasnaam));
    EXPECT_EQ(window->activeTab(), tabAanbevelings);

    // A post that changed the client databases asks the main window for a new farm list.
    const qsizetype lists = service.journalFor(kFarms).size();
    const int before = reloads;
    static_cast<PostingOperations*>(window.get())->btnRefreshClick();
    ASSERT_TRUE(test::processEventsUntil([&] { return reloads > before; }));
    EXPECT_EQ(service.journalFor(kFarms).size(), lists + 1);

    // Names as the list carries them, blanks and all, open the farm by its trimmed names.
    window->KryAanbevelings(u"  "_s + farm.groepnaam + u" "_s, u" "_s + farm.plaasnaam + u"  "_s);
    EXPECT_EQ(opened.last(), farm.groepnaam + u" - "_s + farm.plaasnaam);
}

TEST_F(SignInTest, AUserWithOneFarmHasItOpenedWithoutAClick)
{
    logIn(u"onefarm"_s, u"onefarm"_s);
    const standin::Farm* farm = service.sampleData().farmsOf(service.sampleData().user(u"onefarm"_s)->otherFarms)[0];
    EXPECT_EQ(opened, QStringList{farm->groepnaam + u" - "_s + farm->plaasnaam});
    EXPECT_EQ(window->activeTab(), tabAanbevelings);
    EXPECT_FALSE(window->btnAnderPlaas->isHidden());
}

TEST_F(SignInTest, StoredCredentialsOfAnEditorLandOnTheAssistant)
{
    int assistants = 0;
    QObject::connect(window.get(), &TfrmMain::assistantRequested, [&assistants] { ++assistants; });
    services->WriteSetting(u"username"_s, u"demo"_s);
    services->settings().writePassword(u"demo"_s, u"demo"_s);
    window->ShowTab(tabHome);
    Q_EMIT window->startStoredSignIn();
    ASSERT_TRUE(test::processEventsUntil([this] { return reloads == 1; }));
    EXPECT_EQ(window->activeTab(), tabProbesMonitor);
    EXPECT_EQ(window->probeMonitorPage()->tcProbEMonitor->currentWidget(), window->probeMonitorPage()->tabInteligence);
    EXPECT_EQ(assistants, 1);
}

TEST_F(SignInTest, ARefusedLogInShowsTheServicesMessageAndReturnsToTheSettingsPage)
{
    logIn(u"refused"_s, u"refused"_s);
    EXPECT_EQ(messages(), QStringList{service.sampleData().user(u"refused"_s)->refusal});
    EXPECT_EQ(window->activeTab(), tabLogin);
    EXPECT_FALSE(window->pnlHeader->isVisible());
    EXPECT_EQ(window->loginPage()->edtUsername->text(), u"refused"_s);
    EXPECT_EQ(tableRows(u"select count(*) from tblClients"_s), QStringList{u"0"_s});
}

TEST_F(SignInTest, BlankCredentialsAreRefusedWithoutAskingTheService)
{
    logIn(u"demo"_s, u"demo"_s);
    // The newsletter check runs beside the farm list, and the landing page loads its overview and probe list; let
    // every request of the sign-in end first.
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_FALSE(service.journalFor(u"/actcode/apps/getNewsletter.php"_s).isEmpty());
    service.clearJournal();
    window->loginPage()->edtUsername->setText(u"demo"_s);
    window->loginPage()->edtPassword->setText(u"   "_s);
    window->loginPage()->btnSave->click();
    ASSERT_TRUE(test::processEventsUntil([this] { return !messages().isEmpty(); }));
    EXPECT_EQ(messages(), QStringList{u"Username or password invalid."_s});
    QStringList sent;
    for (const auto& entry : service.journal())
        if (entry.method == u"POST"_s) // the newsletter page may still be loading in its browser
            sent << entry.path;
    EXPECT_TRUE(sent.isEmpty()) << sent.join(u' ').toStdString();
    EXPECT_TRUE(window->loginPage()->btnSave->isEnabled());
    EXPECT_EQ(window->lbPlase->count(), 0);
    EXPECT_FALSE(services->signIn().bMayEditData) << "the previous sign-in is over";
}

TEST_F(SignInTest, FiveFailedTriesSayTheConnectionFailedAndFreeTheButton)
{
    service.setFault(kRights, Fault{Fault::Refuse});
    service.setFault(u"/actcode/app/getpw.php"_s, Fault{Fault::Refuse});
    service.setFault(kFarms, Fault{Fault::Refuse});
    logIn(u"demo"_s, u"demo"_s);
    EXPECT_EQ(service.journalFor(kRights).size(), 5);
    EXPECT_TRUE(messages().contains(u"Problem logging in. Please check your internet connection and try again."_s));
    EXPECT_TRUE(window->loginPage()->btnSave->isEnabled());
}

TEST_F(SignInTest, AFailedLogInShowsOneMessageWhateverTheFarmListAnswers)
{
    const QString invalid = u"Invalid username or password."_s;
    const QString noAnswer = u"Problem logging in. Please check your internet connection and try again."_s;
    const QString serviceProblem = u"The service had a problem, please try again later"_s;
    struct Case {
        const char* what;
        QString password;
        Fault rights;
        Fault farms;
        QString message;
    };
    const Case cases[] = {
        {"wrong password", u"not the password"_s, {}, {}, invalid},
        {"wrong password, farm list server error", u"not the password"_s, {}, {Fault::Http500}, invalid},
        {"no answer to either", u"demo"_s, {Fault::Refuse}, {Fault::Refuse}, noAnswer},
        {"unreadable replies to both", u"demo"_s, {Fault::Garbage}, {Fault::Garbage}, noAnswer},
        // The service answered with an error: its failure, not the connection's nor the credentials'.
        {"server error to both", u"demo"_s, {Fault::Http500}, {Fault::Http500}, serviceProblem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearFaults();
        service.setFault(kRights, c.rights);
        service.setFault(kFarms, c.farms);
        logIn(u"demo"_s, c.password);
        // Anything the farm list would add has been shown by now: its reload has ended.
        EXPECT_EQ(messages().join(u" | "_s).toStdString(), c.message.toStdString());
        closeMessages();
        window->signInFlow()->LogOutOfOvira();
    }

    // A log-in that worked still hears about a farm list that did not.
    service.clearFaults();
    service.setFault(kFarms, Fault{Fault::Garbage});
    logIn(u"demo"_s, u"demo"_s);
    EXPECT_EQ(messages().join(u" | "_s).toStdString(),
              "Problem with login details. Ensure you are using the correct username and password then try again. "
              "Also ensure you are connected to the internet");
    closeMessages();
    window->signInFlow()->LogOutOfOvira();

    // One the service answered with an error page is said as its failure, and asked once.
    service.clearFaults();
    service.clearJournal();
    service.setFault(kFarms, Fault{Fault::Http500});
    logIn(u"demo"_s, u"demo"_s);
    EXPECT_EQ(messages().join(u" | "_s).toStdString(), serviceProblem.toStdString());
    EXPECT_EQ(service.journalFor(kFarms).size(), 1);
}

TEST_F(SignInTest, ASignInMessageStaysOverTheWindowWhenAWebPageOpensAndGoesWithTheWindow)
{
    const WId nativeWindow = window->winId();
    logIn(u"demo"_s, u"not the password"_s);
    QPointer<QMessageBox> box;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QMessageBox*>(w); found && found->isVisible())
            box = found;
    ASSERT_FALSE(box.isNull());

    // A page of the service opens in the Home page's browser while the message is up.
    window->ShowTab(tabHome);
    window->homePage()->navigate(QUrl(service.rootUrl() + u"hydrovale/conditionsofsale.php?username=demo"_s));
    auto* browser = window->homePage()->findChild<QWidget*>(u"WebBrowser1"_s);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(test::processEventsUntil([browser] { return browser->isVisible(); }));
    // The browser is not inside the main window, so the window keeps its native window and plain surface.
    EXPECT_NE(browser->window(), window.get());
    EXPECT_EQ(window->winId(), nativeWindow);
    EXPECT_EQ(window->windowHandle()->surfaceType(), QSurface::RasterSurface);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowHandle()->transientParent(), window->windowHandle());
    EXPECT_EQ(QApplication::activeModalWidget(), box.data());

    // Closing the window ends the program; the unanswered message goes with it.
    QTimer::singleShot(0, window.get(), [this] { window->close(); });
    EXPECT_TRUE(test::programEndsWithin()) << "something kept the program running";
    EXPECT_TRUE(box.isNull() || !box->isVisible());
}

TEST_F(SignInTest, ConditionsAreShownAcceptedAndTheListReloaded)
{
    logIn(u"newuser"_s, u"newuser"_s);
    EXPECT_TRUE(services->signIn().bMustAcceptConditions);
    window->farmList()->btnAnderPlaasClick();
    const standin::Farm* farm = service.sampleData().farmsOf(service.sampleData().user(u"newuser"_s)->otherFarms)[0];
    click(farmItem(farm->plaasnaam));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(window->activeTab(), tabHome);
    HomePage* home = window->homePage();
    EXPECT_FALSE(home->pnlConditionsAccept->isHidden());
    EXPECT_EQ(home->address().path(), u"/hydrovale/conditionsofsale.php"_s);
    EXPECT_TRUE(home->address().query().startsWith(u"username=newuser&id="_s));

    const int before = reloads;
    home->btnAcceptConditionsOfSale->click();
    EXPECT_EQ(home->btnAcceptConditionsOfSale->text(), u"Just a sec..."_s);
    ASSERT_TRUE(test::processEventsUntil([&] { return reloads > before; }));
    const auto accepted = service.journalFor(u"/actcode/apps/acceptconditions.php"_s);
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                               u"accepted"_s, u"id"_s}));
    EXPECT_EQ(accepted[0].value(u"plaasnaam"_s), farm->plaasnaam);
    EXPECT_EQ(accepted[0].value(u"accepted"_s), u"true"_s);
    EXPECT_FALSE(services->signIn().bMustAcceptConditions);

    // "Exit Ovira" answered No changes nothing.
    home->btnLogOutOfOvira->click();
    QMessageBox* question = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            question = box;
    ASSERT_NE(question, nullptr);
    question->done(QMessageBox::No);
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 0);
}

TEST_F(SignInTest, AfterLogOutAndAnotherSignInNothingOfTheFirstUserRemains)
{
    logIn(u"demo"_s, u"demo"_s);
    click(farmItem(service.sampleData().farms[0].plaasnaam));
    services->memory().exec(u"insert into tblAanbevelings (Groepnaam, Plaasnaam, Land) values (?, ?, ?)"_s,
                            {u"g"_s, u"p"_s, u"l"_s});
    window->signInFlow()->LogOutOfOvira();
    EXPECT_EQ(window->activeTab(), tabLogin);
    EXPECT_EQ(window->lbPlase->count(), 0);
    EXPECT_TRUE(services->ReadSetting(u"username"_s).isEmpty());
    EXPECT_TRUE(services->ReadSetting(u"password"_s).isEmpty());
    EXPECT_TRUE(services->signIn().sCurrentPlaas.isEmpty());
    EXPECT_EQ(tableRows(u"select count(*) from tblAanbevelings"_s), QStringList{u"0"_s});

    logIn(u"viewer"_s, u"viewer"_s);
    const auto viewerFarms = service.sampleData().farmsOf(service.sampleData().user(u"viewer"_s)->otherFarms);
    QStringList expected;
    for (const auto* farm : viewerFarms)
        expected << farm->plaasnaam;
    expected.sort();
    QStringList stored = tableRows(u"select plaasnaam from tblClients order by plaasnaam"_s);
    EXPECT_EQ(stored, expected);
    EXPECT_FALSE(services->signIn().bMayEditData);
    EXPECT_TRUE(window->btnAddNewDatabase->isHidden());
}

// A consultant one user chose for the Probe Monitor is that user's choice: the next user to sign in, with or without
// a log-out between, is asked for by name, and the first finds the choice again on signing in once more.
TEST_F(SignInTest, AConsultantChosenByOneUserIsNotAskedForTheNext)
{
    const QString kStatus = u"/actcode/apps/getstatus.php"_s;
    auto filterAsked = [&](const QString& user) {
        service.clearJournal();
        test::windowClick(window->btnProbesMonitor, window->btnProbesMonitor->rect().center());
        EXPECT_TRUE(test::processEventsUntil([&] { return !service.journalFor(kStatus).isEmpty(); })) << user.toStdString();
        EXPECT_TRUE(test::finishRequests(pool));
        const auto asked = service.journalFor(kStatus);
        return asked.isEmpty() ? QString() : asked.last().value(u"filter"_s);
    };
    const QString mixed = u"MixedCase"_s, mixedPassword = u"Pa&ss=w+rd %1"_s;

    logIn(u"demo"_s, u"demo"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(filterAsked(u"demo"_s), u"demo"_s);
    auto* filter = window->findChild<QComboBox*>(u"cbFilterProbeMonitor"_s);
    ASSERT_NE(filter, nullptr);
    ASSERT_GE(filter->findText(standin::kTeamConsultant), 0);
    service.clearJournal();
    filter->setCurrentIndex(filter->findText(standin::kTeamConsultant));
    ASSERT_TRUE(test::processEventsUntil([&] { return !service.journalFor(kStatus).isEmpty(); }));
    ASSERT_TRUE(test::finishRequests(pool));

    // Another user signs in straight after, and after a log-out.
    logIn(mixed, mixedPassword);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(filterAsked(mixed).toLower(), mixed.toLower());
    logIn(u"demo"_s, u"demo"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(filterAsked(u"demo"_s), standin::kTeamConsultant) << "demo's own choice is kept for demo";
    window->signInFlow()->LogOutOfOvira();
    logIn(mixed, mixedPassword);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(filterAsked(mixed).toLower(), mixed.toLower());
}

TEST_F(SignInTest, AFarmListReplyForAnEarlierSignInIsDropped)
{
    service.setFault(kFarms, Fault{Fault::Stall, 1, 600});
    window->loginPage()->edtUsername->setText(u"demo"_s);
    window->loginPage()->edtPassword->setText(u"demo"_s);
    window->loginPage()->btnSave->click();
    ASSERT_TRUE(test::processEventsUntil([this] { return !service.journalFor(kFarms).isEmpty(); }));
    window->signInFlow()->LogOutOfOvira();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(window->lbPlase->count(), 0);
    EXPECT_EQ(tableRows(u"select count(*) from tblClients"_s), QStringList{u"0"_s});
    EXPECT_EQ(window->activeTab(), tabLogin);
}

TEST_F(SignInTest, TheColourStepRecoloursTheFarmAndAFailureKeepsItsColour)
{
    logIn(u"demo"_s, u"demo"_s);
    const standin::Farm& farm = service.sampleData().farms[1];
    click(farmItem(farm.plaasnaam));
    QListWidgetItem* item = farmItem(farm.plaasnaam);
    QLabel heading;
    window->farmList()->lblPlaasnaamDblClick(&heading);
    const auto stepped = [&] { return service.journalFor(u"/actcode/apps/setNextColor.php"_s).size(); };
    ASSERT_TRUE(test::processEventsUntil([&] { return stepped() == 1 && item->data(FarmList::ColourRole).toUInt() !=
                                                                          farmListColour(farm.kleur, true); }));
    const auto post = service.journalFor(u"/actcode/apps/setNextColor.php"_s)[0];
    EXPECT_EQ(post.fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"id"_s}));
    const quint32 colour = item->data(FarmList::ColourRole).toUInt();
    EXPECT_EQ(heading.palette().color(QPalette::WindowText).rgba(), colour);

    service.setFault(u"/actcode/apps/setNextColor.php"_s, Fault{Fault::Http500});
    window->farmList()->lblPlaasnaamDblClick(&heading);
    ASSERT_TRUE(test::processEventsUntil([&] { return !messages().isEmpty(); }));
    EXPECT_EQ(item->data(FarmList::ColourRole).toUInt(), colour) << "a failed step does not paint the farm black";
}

// The fields the recommendations list shows, in order.
QStringList listedFields(RecommendationsPage* page)
{
    QStringList fields;
    for (const ListRow& row : page->lbAanbevelings->aanbevelings()->rows())
        if (const FieldData* field = row.field())
            fields << field->land;
    return fields;
}

TEST_F(SignInTest, PickingAFarmDrawsItsWholeListAndAFarmOfAnotherUserIsDenied)
{
    logIn(u"demo"_s, u"demo"_s);
    RecommendationsPage* page = window->recommendationsPage();
    const standin::Farm& big = service.sampleData().farms[0];
    click(farmItem(big.plaasnaam));
    // Sixty fields with their rain columns: a busy machine may take a while.
    ASSERT_TRUE(test::processEventsUntil([&] { return listedFields(page).size() == big.fields.size(); }, 30000));
    EXPECT_TRUE(page->lblPlaasnaam->text().endsWith(big.plaasnaam.toUpper()));
    EXPECT_FALSE(page->FilterRecommendations->isHidden()) << "more than 15 rows offer the search box";
    ASSERT_TRUE(test::processEventsUntil([&] { return page->AniIndicator9->isHidden(); }));

    // A farm the signed-in user may not see.
    window->signInFlow()->LogOutOfOvira();
    logIn(u"onefarm"_s, u"onefarm"_s);
    window->KryAanbevelings(big.groepnaam, big.plaasnaam);
    ASSERT_TRUE(test::processEventsUntil([&] {
        const auto& rows = page->lbAanbevelings->aanbevelings()->rows();
        return rows.size() == 1 && rows[0].text == u"No valid recommendations found"_s;
    }));
    EXPECT_TRUE(page->AniIndicator9->isHidden());
}

TEST_F(SignInTest, ASlowListForFarmAArrivingAfterFarmBLeavesBsList)
{
    logIn(u"demo"_s, u"demo"_s);
    RecommendationsPage* page = window->recommendationsPage();
    const standin::Farm& a = service.sampleData().farms[1];
    const standin::Farm& b = service.sampleData().farms[2];
    service.setFault(u"/actcode/apps/getaanbevelings.php"_s, Fault{Fault::Stall, 1, 800});
    click(farmItem(a.plaasnaam));
    window->farmList()->btnAnderPlaasClick();
    click(farmItem(b.plaasnaam));
    const auto bFields = [&] {
        QStringList names;
        for (const auto& field : b.fields)
            names << field.land;
        return names;
    }();
    ASSERT_TRUE(test::processEventsUntil([&] { return !listedFields(page).isEmpty(); }));
    // A's reply comes in after B's list was drawn.
    ASSERT_TRUE(test::finishRequests(pool));
    QStringList shown = listedFields(page);
    QStringList expected = bFields;
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(page->lblPlaasnaam->text().endsWith(b.plaasnaam.toUpper()));
    EXPECT_EQ(services->signIn().sCurrentPlaas, b.plaasnaam);
}

TEST_F(SignInTest, TypingWhileTheLogInRunsChangesNothingOfWhatIsChecked)
{
    service.setFault(kRights, Fault{Fault::Stall, 1, 400});
    LoginPage* page = window->loginPage();
    page->edtUsername->setText(u"demo"_s);
    page->edtPassword->setText(u"demo"_s);
    page->btnSave->click();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x"_s);
    QApplication::sendEvent(page->edtUsername, &press);
    EXPECT_EQ(page->edtPassword->text(), u"demo"_s);
    EXPECT_FALSE(page->btnSave->isEnabled());
    ASSERT_TRUE(test::processEventsUntil([this] { return reloads == 1; }));
    EXPECT_EQ(services->ReadSetting(u"username"_s), u"demo"_s);
    EXPECT_EQ(services->ReadSetting(u"password"_s), u"demo"_s);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(page->edtUsername->isReadOnly());
}

// The pages past the log-in are made while its check is on the way, not when the answer has come.
TEST_F(SignInTest, ThePagesPastTheLogInAreMadeWhileItsCheckIsOnItsWay)
{
    auto pagesMade = [this] {
        return window->TabControl1->findChildren<TabPage*>(Qt::FindDirectChildrenOnly).size();
    };
    ASSERT_EQ(pagesMade(), 2);
    service.setFault(kRights, Fault{Fault::Stall, 1, 0});
    LoginPage* page = window->loginPage();
    page->edtUsername->setText(u"demo"_s);
    page->edtPassword->setText(u"demo"_s);
    page->btnSave->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return pagesMade() == kTabCount; }));
    EXPECT_FALSE(page->btnSave->isEnabled());
    EXPECT_EQ(window->activeTab(), tabLogin);
    service.stop();
    ASSERT_TRUE(test::processEventsUntil([&] { return page->btnSave->isEnabled(); }));
}

// The log-in's answers lead to a page past Home before the pages are made: that page shows, made and wired, with
// the user's rights on it.
TEST_F(SignInTest, AnAnswerBeforeThePagesAreMadeShowsItsPageWithTheRightsApplied)
{
    int made = 0;
    QObject::connect(window.get(), &TfrmMain::pagesMade, [&made] { ++made; });
    window->loginPage()->edtUsername->setText(u"demo"_s);
    window->loginPage()->edtPassword->setText(u"demo"_s);
    window->loginPage()->btnSave->click();
    ASSERT_EQ(pagesMadeSoFar(), 2);
    answerBeforeThePagesAreMade();
    EXPECT_EQ(made, 1);
    expectDemoOnTheProbeMonitorWithItsRights(&ProbeMonitorPage::tbOneViewMonitor);
}

// A stored sign-in opens Home and is answered before the pages are made: the Assistant it leads to shows and loads,
// and the rights it applied reach the pages made after it.
TEST_F(SignInTest, AStoredSignInAnsweredBeforeThePagesAreMadeGivesThemItsRights)
{
    window.reset();
    services->WriteSetting(u"username"_s, u"demo"_s);
    services->settings().writePassword(u"demo"_s, u"demo"_s);
    services->settings().close();
    window = std::make_unique<TfrmMain>(*services);
    window->quitProgram = [this] { ++quits; };
    window->applyUnitsAndLanguage = [](TfrmWait*, const std::function<void()>& done) { done(); };
    QObject::connect(window->farmList(), &FarmList::reloadFinished, [this] { ++reloads; });
    window->FormCreate();
    ASSERT_TRUE(window->isVisible());
    ASSERT_EQ(pagesMadeSoFar(), 2);
    answerBeforeThePagesAreMade();
    expectDemoOnTheProbeMonitorWithItsRights(&ProbeMonitorPage::tabInteligence);
    // The Assistant it lands on was wired before it was asked to load.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(service.journalFor(u"/actcode/apps/assistDisplay.php"_s).size(), 1);
}

// Home shows with the header while the pages may still be on their way: a click on the header makes them first, so
// it reaches its page.
TEST_F(SignInTest, AHeaderClickOnHomeBeforeThePagesAreMadeReachesItsPage)
{
    window->loginPage()->edtUsername->setText(u"viewer"_s);
    window->loginPage()->edtPassword->setText(u"viewer"_s);
    window->loginPage()->btnSave->click();
    answerBeforeThePagesAreMade();
    ASSERT_EQ(window->activeTab(), tabHome);
    ASSERT_EQ(pagesMadeSoFar(), 2);
    EXPECT_FALSE(window->pnlHeader->isHidden());
    QPushButton* report = window->btnReportBug;
    const QPoint at = report->rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, report->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(report, &event);
    }
    EXPECT_EQ(pagesMadeSoFar(), kTabCount);
    EXPECT_EQ(window->activeTab(), tabReportFault);
    EXPECT_EQ(window->TabControl1->currentWidget(), window->bugReportPage());
}

// A credential store that is slow to answer holds neither the window nor the log-in: the password is handed to it,
// the log-in goes out at once, and the store keeps the password once it answers.
TEST_F(SignInTest, ASlowCredentialStoreHoldsNeitherTheWindowNorTheLogIn)
{
    secrets->holdWrites = std::make_shared<QSemaphore>();
    window->loginPage()->edtUsername->setText(u"demo"_s);
    window->loginPage()->edtPassword->setText(u"demo"_s);
    QPushButton* logInButton = window->loginPage()->btnSave;
    test::windowClick(logInButton, logInButton->rect().center());
    ASSERT_TRUE(test::processEventsUntil([this] { return !service.journalFor(u"/actcode/app/getpw.php"_s).isEmpty(); }));
    // Only now does the store answer: had the window waited for it, the log-in would have waited out its time.
    secrets->holdWrites->release(100);
    ASSERT_TRUE(test::processEventsUntil([this] { return reloads > 0; }));
    services->settings().waitForSecrets();
    EXPECT_FALSE(secrets->writesTimedOut);
    EXPECT_EQ(secrets->secrets[u"demo"_s], u"demo"_s);
    EXPECT_EQ(services->settings().readPassword(u"demo"_s), u"demo"_s);
}

// A settings file that takes no writes (as a read-only file does): demo is stored, then viewer signs in.
TEST_F(SignInTest, WithASettingsFileThatRefusesWritesEachPasswordStaysWithItsUser)
{
    logIn(u"demo"_s, u"demo"_s);
    ASSERT_TRUE(messages().isEmpty());
    // What demo's sign-in opened (the Probe Monitor's list) has been asked before the journal starts afresh.
    ASSERT_TRUE(test::finishRequests(pool));
    services->settings().database().execute("PRAGMA query_only = 1");
    service.clearJournal();

    logIn(u"viewer"_s, u"viewer"_s);
    services->settings().waitForSecrets();
    EXPECT_EQ(secrets->secrets[u"demo"_s], u"demo"_s) << "viewer's password is not stored under demo";
    EXPECT_EQ(secrets->secrets[u"viewer"_s], u"viewer"_s);
    const auto sent = service.journal();
    ASSERT_FALSE(sent.isEmpty());
    for (const standin::JournalEntry& request : sent) {
        SCOPED_TRACE(request.path.toStdString());
        if (!request.hasField(u"us"_s) && !request.hasField(u"username"_s))
            continue;
        const QString user = request.hasField(u"us"_s) ? request.value(u"us"_s) : request.value(u"username"_s);
        const QString password = request.hasField(u"pw"_s) ? request.value(u"pw"_s) : request.value(u"password"_s);
        EXPECT_EQ(user, u"viewer"_s);
        EXPECT_EQ(password, u"viewer"_s);
    }
    // The farm list is viewer's, and the user hears once that the settings are not saved.
    EXPECT_FALSE(services->signIn().bMayEditData);
    const auto viewerFarms = service.sampleData().farmsOf(service.sampleData().user(u"viewer"_s)->otherFarms);
    EXPECT_EQ(tableRows(u"select count(*) from tblClients"_s), QStringList{QString::number(viewerFarms.size())});
    EXPECT_EQ(messages(), QStringList{u"Ovira could not save your settings. Changes will not be kept."_s});
    closeMessages();
    window->signInFlow()->Image1Click();
    logIn(u"viewer"_s, u"viewer"_s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(SignInTest, KeysInTheLogInBoxes)
{
    LoginPage* page = window->loginPage();
    page->edtPassword->setText(u"secret"_s);
    page->edtUsername->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
    QApplication::sendEvent(page->edtUsername, &press);
    EXPECT_TRUE(page->edtPassword->text().isEmpty()) << "any key in the user name empties the password";
    QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page->edtUsername, &enter);
    EXPECT_EQ(page->window()->focusWidget(), page->edtPassword);
}

} // namespace

namespace {

TEST_F(SignInTest, AFieldOfTheListOpensItsGraphsAndNextFieldWalksTheList)
{
    logIn(u"demo"_s, u"demo"_s);
    const standin::Farm* farm = service.sampleData().farmsOf(service.sampleData().user(u"demo"_s)->ownFarms)[1];
    RecommendationsPage* list = window->recommendationsPage();
    int drawn = 0;
    QObject::connect(list, &RecommendationsPage::listDrawn, [&drawn] { ++drawn; });
    window->KryAanbevelings(farm->groepnaam, farm->plaasnaam);
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn > 0 && test::finishRequests(pool, 100); }));
    const QString first = list->selectedField();
    ASSERT_FALSE(first.isEmpty());

    const QString graphs = u"/actcode/apps/getgrafieke.php"_s;
    // The automatic simulation after each load asks the same script; here only the loads count.
    window->graphsPage()->menus->mnuAutoSimulate->setChecked(false);
    Q_EMIT list->fieldGraphsRequested(farm->groepnaam, farm->plaasnaam, first);
    EXPECT_EQ(window->activeTab(), tabGraphs);
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(service.journalFor(graphs).size(), 1);
    EXPECT_EQ(service.journalFor(graphs).last().value(u"field"_s), first);
    EXPECT_EQ(window->graphsPage()->lblCaption->text(), first);

    // Next field: the recommendations list moves on and the graphs follow it.
    list->selectFieldRow(first);
    window->graphsPage()->SpeedButton4->click();
    ASSERT_TRUE(test::finishRequests(pool));
    const QString second = list->selectedField();
    EXPECT_NE(second, first);
    ASSERT_EQ(service.journalFor(graphs).size(), 2);
    EXPECT_EQ(service.journalFor(graphs).last().value(u"field"_s), second);
    EXPECT_EQ(window->graphsPage()->lblCaption->text(), second);
    window->graphsPage()->SpeedButton5->click();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(service.journalFor(graphs).last().value(u"field"_s), first);

    // Back leaves the graphs for the list.
    EXPECT_FALSE(window->FormCloseQuery());
    EXPECT_EQ(window->activeTab(), tabAanbevelings);
}

} // namespace
