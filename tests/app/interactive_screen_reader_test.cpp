#include "dashboards/dashboard_pages.h"
#include "recommendations/interactive_search_page.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_rows.h"
#include "signed_in_window.h"
#include "standin/graph_scripts.h"
#include "tests/app/list_photos.h"
#include "tests/support/gui/access_guard.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kInteractiveScript = u"/actcode/apps/interactiveRecommendations.php"_s;

struct Option {
    QString key;
    QString caption;
    QStringList values; // none: the stand-in's own
};

// The stand-in's three options, four more as a consultant's many farms bring them, and `more` between them, each
// with two values; "Probe fault" comes last.
QList<Option> optionsWith(int more = 0)
{
    QList<Option> options{{u"farm"_s, u"Farm"_s, {}},
                          {u"crop"_s, u"Crop type"_s, {}},
                          {u"fieldgroup"_s, u"Field group"_s, {}},
                          {u"irrigation"_s, u"Irrigation system"_s, {u"Drip"_s, u"Pivot"_s}},
                          {u"soil"_s, u"Soil type"_s, {u"Clay"_s, u"Sand"_s}},
                          {u"probetype"_s, u"Probe type"_s, {u"Capacitance"_s, u"Neutron"_s}}};
    for (int i = 1; i <= more; ++i)
        options.append({u"extra"_s + QString::number(i), u"Extra "_s + QString::number(i), {u"One"_s, u"Two"_s}});
    options.append({u"probefault"_s, u"Probe fault"_s, {u"Battery"_s, u"Cable"_s, u"None"_s}});
    return options;
}

// The signed-in window at a screen's size, built while a screen reader listens, its Interactive search offering
// seven filter options.
class InteractiveScreenReaderTest : public test::SignedInWindowAt1366Test {
protected:
    void SetUp() override
    {
        m_reader = std::make_unique<test::ListeningScreenReader>();
        SignedInWindowAt1366Test::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_standIn = service.script(kInteractiveScript);
        offerOptions(optionsWith());
    }
    void TearDown() override
    {
        SignedInWindowAt1366Test::TearDown();
        m_reader.reset();
    }

    // The stand-in lists these options; it counts and loads as before, by its own three.
    void offerOptions(const QList<Option>& offered)
    {
        options = offered;
        QByteArray captions;
        QByteArray values;
        for (const Option& option : offered) {
            if (option.values.isEmpty())
                continue;
            captions += ",\"" + option.key.toUtf8() + "\":\"" + option.caption.toUtf8() + '"';
            values += ",\"" + option.key.toUtf8() + "\":{";
            for (int i = 0; i < option.values.size(); ++i) {
                if (i > 0)
                    values += ',';
                values += '"' + QByteArray::number(i) + "\":\"" + option.values[i].toUtf8() + '"';
            }
            values += '}';
        }
        const standin::Script plain = m_standIn;
        service.answer(kInteractiveScript, [plain, captions, values](const standin::JournalEntry& request) {
            if (request.value(u"listfilters"_s) != u"1"_s)
                return plain(request);
            // The stand-in's options end with "Field group", its reply with that option's values.
            QByteArray body = plain(request).body.trimmed();
            body.replace(QByteArrayLiteral("\"fieldgroup\":\"Field group\""),
                         QByteArray("\"fieldgroup\":\"Field group\"" + captions));
            body.chop(1);
            return standin::jsonReply(body + values + '}');
        });
    }

    // The Interactive page on "Start here", its options listed and counted.
    InteractiveSearchPage* openInputs()
    {
        window->btnProbesMonitorClick();
        ProbeMonitorPage* monitor = window->probeMonitorPage();
        auto* page = monitor->findChild<InteractiveSearchPage*>();
        if (!page)
            return nullptr;
        monitor->showTab(MonitorTab::Interactive);
        if (!test::processEventsUntil(
                [&] { return page->valueList(options.last().key) && page->btnInteractiveLoad->isEnabled(); }))
            return nullptr;
        settle();
        layOutSlidesEnded();
        return page;
    }

    // Loads the results of the ticked values and shows them.
    bool loadResults(InteractiveSearchPage* page)
    {
        page->btnInteractiveLoad->click();
        if (!test::finishRequests(pool))
            return false;
        settle();
        return page->tcInteractive->currentWidget() == page->tabInteractiveResults;
    }

    // Where a widget lies in the window.
    QRect inWindow(const QWidget* widget) const { return {widget->mapTo(window.get(), QPoint()), widget->size()}; }

    // The first interface under `root` (depth first) that `is` accepts, as a screen reader walks the tree.
    static QAccessibleInterface* findAccessible(QAccessibleInterface* root,
                                                const std::function<bool(QAccessibleInterface*)>& is)
    {
        for (int i = 0; root && i < root->childCount(); ++i) {
            QAccessibleInterface* child = root->child(i);
            if (!child || child->state().invisible)
                continue;
            if (is(child))
                return child;
            if (QAccessibleInterface* found = findAccessible(child, is))
                return found;
        }
        return nullptr;
    }

    // Whether the service was asked to count with exactly these values ticked for an option.
    bool countAsked(const QString& key, const QString& ticked) const
    {
        return test::processEventsUntil([&] {
            for (const standin::JournalEntry& entry : service.journalFor(kInteractiveScript))
                if (entry.value(u"findfields"_s) == u"1"_s && entry.value(key) == ticked)
                    return true;
            return false;
        });
    }

    QList<Option> options;

private:
    std::unique_ptr<test::ListeningScreenReader> m_reader;
    standin::Script m_standIn;
};

TEST_F(InteractiveScreenReaderTest, EveryControlOfStartHereAndTheResultsHasANameAPressAndATabStop)
{
    services->WriteSetting(u"filter farm"_s, u";Rietvlei"_s);
    InteractiveSearchPage* page = openInputs();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(test::accessFindings(window.get()).join(u'\n').toStdString(), "") << "on Start here";
    ASSERT_TRUE(loadResults(page));
    EXPECT_EQ(test::accessFindings(window.get()).join(u'\n').toStdString(), "") << "on Results";
}

// A screen reader walking the window finds each option's search box and value list by the option's caption, reads
// which values are ticked and ticks one with a press; the keyboard ticks one with Space: each as a click does, the
// fields counted again with that value. A value the search box hides is not read out.
TEST_F(InteractiveScreenReaderTest, AScreenReaderAndTheKeyboardReadAndTickAnOptionsValues)
{
    services->WriteSetting(u"filter soil"_s, u";Sand"_s);
    InteractiveSearchPage* page = openInputs();
    ASSERT_NE(page, nullptr);
    QAccessibleInterface* optionList = QAccessible::queryAccessibleInterface(page->lbInteractiveInput);
    ASSERT_NE(optionList, nullptr);
    const auto named = [&](const QString& caption, QAccessible::Role role) {
        return findAccessible(optionList, [&](QAccessibleInterface* iface) {
            return iface->role() == role && iface->text(QAccessible::Name) == caption;
        });
    };
    for (const Option& option : options) {
        SCOPED_TRACE(option.key.toStdString());
        QAccessibleInterface* search = named(option.caption, QAccessible::EditableText);
        ASSERT_NE(search, nullptr) << "no search box named by its caption";
        EXPECT_EQ(search->object(), page->searchBox(option.key));
        QAccessibleInterface* values = named(option.caption, QAccessible::List);
        ASSERT_NE(values, nullptr) << "no value list named by its caption";
        EXPECT_EQ(values->object(), page->valueList(option.key));
    }

    // The soil types read with their ticks; "Clay" pressed is ticked and counted with "Sand".
    QAccessibleInterface* soil = named(u"Soil type"_s, QAccessible::List);
    ASSERT_NE(soil, nullptr);
    const auto value = [](QAccessibleInterface* list, const QString& name) {
        return findAccessible(list,
                              [&](QAccessibleInterface* iface) { return iface->text(QAccessible::Name) == name; });
    };
    QAccessibleInterface* clay = value(soil, u"Clay"_s);
    QAccessibleInterface* sand = value(soil, u"Sand"_s);
    ASSERT_TRUE(clay && sand);
    EXPECT_TRUE(sand->state().checkable && sand->state().checked);
    EXPECT_TRUE(clay->state().checkable && !clay->state().checked);
    ASSERT_TRUE(clay->actionInterface());
    ASSERT_TRUE(clay->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
        << clay->actionInterface()->actionNames().join(u", ").toStdString();
    clay->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(clay->state().checked);
    EXPECT_TRUE(countAsked(u"soil"_s, u";Clay;Sand"_s));
    settle();

    // The keyboard: the value list of the irrigation systems, its second value ticked with Space.
    window->activateWindow();
    QListWidget* irrigation = page->valueList(u"irrigation"_s);
    irrigation->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::processEventsUntil([&] { return irrigation->hasFocus(); }));
    QTest::keyClick(irrigation, Qt::Key_Down);
    QTest::keyClick(irrigation, Qt::Key_Space);
    EXPECT_EQ(irrigation->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(countAsked(u"irrigation"_s, u";Pivot"_s));
    settle();

    // The search box leaves one probe fault shown: a screen reader reads that one only.
    page->searchBox(u"probefault"_s)->setText(u"cab"_s);
    QAccessibleInterface* faults = named(u"Probe fault"_s, QAccessible::List);
    ASSERT_NE(faults, nullptr);
    EXPECT_NE(value(faults, u"Cable"_s), nullptr);
    EXPECT_EQ(value(faults, u"Battery"_s), nullptr);
    EXPECT_EQ(value(faults, u"None"_s), nullptr);
}

// A field's row of the results opens its field on a double-click; a screen reader finds that as the row's second
// action, named as on the Recommendations list, and it opens the field's graphs.
TEST_F(InteractiveScreenReaderTest, AResultsRowOpensItsFieldByANamedAction)
{
    services->WriteSetting(u"filter farm"_s, u";Rietvlei"_s);
    InteractiveSearchPage* page = openInputs();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(loadResults(page));
    AanbevelingsListView* list = page->lbInteractiveResults;
    const AanbevelingsModel& model = *list->aanbevelings();
    const int fieldRow = test::firstFieldRow(model);
    ASSERT_GE(fieldRow, 0);
    const ListRow fieldListRow = model.row(fieldRow);
    const QString line = model.data(model.index(fieldRow), Qt::AccessibleTextRole).toString();
    QAccessibleInterface* results = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(results, nullptr);
    QAccessibleInterface* row = nullptr;
    for (int i = 0; i < results->childCount() && !row; ++i)
        if (QAccessibleInterface* child = results->child(i); child && child->text(QAccessible::Name) == line)
            row = child;
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->actionInterface());
    const QStringList actions = row->actionInterface()->actionNames();
    ASSERT_TRUE(actions.contains(u"Open graphs"_s)) << actions.join(u", ").toStdString();

    row->actionInterface()->doAction(u"Open graphs"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(window->activeTab(), Tab::tabGraphs);
    EXPECT_EQ(services->signIn().sCurrentPlaas, fieldListRow.plaas);
    EXPECT_EQ(services->signIn().sCurrentLand, fieldListRow.field()->land);
    settle();
}

struct LayoutCase {
    QSize window;
    int moreOptions;
    bool allInView; // the options all lie in view at once
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.window.width() << "x" << c.window.height() << " with " << c.moreOptions << " more options";
}

// The options on "Start here" at the sizes of small screens: seven options lie in view at once, each value list
// within the list of options that holds it, the last one ("Probe fault") too; the list is one Tab stop, and its keys
// walk the options from the first to the last, each search box, "Invert" and value list in turn, and bring each into
// view inside that list, also when there are more options than fit; the Results tab shows none of them.
class InteractiveOptionsLayoutTest : public InteractiveScreenReaderTest,
                                     public ::testing::WithParamInterface<LayoutCase> {
protected:
    QSize windowSize() const override { return GetParam().window; }
};

TEST_P(InteractiveOptionsLayoutTest, TheOptionsLieInTheirFrameInTabOrderAndGoWithStartHere)
{
    offerOptions(optionsWith(GetParam().moreOptions));
    InteractiveSearchPage* page = openInputs();
    ASSERT_NE(page, nullptr);
    const QRect frame = inWindow(page->lbInteractiveInput->viewport());
    if (GetParam().allInView)
        for (const Option& option : options) {
            const QListWidget* values = page->valueList(option.key);
            EXPECT_TRUE(values->isVisible()) << option.key.toStdString();
            EXPECT_TRUE(frame.contains(inWindow(values))) << option.key.toStdString() << " lies outside its frame";
        }

    const auto names = [](const QList<QWidget*>& widgets) {
        QStringList n;
        for (const QWidget* w : widgets)
            n << (w ? w->objectName() : u"none"_s);
        return n.join(u", ").toStdString();
    };
    const auto key = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        return QApplication::focusWidget();
    };
    // The list of options is one Tab stop between the page's controls.
    window->activateWindow();
    page->Label145->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::processEventsUntil([&] { return page->Label145->hasFocus(); }));
    QList<QWidget*> walked;
    for (int i = 0; i < 3; ++i)
        walked << key(Qt::Key_Tab);
    EXPECT_EQ(names(walked),
              names({page->lbInteractiveInput, page->cbInteractiveForecast, page->btnInteractiveLoad}));

    // Inside it, on each option in turn, Return brings the keys to the option's search box, Tab on to its "Invert"
    // and value list, each brought into view inside the list; Escape goes back to the option.
    QList<QWidget*> expected;
    for (const Option& option : options)
        expected << page->searchBox(option.key) << page->invertLabel(option.key) << page->valueList(option.key);
    QListWidget* list = page->lbInteractiveInput;
    list->setCurrentRow(0);
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::processEventsUntil([&] { return list->hasFocus(); }));
    walked.clear();
    for (qsizetype i = 0; i < options.size(); ++i) {
        list->setCurrentRow(int(i));
        for (int part = 0; part < 3; ++part) {
            QWidget* at = key(part == 0 ? Qt::Key_Return : Qt::Key_Tab);
            walked << at;
            if (at && list->isAncestorOf(at)) {
                EXPECT_TRUE(frame.contains(inWindow(at))) << at->objectName().toStdString() << " lies outside its frame";
            }
        }
        EXPECT_EQ(key(Qt::Key_Escape), list);
    }
    EXPECT_EQ(names(walked), names(expected));

    QTabBar* tabs = page->tcInteractive->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(page->tcInteractive->indexOf(page->tabInteractiveResults)).center());
    ASSERT_EQ(page->tcInteractive->currentWidget(), page->tabInteractiveResults);
    settle();
    for (const Option& option : options)
        EXPECT_FALSE(page->valueList(option.key)->isVisible()) << option.key.toStdString() << " shows on Results";
}

INSTANTIATE_TEST_SUITE_P(SmallScreens, InteractiveOptionsLayoutTest,
                         ::testing::Values(LayoutCase{{1180, 732}, 0, true}, LayoutCase{{1366, 768}, 0, true},
                                           LayoutCase{{1180, 732}, 20, false}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             const LayoutCase& c = info.param;
                             return std::to_string(c.window.width()) + "x" + std::to_string(c.window.height()) +
                                    "With" + std::to_string(c.moreOptions) + "More";
                         });

} // namespace
