/*
 * Drives a report order from the recommendations page to the service's request journal, once with
 * keys sent through the X server and once with actions invoked through the accessibility client.
 * Both journeys pass the report list, then the order page, tick one field and run the report. The
 * fixture's expect helpers wait for each page before the next step acts on it. The field's name is
 * kept across the steps, so the name met in the list is finally compared with the one in the
 * posted request.
 */
#include "recommendations/recommendations_page.h"
#include "reports/report_list_page.h"
#include "reports/report_order_page.h"
#include "reports/report_page.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/xinput/journey_steps.h"

#include <QListWidget>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::processEventsUntil;

namespace report_journey {

const QString kReport = u"/actcode/reporting/report2.php"_s;

// A report ordered from the recommendations' Reports for one field chosen in the report's field list: the field
// the reader announced is the one ticked and the one the service is asked for.
class ReportJourneyTest : public test::SignedInJourneyTest {
protected:
    void SetUp() override
    {
        SignedInJourneyTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it is checked
        // here before order() goes through the window.
        ASSERT_FALSE(HasFatalFailure());
        // Replaces the page's open callback with one that does nothing, so running a report hands
        // its string to nothing outside the test.
        order()->open = [](const QString&) {};
    }
    void TearDown() override
    {
        test::closeMessages();
        SignedInJourneyTest::TearDown();
    }

    // Looked up afresh at each call. findChild gives null when the tab's page holds no such child,
    // and the callers use the result unchecked.
    ReportOrderPage* order() const { return window->page(Tab::tabReport)->findChild<ReportOrderPage*>(); }
    ReportListPage* list() const { return window->page(Tab::tabReport)->findChild<ReportListPage*>(); }

    void expectReportList()
    {
        ASSERT_TRUE(processEventsUntil([this] { return window->activeTab() == Tab::tabReport && list()->isVisible(); }))
            << "the report list did not come";
        settle();
    }

    void expectOrderPage()
    {
        // More than two fields are required because ByReader takes item(2): with two fields the
        // wait goes on, with three it ends.
        ASSERT_TRUE(processEventsUntil([this] {
            return window->activeTab() == Tab::tabReport && order()->isVisible() &&
                   order()->lbReportFieldName->count() > 2;
        })) << "the report's field list did not come: page " << int(window->activeTab()) << ", "
            << order()->lbReportFieldName->count() << " fields";
        settle();
    }

    void expectOrderedFor(const QString& field)
    {
        // The journal must have an entry before last() is called, since last() on an empty list is
        // undefined. Any message on screen is added to the failure text.
        ASSERT_TRUE(processEventsUntil([this] { return !service.journalFor(kReport).isEmpty(); }, 20000))
            << "no report was ordered: " << test::messageText().toStdString();
        const auto sent = service.journalFor(kReport).last();
        // The count and the first name together pin the request to a single field: for a field
        // "A", fieldcount is "1" and fieldname1 is "A".
        EXPECT_EQ(sent.value(u"fieldcount"_s), u"1"_s);
        EXPECT_EQ(sent.value(u"fieldname1"_s).toStdString(), field.toStdString());
    }
};

TEST_F(ReportJourneyTest, ByKeys)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    // Listens only, as a reader running beside the keys does.
    ASSERT_TRUE(reader().connected()) << reader().lastError().toStdString();
    // Declared outside the steps because one lambda fills it and a later one compares it with the
    // request.
    QString announced;

    step("Tab to Reports over the list and press Space", [&] {
        ASSERT_TRUE(keyTo(window->recommendationsPage()->btnStartReporting)) << "Tab never reaches Reports";
        ASSERT_TRUE(input.press(XK_space));
        expectReportList();
    });
    step("Tab to Create new report and press Space", [&] {
        ASSERT_TRUE(keyTo(list()->btnCreateNewReport)) << "Tab never reaches Create new report";
        ASSERT_TRUE(input.press(XK_space));
        expectOrderPage();
    });
    step("Tab to the field list, arrow Down twice and tick the field announced with Space", [&] {
        QListWidget* fields = order()->lbReportFieldName;
        ASSERT_TRUE(keyTo(fields)) << "Tab never reaches the field list";
        ASSERT_TRUE(input.press(XK_Down));
        // Cleared between the two presses, so that names collected earlier cannot end the wait
        // below.
        reader().clearSpoken();
        ASSERT_TRUE(input.press(XK_Down));
        ASSERT_TRUE(processEventsUntil([this] { return !reader().spoken().empty(); }, 5000))
            << "the reader was told of no focus move";
        announced = reader().spoken().back().name;
        QListWidgetItem* current = fields->currentItem();
        ASSERT_TRUE(current);
        EXPECT_EQ(announced.toStdString(), current->text().toStdString())
            << "the reader announced another field than the one highlighted";
        ASSERT_TRUE(input.press(XK_space));
        // Compares the whole list, so a second ticked field fails as surely as a wrong one.
        EXPECT_EQ(order()->tickedFields(), QStringList{announced});
    });
    step("Tab to Run My Report! and press Space", [&] {
        ASSERT_TRUE(keyTo(order()->btnReports2)) << "Tab never reaches Run My Report!";
        ASSERT_TRUE(input.press(XK_space));
        expectOrderedFor(announced);
    });
}

TEST_F(ReportJourneyTest, ByReader)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    ASSERT_TRUE(reader().connected()) << reader().lastError().toStdString();
    QString chosen;

    step("press Reports over the list, then Create new report", [&] {
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Reports"_s, u"push button"_s));
        expectReportList();
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Create new report"_s, u"push button"_s));
        expectOrderPage();
    });
    step("tick a field in the report's field list", [&] {
        // The third row, which expectOrderPage has already waited for.
        chosen = order()->lbReportFieldName->item(2)->text();
        const auto field = readerFinds(chosen, u"check box"_s);
        ASSERT_TRUE(field);
        const QStringList offered = reader().actions(*field);
        // The action's name depends on what the item offers: Toggle is taken when listed,
        // otherwise Press.
        ASSERT_TRUE(reader().doAction(*field, offered.contains(u"Toggle"_s) ? u"Toggle"_s : u"Press"_s))
            << "the field offers " << offered.join(u", "_s).toStdString();
        ASSERT_TRUE(processEventsUntil([&] { return order()->tickedFields() == QStringList{chosen}; }, 5000))
            << "ticked: " << order()->tickedFields().join(u", "_s).toStdString();
        // The page's own ticks were checked above; this checks the state as the accessibility
        // client sees it.
        EXPECT_TRUE(reader().hasState(*field, test::AtspiClient::Checked)) << "the reader is not told it is ticked";
    });
    step("press Run My Report!", [&] {
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Run My Report!"_s, u"push button"_s));
        expectOrderedFor(chosen);
    });
}

} // namespace report_journey
