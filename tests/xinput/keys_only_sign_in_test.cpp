#include "app/program_font.h"
#include "app/tfrm_main.h"
#include "signin/farm_list.h"
#include "signin/login_page.h"
#include "signin/newsletter.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"
#include "tests/xinput/x_input.h"
#include "ui/wait/tfrm_wait.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <X11/keysym.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::processEventsUntil;

namespace {

const QString kKeysOnlyRecommendations = u"/actcode/apps/getaanbevelings.php"_s;
const QString kKeysOnlyNewsletter = u"/actcode/apps/getNewsletter.php"_s;

// What a screen reader is told the focus moved to, by name; Qt's own bridge still hears every event.
class FocusNotices : public QStringList {
public:
    FocusNotices()
    {
        s_notices = this;
        QAccessible::installUpdateHandler(&FocusNotices::heard);
    }
    ~FocusNotices()
    {
        QAccessible::installUpdateHandler(nullptr);
        s_notices = nullptr;
    }

private:
    static void heard(QAccessibleEvent* event)
    {
        if (event->type() == QAccessible::Focus && s_notices)
            if (QAccessibleInterface* item = event->accessibleInterface())
                s_notices->append(item->text(QAccessible::Name));
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(&FocusNotices::heard);
    }
    static inline FocusNotices* s_notices = nullptr;
};

// The program from its log-in page, driven by keys alone through the X server.
class KeysOnlySignInTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        QApplication::setFont(programFont());
        startServices(std::make_unique<test::MemorySecrets>());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(input.available()) << "no X server with XTest";
        window = std::make_unique<TfrmMain>(*services);
        window->quitProgram = [] {};
        window->applyUnitsAndLanguage = [](TfrmWait*, const std::function<void()>& done) { done(); };
        window->FormCreate();
        ASSERT_TRUE(processEventsUntil([this] { return window->isVisible(); }));
        window->showNormal();
        window->resize(1366, 768);
        window->activateWindow();
        ASSERT_TRUE(processEventsUntil([this] { return QApplication::activeWindow() == window.get(); }));
    }

    void TearDown() override
    {
        test::closeMessages();
        window.reset();
        services->shutdown();
        QApplication::setFont(m_font);
    }

    // Tab until `target` has the keyboard, as a user does who listens to each stop; false when it is never reached.
    bool tabTo(QWidget* target, int most = 150)
    {
        for (int i = 0; i < most && QApplication::focusWidget() != target; ++i)
            if (!input.press(XK_Tab))
                return false;
        return QApplication::focusWidget() == target;
    }

    // Types the user's name and password (the sample's users have their name as password) and presses Return.
    void signInByKeys(const QString& user)
    {
        LoginPage* page = window->loginPage();
        ASSERT_TRUE(tabTo(page->edtUsername));
        ASSERT_TRUE(input.type(user));
        ASSERT_TRUE(tabTo(page->edtPassword));
        ASSERT_TRUE(input.type(user));
        int reloads = 0;
        auto counting = QObject::connect(window->farmList(), &FarmList::reloadFinished, [&reloads] { ++reloads; });
        ASSERT_TRUE(input.press(XK_Return));
        ASSERT_TRUE(processEventsUntil([&] { return reloads > 0; }));
        QObject::disconnect(counting);
        ASSERT_TRUE(test::finishRequests(pool));
    }

    QList<NewsletterPopup*> shownNewsletters() const
    {
        QList<NewsletterPopup*> shown;
        for (NewsletterPopup* popup : window->findChildren<NewsletterPopup*>())
            if (popup->isVisible())
                shown << popup;
        return shown;
    }

    std::unique_ptr<TfrmMain> window;
    test::XInput input;

private:
    const QFont m_font = QApplication::font();
};

TEST_F(KeysOnlySignInTest, SignInCloseTheNewsletterOpenAFarmSignOutAndInAsAnotherByKeysAlone)
{
    // Each user has a newsletter page of their own.
    const QString root = service.rootUrl();
    service.answer(kKeysOnlyNewsletter, [root](const standin::JournalEntry& e) {
        return standin::Reply{200, (root + u"newsletters/"_s + e.value(u"username"_s) + u".html"_s).toUtf8(),
                              "text/plain"};
    });

    ASSERT_NO_FATAL_FAILURE(signInByKeys(u"demo"_s));

    // The newsletter comes with the keyboard on its Close; Escape closes it and gives the keyboard back.
    ASSERT_TRUE(processEventsUntil([this] { return shownNewsletters().size() == 1; }));
    QPushButton* close = shownNewsletters().first()->btnCloseNewsletter;
    ASSERT_TRUE(input.press(XK_Escape, [close] { return QApplication::focusWidget() == close; }));
    ASSERT_TRUE(processEventsUntil([this] { return shownNewsletters().isEmpty(); }));
    ASSERT_TRUE(processEventsUntil([this] { return QApplication::activeWindow() == window.get(); }));

    // A farm from the farm pane: Tab into the list, Down to the farm, Return. A screen reader is told the farm the
    // arrows reach.
    const standin::Farm& farm = service.sampleData().farms.at(1);
    QListWidget* farms = window->lbPlase;
    ASSERT_TRUE(tabTo(farms));
    FocusNotices told;
    service.clearJournal();
    for (int i = 0; i < farms->count() && farms->currentItem() &&
                    farms->currentItem()->data(FarmList::PlaasRole).toString() != farm.plaasnaam;
         ++i)
        ASSERT_TRUE(input.press(XK_Down));
    ASSERT_EQ(farms->currentItem()->data(FarmList::PlaasRole).toString(), farm.plaasnaam);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.last(), farm.plaasnaam) << told.join(u", "_s).toStdString();
    EXPECT_TRUE(service.journalFor(kKeysOnlyRecommendations).isEmpty()) << "arrows open nothing";
    ASSERT_TRUE(input.press(XK_Return));
    ASSERT_TRUE(processEventsUntil([this] { return !service.journalFor(kKeysOnlyRecommendations).isEmpty(); }));
    ASSERT_TRUE(test::finishRequests(pool));
    const auto asked = service.journalFor(kKeysOnlyRecommendations);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].value(u"username"_s), u"demo"_s);
    EXPECT_EQ(asked[0].value(u"groepnaam"_s), farm.groepnaam);
    EXPECT_EQ(asked[0].value(u"plaasnaam"_s), farm.plaasnaam);
    EXPECT_TRUE(processEventsUntil([this] { return window->activeTab() == Tab::tabAanbevelings; }));

    // Out through the header's settings and "Log out of Ovira".
    ASSERT_TRUE(tabTo(window->Button1));
    ASSERT_TRUE(input.press(XK_space));
    ASSERT_TRUE(processEventsUntil([this] { return window->activeTab() == Tab::tabLogin; }));
    ASSERT_TRUE(tabTo(window->loginPage()->btnLogOut));
    ASSERT_TRUE(input.press(XK_space));
    ASSERT_TRUE(processEventsUntil([this] { return window->loginPage()->edtUsername->text().isEmpty(); }));

    // In as another user: their newsletter alone.
    ASSERT_NO_FATAL_FAILURE(signInByKeys(u"viewer"_s));
    ASSERT_TRUE(processEventsUntil([this] { return shownNewsletters().size() == 1; }));
    ASSERT_TRUE(test::finishRequests(pool));
    QCoreApplication::processEvents();
    const QList<NewsletterPopup*> shown = shownNewsletters();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first()->address().endsWith(u"/viewer.html"_s)) << shown.first()->address().toStdString();
    EXPECT_EQ(service.journalFor(kKeysOnlyNewsletter).last().value(u"username"_s), u"viewer"_s);
}

} // namespace
