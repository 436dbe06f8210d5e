#include "dashboards/dashboard_pages.h"
#include "dashboards/last_readings_list.h"
#include "dashboards/last_readings_page.h"
#include "tests/xinput/journey_steps.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::processEventsUntil;

namespace last_readings_journey {

const QString kLastSent = u"/actcode/apps/getLastSent.php"_s;

// Find Last Readings from the Probes Monitor: a probe's number searched, then a result in the list opened.
class LastReadingsJourneyTest : public test::SignedInJourneyTest {
protected:
    LastReadingsPage* page() const { return window->lastReadingsPage(); }
    // Needs a probe in the first field of the sample's first farm, as first() must not be called
    // on an empty list.
    QString probe() const { return service.sampleData().farms.first().fields.first().probes.first(); }

    // The service was asked for the readings of `number`, and the list shows them.
    void expectSearched(const QString& number)
    {
        // Only the newest journal entry counts, so callers clear the journal before they search;
        // an older search for the same number would otherwise end the wait at once.
        ASSERT_TRUE(processEventsUntil([&] {
            const auto sent = service.journalFor(kLastSent);
            return !sent.isEmpty() && sent.last().value(u"SoekNommer"_s) == number;
        })) << "the service was not asked for the readings of " << number.toStdString();
        // The journal entry proves only that the question reached the service, so the rows are
        // counted after the window has settled.
        settle();
        ASSERT_GT(page()->lbLastSent->rowCount(), 0);
    }

    // The texts of the result cells that open something.
    QStringList linkTexts() const
    {
        // Trimmed and in upper case, so that the names the reader gives, treated the same way, can
        // be compared with them. The number in the journal is compared as it was sent.
        QStringList texts;
        const LastReadingsList* list = page()->lbLastSent;
        for (int row = 0; row < list->rowCount(); ++row)
            for (const auto& cell : list->cellsOf(row))
                if (cell.link != LastSentLink::None)
                    texts << cell.text.trimmed().toUpper();
        return texts;
    }

    // A result was opened: another search of one of the list's links, or a unit's page.
    void expectResultOpened(const QStringList& links, qsizetype searchesBefore, const int& unitPages)
    {
        // Without links no new search could match, and the wait below would run out with a less
        // telling message.
        ASSERT_FALSE(links.isEmpty()) << "the results hold nothing to open";
        // Either outcome ends the wait. unitPages is a reference because the signal raises the
        // caller's counter while events are processed here; a copy would stay 0. A search must be
        // a new one: with 1 entry before, the journal needs a 2nd whose number is among the links.
        EXPECT_TRUE(processEventsUntil([&] {
            const auto sent = service.journalFor(kLastSent);
            return unitPages > 0 ||
                   (sent.size() > searchesBefore && links.contains(sent.last().value(u"SoekNommer"_s)));
        }, 20000)) << "no result was opened";
    }
};

TEST_F(LastReadingsJourneyTest, ByKeys)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    // Listens only, as a reader running beside the keys does.
    ASSERT_TRUE(reader().connected()) << reader().lastError().toStdString();
    int unitPages = 0;
    QObject::connect(page(), &LastReadingsPage::unitPageRequested, [&unitPages] { ++unitPages; });

    step("Tab to Probes Monitor in the header and press Space", [&] {
        ASSERT_TRUE(keyTo(window->btnProbesMonitor)) << "Tab never reaches Probes Monitor";
        ASSERT_TRUE(input.press(XK_space));
        ASSERT_TRUE(processEventsUntil([this] { return window->activeTab() == Tab::tabProbesMonitor; }));
        settle();
    });
    step("Tab to the monitor's tabs and arrow to Find Last Readings", [&] {
        QTabWidget* tabs = window->probeMonitorPage()->tcProbEMonitor;
        ASSERT_TRUE(keyTo(tabs->tabBar())) << "Tab never reaches the monitor's tabs";
        // Presses nothing when the tab is already current, and gives up after 10 presses; the
        // check after the loop tells which way it ended.
        for (int i = 0; i < 10 && window->probeMonitorPage()->currentTab() != MonitorTab::FindLastReadings; ++i)
            ASSERT_TRUE(input.press(XK_Right));
        ASSERT_EQ(window->probeMonitorPage()->currentTab(), MonitorTab::FindLastReadings);
        settle();
    });
    step("Tab to the number box, type a probe's number and Return", [&] {
        ASSERT_TRUE(keyTo(page()->Edit2)) << "Tab never reaches the number box";
        service.clearJournal();
        ASSERT_TRUE(input.type(probe()));
        ASSERT_TRUE(input.press(XK_Return));
        expectSearched(probe());
    });
    step("Tab to the results, arrow to a row and open it with Return", [&] {
        // Links and journal size are taken before anything is opened, since another search adds to
        // the journal and can change the rows.
        const QStringList links = linkTexts();
        const qsizetype before = service.journalFor(kLastSent).size();
        ASSERT_TRUE(keyTo(page()->lbLastSent)) << "Tab never reaches the results";
        // Forgets what was spoken on the way to the list, so that what is heard next comes from
        // the Down key.
        reader().clearSpoken();
        ASSERT_TRUE(input.press(XK_Down));
        ASSERT_TRUE(hasFocusIn(page()->lbLastSent)) << "Down left the results";
        // The row the arrow reached is told by what it holds.
        EXPECT_TRUE(processEventsUntil([this] {
            // The list's own name does not count, as it would show only that the list has the
            // focus, not which row was reached.
            const auto heard = reader().spoken();
            return !heard.empty() && !heard.back().name.isEmpty() && heard.back().name != u"Last readings"_s;
        }, 5000)) << "the reader was told of no result; it heard " << reader().spokenText().toStdString();
        ASSERT_TRUE(input.press(XK_Return));
        expectResultOpened(links, before, unitPages);
    });
}

TEST_F(LastReadingsJourneyTest, ByReader)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    ASSERT_TRUE(reader().connected()) << reader().lastError().toStdString();
    int unitPages = 0;
    QObject::connect(page(), &LastReadingsPage::unitPageRequested, [&unitPages] { ++unitPages; });

    step("press Probes Monitor in the header, then the Find Last Readings tab", [&] {
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Probes Monitor"_s, u"push button"_s));
        ASSERT_TRUE(processEventsUntil([this] { return window->activeTab() == Tab::tabProbesMonitor; }));
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Find Last Readings"_s, u"page tab"_s));
        ASSERT_TRUE(processEventsUntil(
            [this] { return window->probeMonitorPage()->currentTab() == MonitorTab::FindLastReadings; }, 5000));
        settle();
    });
    step("set the number to find and press Search", [&] {
        const auto box = readerFinds(u"Number to find"_s, {});
        ASSERT_TRUE(box);
        service.clearJournal();
        ASSERT_TRUE(reader().setText(*box, probe()));
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Search"_s, u"push button"_s));
        expectSearched(probe());
    });
    step("press a result in the list", [&] {
        const QStringList links = linkTexts();
        const qsizetype before = service.journalFor(kLastSent).size();
        const auto list = readerFinds(u"Last readings"_s, {});
        ASSERT_TRUE(list);
        // The first item of the list that offers a press and names one of the links.
        std::optional<test::AtspiClient::Object> result;
        // A std::function, so that the lambda can call itself. It goes depth first and stops at
        // the first match, which the check of result passes up through the outer loops. Children
        // of the list are looked at with depth 0 and the last call has depth 3, so four levels
        // below the list are searched.
        std::function<void(const test::AtspiClient::Object&, int)> look = [&](const auto& object, int depth) {
            for (const auto& child : reader().children(object)) {
                if (result)
                    return;
                if (links.contains(reader().name(child).trimmed().toUpper()) &&
                    reader().actions(child).contains(u"Press"_s))
                    result = child;
                else if (depth < 3)
                    look(child, depth + 1);
            }
        };
        look(*list, 0);
        ASSERT_TRUE(result) << "no result in the list is named and offers a press:\n"
                            << reader().describe(*list, 3).left(3000).toStdString();
        ASSERT_TRUE(reader().doAction(*result, u"Press"_s));
        expectResultOpened(links, before, unitPages);
    });
}

} // namespace last_readings_journey
