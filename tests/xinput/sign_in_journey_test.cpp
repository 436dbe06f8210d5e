#include "signin/farm_list.h"
#include "signin/login_page.h"
#include "signin/newsletter.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/xinput/journey_steps.h"

#include <QListWidget>
#include <QPushButton>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::processEventsUntil;

namespace sign_in_journey {

const QString kSignIn = u"/actcode/apps/getDatabaseList.php"_s;
const QString kNewsletter = u"/actcode/apps/getNewsletter.php"_s;
const QString kRecommendations = u"/actcode/apps/getaanbevelings.php"_s;

// Sign in, close the newsletter, open a farm from the farm pane, sign out and in as another user: the tasks every
// user begins with, done once by keys alone and once by a screen reader alone.
class SignInJourneyTest : public test::SignInJourneyTest {
protected:
    void TearDown() override
    {
        test::closeMessages();
        test::SignInJourneyTest::TearDown();
    }

    QList<NewsletterPopup*> shownNewsletters() const
    {
        QList<NewsletterPopup*> shown;
        for (NewsletterPopup* popup : window->findChildren<NewsletterPopup*>())
            if (popup->isVisible())
                shown << popup;
        return shown;
    }

    bool farmsListed() const
    {
        for (int row = 0; row < window->lbPlase->count(); ++row)
            if (!FarmList::isHeader(window->lbPlase->item(row)))
                return true;
        return false;
    }

    // The last sign-in the service received was this user's.
    void expectSignedInAs(const QString& user)
    {
        ASSERT_TRUE(processEventsUntil([&] {
            const auto sent = service.journalFor(kSignIn);
            return !sent.isEmpty() && sent.last().value(u"username"_s).compare(user, Qt::CaseInsensitive) == 0;
        })) << "the service received no sign-in of " << user.toStdString();
        ASSERT_TRUE(processEventsUntil([this] { return farmsListed(); })) << "no farm listed";
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(test::shownMessage(), nullptr) << test::messageText().toStdString();
    }

    // The service was asked for this farm's recommendations.
    void expectFarmOpened(const QString& groep, const QString& plaas)
    {
        ASSERT_FALSE(plaas.isEmpty());
        EXPECT_TRUE(processEventsUntil([&] {
            for (const auto& sent : service.journalFor(kRecommendations))
                if (sent.value(u"groepnaam"_s) == groep && sent.value(u"plaasnaam"_s) == plaas)
                    return true;
            return false;
        })) << "the service was not asked for " << plaas.toStdString();
        EXPECT_TRUE(test::finishRequests(pool));
    }
};

TEST_F(SignInJourneyTest, ByKeys)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    QString groep, plaas;

    step("type the user name and password, then Return", [&] {
        ASSERT_TRUE(keyTo(window->loginPage()->edtUsername)) << "Tab never reaches the user name";
        ASSERT_TRUE(input.type(u"demo"_s));
        ASSERT_TRUE(input.press(XK_Tab));
        ASSERT_TRUE(input.type(u"demo"_s));
        ASSERT_TRUE(input.press(XK_Return));
        expectSignedInAs(u"demo"_s);
    });
    step("the newsletter comes; Escape closes it", [&] {
        ASSERT_TRUE(processEventsUntil([this] { return !shownNewsletters().isEmpty(); }))
            << "no newsletter after the sign-in";
        ASSERT_FALSE(service.journalFor(kNewsletter).isEmpty());
        ASSERT_TRUE(input.press(XK_Escape));
        EXPECT_TRUE(processEventsUntil([this] { return shownNewsletters().isEmpty(); }, 5000))
            << "Escape left the newsletter open";
        // The keys go on in the main window.
        EXPECT_TRUE(processEventsUntil([this] { return QApplication::activeWindow() == window.get(); }, 5000));
    });
    step("arrow to a farm in the farm pane and open it with Return", [&] {
        ASSERT_TRUE(keyTo(window->lbPlase)) << "Tab never reaches the farm list";
        // The second farm listed: the first is already open.
        int farms = 0;
        for (int presses = 0; presses < 40 && farms < 2; ++presses) {
            ASSERT_TRUE(input.press(XK_Down));
            if (!FarmList::isHeader(window->lbPlase->currentItem()))
                ++farms;
        }
        ASSERT_EQ(farms, 2);
        groep = window->lbPlase->currentItem()->data(FarmList::GroepRole).toString();
        plaas = window->lbPlase->currentItem()->data(FarmList::PlaasRole).toString();
        service.clearJournal();
        ASSERT_TRUE(input.press(XK_Return));
        expectFarmOpened(groep, plaas);
    });
    step("open the settings from the header and sign out", [&] {
        ASSERT_TRUE(keyTo(window->Button1)) << "Tab never reaches Settings";
        ASSERT_TRUE(input.press(XK_space));
        ASSERT_TRUE(processEventsUntil([this] { return window->activeTab() == Tab::tabLogin; }));
        ASSERT_TRUE(keyTo(window->loginPage()->btnLogOut)) << "Tab never reaches \"Log out of Ovira\"";
        ASSERT_TRUE(input.press(XK_space));
        ASSERT_TRUE(processEventsUntil([this] { return window->lbPlase->count() == 0; })) << "still signed in";
        EXPECT_TRUE(shownNewsletters().isEmpty()) << "the newsletter stays after the sign-out";
    });
    step("sign in as another user by keys", [&] {
        service.clearJournal();
        ASSERT_TRUE(keyTo(window->loginPage()->edtUsername)) << "Tab never reaches the user name";
        ASSERT_TRUE(chord(XK_Control_L, XK_a));
        ASSERT_TRUE(input.type(u"viewer"_s));
        ASSERT_TRUE(input.press(XK_Tab));
        ASSERT_TRUE(chord(XK_Control_L, XK_a));
        ASSERT_TRUE(input.type(u"viewer"_s));
        ASSERT_TRUE(input.press(XK_Return));
        expectSignedInAs(u"viewer"_s);
        EXPECT_TRUE(shownNewsletters().isEmpty()) << "the first user's newsletter shows to the second";
    });
}

TEST_F(SignInJourneyTest, ByReader)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    ASSERT_TRUE(reader().connected()) << reader().lastError().toStdString();
    const standin::Farm& second = *service.sampleData().farmsOf(service.sampleData().user(u"demo"_s)->ownFarms).at(1);

    const auto signIn = [&](const QString& user) {
        const auto name = readerFinds(u"Username"_s, {});
        const auto password = readerFinds(u"Password"_s, {});
        ASSERT_TRUE(name && password);
        ASSERT_TRUE(reader().setText(*name, user));
        ASSERT_TRUE(reader().setText(*password, user));
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Log in"_s, u"push button"_s));
        expectSignedInAs(user);
    };
    step("fill in the user name and password and press Log in", [&] { signIn(u"demo"_s); });
    step("the newsletter comes; its Close closes it", [&] {
        ASSERT_TRUE(processEventsUntil([this] { return !shownNewsletters().isEmpty(); }))
            << "no newsletter after the sign-in";
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Close newsletter"_s, u"push button"_s));
        EXPECT_TRUE(processEventsUntil([this] { return shownNewsletters().isEmpty(); }, 5000))
            << "the newsletter is still open";
    });
    step("press a farm in the farm pane", [&] {
        const auto farms = readerFinds(u"Farms"_s, u"list"_s);
        ASSERT_TRUE(farms);
        const auto row = reader().waitFor(second.plaasnaam, u"list item"_s, *farms, true);
        ASSERT_TRUE(row) << "the farm list names no row " << second.plaasnaam.toStdString();
        service.clearJournal();
        ASSERT_TRUE(reader().doAction(*row, u"Press"_s))
            << "the farm row offers " << reader().actions(*row).join(u", "_s).toStdString();
        expectFarmOpened(second.groepnaam, second.plaasnaam);
    });
    step("press Settings, then \"Log out of Ovira\"", [&] {
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Settings"_s, u"push button"_s));
        ASSERT_TRUE(processEventsUntil([this] { return window->activeTab() == Tab::tabLogin; }));
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Log out of Ovira"_s, u"push button"_s));
        ASSERT_TRUE(processEventsUntil([this] { return window->lbPlase->count() == 0; })) << "still signed in";
        EXPECT_TRUE(shownNewsletters().isEmpty()) << "the newsletter stays after the sign-out";
    });
    step("sign in as another user", [&] {
        service.clearJournal();
        signIn(u"viewer"_s);
        EXPECT_TRUE(shownNewsletters().isEmpty()) << "the first user's newsletter shows to the second";
    });
}

} // namespace sign_in_journey
