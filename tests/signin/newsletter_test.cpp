#include "signin/newsletter.h"
#include "standin/map_newsletter_scripts.h"
#include "tests/support/gui/services_fixture.h"
#include "tests/support/event_loop.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kNewsletterScript = u"/actcode/apps/getNewsletter.php"_s;

TEST(NewsletterAddress, OnlyPagesOfTheServicesOwnSiteCount)
{
    const QString root = u"http://127.0.0.1:8765/"_s;
    struct Case {
        QString address;
        bool own;
    };
    const Case cases[] = {
        {u"http://127.0.0.1:8765/newsletters/2026-12.html"_s, true},
        {u"HTTP://127.0.0.1:8765/Newsletters/x.html"_s, true},
        {u"http://127.0.0.1:8765/"_s, true},
        {u"http://evil.example/newsletters/2026-12.html"_s, false},
        {u"http://127.0.0.1:8766/newsletters/2026-12.html"_s, false},
        {u"http://127.0.0.1/newsletters/2026-12.html"_s, false},
        {u"https://127.0.0.1:8765/newsletters/2026-12.html"_s, false},
        {u"http://127.0.0.1:8765.evil.example/"_s, false},
        {u"http://127.0.0.1:8765@evil.example/"_s, false},
        {u"http://127.0.0.1:8765evil.example/"_s, false},
        {u"/newsletters/2026-12.html"_s, false},
        {u"failed"_s, false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isServicePage(c.address, root), c.own) << c.address.toStdString();

    // A root with a path only owns the pages below it; the default port may be written out.
    EXPECT_TRUE(isServicePage(u"https://svc.example:443/hv/news.html"_s, u"https://svc.example/hv/"_s));
    EXPECT_FALSE(isServicePage(u"https://svc.example/other/news.html"_s, u"https://svc.example/hv/"_s));
    EXPECT_FALSE(isServicePage(u"https://svc.example/hvx/news.html"_s, u"https://svc.example/hv"_s));
}

// The main window stays hidden, so no pop-up starts the browser engine.
class NewsletterTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        ASSERT_FALSE(HasFatalFailure());
        mainWindow->resize(1200, 800);
        newsletter = new Newsletter(*services, mainWindow.get());
        signInAs(u"demo"_s, u"demo"_s);
    }

    void signInAs(const QString& user, const QString& password)
    {
        SignInState& state = services->signIn();
        state.sCurrentUser = user;
        state.sCurrentPassword = password;
        state.sCurrentGroep = u"Breede Sitrus"_s;
        state.sCurrentPlaas = u"De Hoek"_s;
    }

    // Asks the service and waits until its reply was handled; false when none was.
    bool checkOnce()
    {
        int checked = 0;
        const auto connection =
            QObject::connect(newsletter, &Newsletter::newsletterChecked, [&checked] { ++checked; });
        newsletter->start();
        const bool handled = test::processEventsUntil([&] { return checked > 0; });
        QObject::disconnect(connection);
        return handled;
    }

    QString page() const { return service.rootUrl() + QString::fromUtf16(standin::kNewsletterPagePath); }

    Newsletter* newsletter = nullptr;
};

TEST_F(NewsletterTest, APageOfTheServiceShowsOverTheLowerRightWithItsCloseButton)
{
    ASSERT_TRUE(checkOnce());

    const auto requests = service.journalFor(kNewsletterScript);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, u"POST"_s);
    QStringList names;
    for (const auto& field : requests[0].fields)
        names.append(field.first);
    EXPECT_EQ(names, QStringList({u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"id"_s}));
    EXPECT_EQ(requests[0].value(u"username"_s), u"demo"_s);
    EXPECT_EQ(requests[0].value(u"groepnaam"_s), u"Breede Sitrus"_s);
    EXPECT_EQ(requests[0].value(u"plaasnaam"_s), u"De Hoek"_s);
    bool number = false;
    const int id = requests[0].value(u"id"_s).toInt(&number);
    EXPECT_TRUE(number && id >= 0 && id <= 999998);

    ASSERT_EQ(newsletter->popups().size(), 1);
    NewsletterPopup* popup = newsletter->popups().first();
    EXPECT_EQ(popup->address(), page());
    // 400 wide, 200 from the right edge, 50 from the foot, five sixths of the window high.
    EXPECT_EQ(popup->geometry(), QRect(600, 83, 400, 667));
    EXPECT_EQ(popup->btnCloseNewsletter->text(), u"Close"_s);
    EXPECT_EQ(popup->btnCloseNewsletter->width(), 100);
}

TEST_F(NewsletterTest, AShownPopupKeepsItsPageAndCloseButtonOutOfTheMainWindow)
{
    mainWindow->show();
    newsletter->ShowNewsletter(page());
    ASSERT_EQ(newsletter->popups().size(), 1);
    NewsletterPopup* popup = newsletter->popups().first();
    auto* browser = popup->findChild<QWidget*>(u"wbNewsletter"_s);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(test::processEventsUntil([browser] { return browser->isVisible(); }));

    // The page and its Close button share a window of their own, exactly over the pop-up's place.
    QPointer<QWidget> pageWindow = browser->window();
    EXPECT_NE(pageWindow.data(), mainWindow.get());
    EXPECT_EQ(popup->btnCloseNewsletter->window(), pageWindow.data());
    EXPECT_EQ(pageWindow->geometry(), QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size()));
    EXPECT_EQ(pageWindow->windowHandle()->transientParent(), mainWindow->windowHandle());

    // Closed, the window and its browser go.
    popup->btnCloseNewsletter->click();
    EXPECT_FALSE(pageWindow->isVisible());
    EXPECT_TRUE(test::processEventsUntil([&pageWindow] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pageWindow.isNull();
    }));
}

TEST_F(NewsletterTest, RepliesThatNameNoPageOfTheServiceShowNothing)
{
    struct Case {
        const char* what;
        std::function<QString()> reply; // a null function: the stand-in answers as it does for the user
        QString user;
        standin::Fault fault;
    };
    const Case cases[] = {
        {"no newsletter for the user", {}, u"viewer"_s, {}},
        {"wrong password", {}, u"demo-wrong"_s, {}},
        {"no connection", {}, u"demo"_s, {standin::Fault::Refuse, 1}},
        {"server error", {}, u"demo"_s, {standin::Fault::Http500, 1}},
        {"other host", []() -> QString { return u"http://evil.example/newsletters/2026-12.html"_s; }, u"demo"_s, {}},
        {"other port", [this]() -> QString { return u"http://127.0.0.1:"_s + QString::number(service.port() + 1) + u"/n.html"_s; },
         u"demo"_s, {}},
        {"look-alike host",
         [this]() -> QString { return u"http://127.0.0.1:"_s + QString::number(service.port()) + u".evil.example/n.html"_s; },
         u"demo"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.reply) {
            const QString reply = c.reply();
            service.answer(kNewsletterScript, [reply](const standin::JournalEntry&) {
                return standin::Reply{200, reply.toUtf8(), "text/plain"};
            });
        }
        service.setFault(kNewsletterScript, c.fault);
        if (c.user == u"demo-wrong"_s)
            signInAs(u"demo"_s, u"not the password"_s);
        else
            signInAs(c.user, c.user);

        ASSERT_TRUE(checkOnce());
        EXPECT_TRUE(newsletter->popups().isEmpty());
    }
}

TEST_F(NewsletterTest, AClosedPageStaysClosedAlsoAfterARestart)
{
    ASSERT_TRUE(checkOnce());
    ASSERT_EQ(newsletter->popups().size(), 1);
    newsletter->popups().first()->btnCloseNewsletter->click();
    EXPECT_TRUE(newsletter->popups().isEmpty());

    ASSERT_TRUE(checkOnce());
    EXPECT_TRUE(newsletter->popups().isEmpty());

    // A new run: the settings file opened afresh, a new newsletter check.
    delete newsletter;
    services->settings().close();
    services->settings().open(QDir(dir.path()).filePath(QString::fromLatin1(SettingsStore::kFileName)));
    newsletter = new Newsletter(*services, mainWindow.get());
    ASSERT_TRUE(checkOnce());
    EXPECT_TRUE(newsletter->popups().isEmpty());
    EXPECT_EQ(service.journalFor(kNewsletterScript).size(), 3);
}

TEST_F(NewsletterTest, ClosedPagesMatchExactlyButForLetterCase)
{
    const QString root = service.rootUrl();
    struct Case {
        QString recorded;
        bool suppresses;
    };
    const Case cases[] = {
        {page(), true},
        {page().toUpper(), true},
        {root + u"newsletters/%"_s, false},          // no wildcard
        {root + u"newsletters/2026_12.html"_s, false}, // "_" is a plain character
        {page() + u"x"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded.toStdString());
        services->settings().database().execute("delete from tblNewsletters");
        ASSERT_TRUE(services->settings().recordClosedNewsletter(c.recorded));
        newsletter->ShowNewsletter(page());
        EXPECT_EQ(newsletter->popups().size(), c.suppresses ? 0 : 1);
        for (NewsletterPopup* popup : newsletter->popups())
            delete popup;
    }
}

TEST_F(NewsletterTest, APageThatShowsAlreadyIsNotStackedOverItselfAndIsRecordedOnce)
{
    // Every reload of the farm list asks again and gets the same page.
    newsletter->ShowNewsletter(page());
    newsletter->ShowNewsletter(page() + u"\n"_s);
    newsletter->ShowNewsletter(page().toUpper());
    ASSERT_EQ(newsletter->popups().size(), 1);
    newsletter->popups().first()->btnCloseNewsletter->click();
    EXPECT_TRUE(newsletter->popups().isEmpty());

    auto count = services->settings().database().prepare("select count(*), max(myurl) from tblNewsletters");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 1);
    EXPECT_EQ(count.text(1), page());
}

// A pop-up nobody asked for is reached by keys as a dialog is: it has the keyboard on its Close when it shows, Tab
// stays in it, Escape closes it as Close does, and the keyboard is back where it was in the main window.
TEST_F(NewsletterTest, ThePopupTakesTheKeyboardOnItsCloseAndEscapeClosesItAndGivesItBack)
{
    auto* search = new QLineEdit(mainWindow.get());
    mainWindow->show();
    mainWindow->activateWindow();
    search->setFocus();
    ASSERT_TRUE(test::processEventsUntil([search] { return QApplication::focusWidget() == search; }));

    newsletter->ShowNewsletter(page());
    ASSERT_EQ(newsletter->popups().size(), 1);
    NewsletterPopup* popup = newsletter->popups().first();
    QPushButton* close = popup->btnCloseNewsletter;
    ASSERT_TRUE(test::processEventsUntil([close] { return QApplication::focusWidget() == close; }));
    EXPECT_EQ(QApplication::activeWindow(), popup->pageWindow());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(close)->text(QAccessible::Name), u"Close newsletter"_s);

    QTest::keyClick(close, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), popup->pageWindow()) << "Tab stays in the pop-up";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(newsletter->popups().isEmpty());
    EXPECT_TRUE(services->settings().isNewsletterClosed(page()));
    EXPECT_TRUE(test::processEventsUntil([search] { return QApplication::focusWidget() == search; }));
}

TEST_F(NewsletterTest, SigningOutClosesThePopupWithoutRecordingIt)
{
    newsletter->ShowNewsletter(page());
    ASSERT_EQ(newsletter->popups().size(), 1);
    newsletter->closeAll();
    EXPECT_TRUE(newsletter->popups().isEmpty());
    EXPECT_FALSE(services->settings().isNewsletterClosed(page()));
    // The same user back again sees it again.
    newsletter->ShowNewsletter(page());
    EXPECT_EQ(newsletter->popups().size(), 1);
}

TEST_F(NewsletterTest, AReplyForAnEarlierSignInIsDropped)
{
    service.setFault(kNewsletterScript, {standin::Fault::Stall, 1, 300});
    int checked = 0;
    QObject::connect(newsletter, &Newsletter::newsletterChecked, [&checked] { ++checked; });
    newsletter->start();
    ASSERT_TRUE(service.waitForRequests(kNewsletterScript, 1, 5000));
    services->signIn().beginNewSignIn();

    ASSERT_TRUE(pool.waitForDone(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(checked, 0);
    EXPECT_TRUE(newsletter->popups().isEmpty());
}

} // namespace
