/*
 * Follows a user from the recommendations list to a field's graphs, on to the 7-day period and
 * then to the volt readings chosen from the lower chart's menu. One test does it with keys while a
 * reader listens, the other with the reader's actions alone. Both take the first field of the
 * sample data and carry its name to the last step, where the service must be asked for that same
 * field's volts. Widgets are checked for what the user sees and the service's journal for what was
 * requested.
 */
#include "graphs/chart_menus.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "graphs/period_controls.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "tests/xinput/journey_steps.h"

#include <QComboBox>
#include <QMenu>

#include <algorithm>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::processEventsUntil;

namespace graphs_journey {

const QString kGraphs = u"/actcode/apps/getgrafieke.php"_s;
const QString kVolts = u"/actcode/apps/getVolts.php"_s;

// From the farm's recommendations to a field's graphs, a shorter period, and another view of the lower chart
// chosen from the chart's menu.
class GraphsJourneyTest : public test::SignedInJourneyTest {
protected:
    GraphsPage* graphs() const { return window->graphsPage(); }

    // The graphs of `field` were asked for and drawn.
    void expectGraphsOf(const QString& field)
    {
        // An empty name could match a request that carries no field, so it is refused before the
        // wait.
        ASSERT_FALSE(field.isEmpty());
        ASSERT_TRUE(processEventsUntil([&] {
            // Only the newest request counts, so graphs asked for earlier for another field do not
            // pass.
            const auto sent = service.journalFor(kGraphs);
            return !sent.isEmpty() && sent.last().value(u"field"_s) == field;
        })) << "the service was not asked for the graphs of " << field.toStdString();
        // The request alone does not show that the page opened, so the active tab is awaited as
        // well.
        ASSERT_TRUE(processEventsUntil([this] { return window->activeTab() == Tab::tabGraphs; }));
        settle();
    }

    // The lower chart's "Volt Readings" view was asked for, for the field shown.
    void expectVoltsOf(const QString& field)
    {
        // No tab is checked here, since the menu is opened on the graphs page itself.
        ASSERT_TRUE(processEventsUntil([&] {
            const auto sent = service.journalFor(kVolts);
            return !sent.isEmpty() && sent.last().value(u"field"_s) == field;
        })) << "the service was not asked for the volt readings of " << field.toStdString();
        settle();
    }
};

TEST_F(GraphsJourneyTest, ByKeys)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    RecommendationsPage* page = window->recommendationsPage();
    // Set once the list has reached the field, and compared with the volts request in the last
    // step.
    QString field;
    // Listens only, as a reader running beside the keys does.
    ASSERT_TRUE(reader().connected()) << reader().lastError().toStdString();

    step("Tab to the Recommendations list, arrow to a field and open its graphs with Return", [&] {
        // The farm's first field, whose graphs the stand-in draws.
        const QString first = service.sampleData().farms.first().fields.first().land;
        ASSERT_TRUE(keyTo(page->lbAanbevelings)) << "Tab never reaches the list";
        // Home gives the arrows a known start wherever the list stood. If it lands on row 0 and
        // the field is on row 3, the single Down below reaches row 1 and the loop adds two more.
        ASSERT_TRUE(input.press(XK_Home));
        ASSERT_TRUE(input.press(XK_Down));
        for (int i = 0; i < 70 && page->selectedField() != first; ++i)
            ASSERT_TRUE(input.press(XK_Down));
        field = page->selectedField();
        // The loop also ends after 70 presses without a match, so the selection is checked again.
        // Comparing as std::string makes a failure print both names readably.
        ASSERT_EQ(field.toStdString(), first.toStdString()) << "the arrows never reach the first field";
        // Checked before Return, while the row is still the last thing the reader was told of.
        expectAnnounced(field);
        ASSERT_TRUE(input.press(XK_Return));
        expectGraphsOf(field);
    });
    step("Tab to the 7-day period button and press Space", [&] {
        // The index counts from zero, so this is the second quick period button. The wait for "7"
        // in the period box confirms that it is the right one.
        QPushButton* sevenDays = graphs()->periodControls().quickPeriodButtons[1];
        ASSERT_TRUE(keyTo(sevenDays)) << "Tab never reaches the 7-day button";
        ASSERT_TRUE(input.press(XK_space));
        // A non-fatal check is enough to hold back the next steps, since JourneySteps counts any
        // failed assertion.
        EXPECT_TRUE(processEventsUntil(
            [this] { return graphs()->periodControls().cmbZoomdaeGrafieke->currentText() == u"7"_s; }, 5000))
            << "the period is " << graphs()->periodControls().cmbZoomdaeGrafieke->currentText().toStdString();
    });
    step("Tab to the lower chart and open its menu with Shift+F10", [&] {
        // The last argument asks for the focus on the chart itself, not on a widget inside it,
        // because Shift+F10 goes to the focused widget. Tab is pressed at most 80 times.
        ASSERT_TRUE(keyTo(graphs()->charts->chartRegs3, XK_Tab, 80, true)) << "Tab never reaches the lower chart";
        ASSERT_TRUE(chord(XK_Shift_L, XK_F10));
        ASSERT_TRUE(processEventsUntil([this] { return graphs()->menus->popChartRegs3->isVisible(); }, 5000))
            << "no menu came";
    });
    step("arrow to \"Volt Readings\" and choose it with Return", [&] {
        QMenu* menu = graphs()->menus->popChartRegs3;
        // The entry is known by its object name, not its caption. A menu may open with no active
        // entry, hence the null test; the view is then reached by as many presses as its place
        // among the entries the arrows stop at.
        for (int i = 0; i < 40 && !(menu->activeAction() &&
                                    menu->activeAction()->objectName() == u"mnuShowVolts"_s); ++i)
            ASSERT_TRUE(input.press(XK_Down));
        // The loop can also run out after 40 presses, and Return would then choose another entry.
        ASSERT_TRUE(menu->activeAction() && menu->activeAction()->objectName() == u"mnuShowVolts"_s);
        // Volts requested before the choice must not count, so the journal is emptied right before
        // Return.
        service.clearJournal();
        ASSERT_TRUE(input.press(XK_Return));
        expectVoltsOf(field);
    });
}

// The reader finds the menu it opened under the chart it opened it on, and presses an entry there.
TEST_F(GraphsJourneyTest, ByReader)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    ASSERT_TRUE(reader().connected()) << reader().lastError().toStdString();
    // The farm's first field, whose graphs the stand-in draws.
    const standin::Field& field = service.sampleData().farms.first().fields.first();
    std::optional<test::AtspiClient::Object> graphsPage;

    // A row's press is its click, which selects it; its graphs open as on a double-click, by its own action.
    step("open a field's graphs by its row's action in the Recommendations list", [&] {
        const auto list = readerFinds(u"Recommendations"_s, u"list"_s);
        ASSERT_TRUE(list);
        // Matches a row whose name contains the field's, with any role, so further text in the
        // row's name does no harm.
        const auto row = reader().waitFor(field.land, {}, *list, true);
        ASSERT_TRUE(row) << "the list names no row " << field.land.toStdString() << "; it hands out:\n"
                         << reader().describe(*list, 2).left(2000).toStdString();
        ASSERT_TRUE(reader().doAction(*row, u"Open graphs"_s))
            << "\"" << reader().name(*row).toStdString() << "\" [" << reader().roleName(*row).toStdString()
            << "] offers " << reader().actions(*row).join(u", "_s).toStdString();
        expectGraphsOf(field.land);
    });
    step("press the 7-day period button", [&] {
        std::optional<test::AtspiClient::Object> seven;
        // Accepts "7" or a name such as "7 days", but not "70" or "17". If several buttons match,
        // the last one found is pressed.
        for (const auto& button : reader().findAll(u"push button"_s))
            if (const QString name = reader().name(button); name == u"7"_s || name.startsWith(u"7 "_s))
                seven = button;
        ASSERT_TRUE(seven) << "no button names the 7-day period";
        ASSERT_TRUE(reader().doAction(*seven, u"Press"_s));
        EXPECT_TRUE(processEventsUntil(
            [this] { return graphs()->periodControls().cmbZoomdaeGrafieke->currentText() == u"7"_s; }, 5000));
    });
    step("open a chart's menu with its ShowMenu action", [&] {
        // The charts that offer a menu, the lower ones (named for what they show) first.
        std::vector<test::AtspiClient::Object> charts;
        // Charts are recognised by offering ShowMenu, whichever of these roles they are exposed
        // under.
        for (const QString& role : {u"chart"_s, u"image"_s, u"canvas"_s, u"panel"_s, u"filler"_s})
            for (const auto& object : reader().findAll(role))
                if (reader().actions(object).contains(u"ShowMenu"_s))
                    charts.push_back(object);
        ASSERT_FALSE(charts.empty()) << "no chart offers its menu";
        // Moves the charts named for the deficit or ETo to the front and keeps the order within
        // both groups: "Soil", "ETo", "Deficit" becomes "ETo", "Deficit", "Soil", and "ETo" is
        // used.
        std::stable_partition(charts.begin(), charts.end(), [this](const auto& chart) {
            const QString name = reader().name(chart);
            return name.contains(u"Deficit"_s, Qt::CaseInsensitive) || name.contains(u"ETo"_s);
        });
        ASSERT_TRUE(reader().doAction(charts.front(), u"ShowMenu"_s));
        // Waiting for this particular menu also proves that the chart picked by name was a right
        // one.
        ASSERT_TRUE(processEventsUntil([this] { return graphs()->menus->popChartRegs3->isVisible(); }, 5000))
            << "the lower chart's menu did not come for \"" << reader().name(charts.front()).toStdString() << "\"";
    });
    step("press \"Volt Readings\" in the menu", [&] {
        service.clearJournal();
        // Found by its visible caption, where the key journey goes by the object name, so a
        // changed caption would fail only here.
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Volt Readings"_s, u"menu item"_s));
        expectVoltsOf(field.land);
    });
}

} // namespace graphs_journey
