#include "app/help/help_pages.h"
#include "app/help/tfrm_help.h"
#include "signin/home_page.h"
#include "tests/support/gui/services_fixture.h"
#include "tests/support/event_loop.h"

#include <QLabel>
#include <QMouseEvent>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kHelpScript = u"/actcode/apps/help.php"_s;

QString queryValue(const QUrl& address, const QString& name)
{
    // Full decoding turns escapes such as %26 back into "&", so results compare with plain text. A
    // missing field gives an empty string as well.
    return QUrlQuery(address).queryItemValue(name, QUrl::FullyDecoded);
}

void click(QWidget* widget)
{
    const QPointF inside(1, 1);
    QMouseEvent press(QEvent::MouseButtonPress, inside, widget->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // buttons() holds the state after the event: the left button is down at the press and no
    // longer at the release. sendEvent delivers at once, so both events can live on the stack.
    QMouseEvent release(QEvent::MouseButtonRelease, inside, widget->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

// The browser engine loads the pages for real, from the stand-in.
class HelpPagesTest : public test::ServicesTest {
protected:
    // Runs once, before any test builds a page, since the engine reads its environment when it
    // starts.
    static void SetUpTestSuite()
    {
        // The browser engine refuses to start as root with its sandbox on, as test machines often run.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

    void SetUp() override
    {
        startServices();
        // A fatal assertion inside startServices() leaves only that function; this check ends
        // SetUp before mainWindow is used.
        ASSERT_FALSE(HasFatalFailure());
        mainWindow->setGeometry(100, 100, 1200, 800);
        home = new HomePage(mainWindow.get());
        help = std::make_unique<HelpPages>(*services, *home, mainWindow.get(), [this] { ++homeShown; });
    }

    void TearDown() override
    {
        // HelpPages was given the main window and the home page, so it goes while both still
        // exist.
        help.reset();
        mainWindow.reset();
    }

    // Waits for the browser to ask the stand-in for a page whose query has this field. The browser engine
    // works on the main thread, so it runs while waiting.
    bool requested(const QString& path, const QString& field, const QString& value)
    {
        return test::processEventsUntil(
            [&] {
                // The journal is read afresh on every pass, so a request that came before the wait
                // counts too. hasField tells an empty value from an absent field.
                const auto requests = service.journalFor(path);
                return std::any_of(requests.begin(), requests.end(), [&](const standin::JournalEntry& request) {
                    return request.hasField(field) && request.value(field) == value;
                });
            },
            20000);
    }

    QList<TfrmHelp*> helpWindows() const { return mainWindow->findChildren<TfrmHelp*>(); }

    HomePage* home = nullptr;
    std::unique_ptr<HelpPages> help;
    int homeShown = 0;
};

TEST_F(HelpPagesTest, OpeningHelpAgainReplacesTheWindowSizedAndCentredOnTheMainWindow)
{
    QWidget fieldList(mainWindow.get());
    fieldList.resize(601, 452);
    help->setHelpSizeReference(&fieldList);

    help->showMeHelp(u"coldunits"_s);
    // A QPointer turns null when its object is destroyed, which shows below that the first window
    // was deleted and not just hidden.
    QPointer<TfrmHelp> first = help->helpWindow();
    help->showMeHelp(u"a&b c"_s);

    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(helpWindows().size(), 1);
    TfrmHelp* shown = helpWindows().first();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), u"Hydrovale Assistant"_s);
    // Two thirds of the reference, rounded to nearest: 601 gives 400.67, so 401, and 452 gives
    // 301.33, so 301. Truncating would give a width of 400.
    EXPECT_EQ(shown->size(), QSize(401, 301));
    EXPECT_EQ(shown->geometry().center(), mainWindow->geometry().center());
    ASSERT_NE(shown->wbHelp, nullptr);

    // The keyword arrives exactly as given, "&" and blank included.
    EXPECT_TRUE(requested(kHelpScript, u"tag"_s, u"a&b c"_s));
}

TEST_F(HelpPagesTest, HelpLabelsFindTheirKeywordByNameOrTag)
{
    struct Case {
        QString objectName;
        QVariant tag;
        QString keyword; // empty text when the calculator opens instead
        bool opensHelp;
    };
    // The first row has both a known name and a tag, and the name must win. The tag "fastermore"
    // emits a signal and opens no window.
    const Case cases[] = {
        {u"lblWhatIsColdUnits"_s, u"ignored"_s, u"coldunits"_s, true},
        {u"lblBirdsEyeHelp"_s, {}, u"birdseyeview"_s, true},
        {u"lblWhatIsHeatUnits"_s, {}, u"heatunits"_s, true},
        {u"lblWhatIsBaseTemp"_s, {}, u"basetemp"_s, true},
        {u"lblWhydoesSoilTemperaturesMatter"_s, {}, u"soiltemps"_s, true},
        {u"lblRowHelp"_s, u"irrigationdepth"_s, u"irrigationdepth"_s, true},
        {u"lblNoKeyword"_s, {}, QString(), true},
        {u"lblCalculator"_s, u"fastermore"_s, QString(), false},
    };
    int fasterMore = 0;
    QObject::connect(help.get(), &HelpPages::fasterMoreRequested, [&fasterMore] { ++fasterMore; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objectName.toStdString());
        auto* label = new QLabel(u"?"_s, mainWindow.get());
        label->setObjectName(c.objectName);
        if (c.tag.isValid())
            label->setProperty("TagString", c.tag);
        help->connectHelpLabel(label);
        // If the click deletes the old window, this becomes null, so a new window at the same
        // memory address still compares as different.
        const QPointer<TfrmHelp> before = help->helpWindow();
        const int calculatorsBefore = fasterMore;

        click(label);
        if (c.opensHelp) {
            ASSERT_NE(help->helpWindow(), before);
            const QUrl address = help->helpWindow()->address();
            EXPECT_EQ(address.path(), kHelpScript);
            EXPECT_TRUE(QUrlQuery(address).hasQueryItem(u"tag"_s));
            EXPECT_EQ(queryValue(address, u"tag"_s), c.keyword);
            EXPECT_EQ(fasterMore, calculatorsBefore);
        } else {
            EXPECT_EQ(help->helpWindow(), before);
            EXPECT_EQ(fasterMore, calculatorsBefore + 1);
        }
    }
    // The page of a label without a keyword is asked for with an empty "tag".
    EXPECT_TRUE(requested(kHelpScript, u"tag"_s, QString()));
}

TEST_F(HelpPagesTest, WhatsNewShowsTheHomePageWithTheUserInTheAddress)
{
    services->signIn().sCurrentUser = u"jan&piet smit"_s;
    help->btnWhatsNewClick();

    EXPECT_EQ(homeShown, 1);
    EXPECT_EQ(home->address().path(), u"/actcode/apps/latest.php"_s);
    EXPECT_EQ(queryValue(home->address(), u"u"_s), u"jan&piet smit"_s);
    bool number = false;
    const int id = queryValue(home->address(), u"i"_s).toInt(&number);
    // toInt returns 0 on failure, which lies in the range, so the flag is needed to reject a
    // missing or non-numeric "i".
    EXPECT_TRUE(number && id >= 0 && id <= 999998);

    home->show();
    EXPECT_TRUE(requested(u"/actcode/apps/latest.php"_s, u"u"_s, u"jan&piet smit"_s));
}

} // namespace
