#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "recommendations/recommendations_rows.h"
#include "signed_in_window.h"
#include "tests/support/gui/access_guard.h"

#include <QAccessible>
#include <QTest>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The signed-in window, built while a screen reader listens, read through the accessibility of its own widgets.
class ScreenReaderTest : public test::SignedInWindowTest {
protected:
    void SetUp() override
    {
        m_reader = std::make_unique<test::ListeningScreenReader>();
        SignedInWindowTest::SetUp();
    }
    void TearDown() override
    {
        SignedInWindowTest::TearDown();
        m_reader.reset();
    }

    AanbevelingsListView* recommendations() const { return window->recommendationsPage()->lbAanbevelings; }

    // The first child of `parent` with that name, or null.
    static QAccessibleInterface* childNamed(QAccessibleInterface* parent, const std::function<bool(const QString&)>& is)
    {
        for (int i = 0; i < parent->childCount(); ++i)
            if (QAccessibleInterface* child = parent->child(i); child && is(child->text(QAccessible::Name)))
                return child;
        return nullptr;
    }

private:
    std::unique_ptr<test::ListeningScreenReader> m_reader;
};

TEST_F(ScreenReaderTest, TheRecommendationsListTellsItsCellsAndARowOpensItsGraphs)
{
    settle();
    AanbevelingsListView* list = recommendations();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(view, nullptr);
    const AanbevelingsModel& model = *list->aanbevelings();
    int fieldRow = -1;
    for (int r = 0; r < model.rowCount() && fieldRow < 0; ++r)
        if (model.row(r).kind == RowKind::Field && model.row(r).field() && !model.row(r).field()->land.isEmpty())
            fieldRow = r;
    ASSERT_GE(fieldRow, 0);
    const QString land = model.row(fieldRow).field()->land;
    const QString line = model.data(model.index(fieldRow), Qt::AccessibleTextRole).toString();

    // The row, read as a line, then its own cells: the field's quick view among them, pressed as a click.
    QAccessibleInterface* row = childNamed(view, [&](const QString& name) { return name == line; });
    ASSERT_NE(row, nullptr) << "the list answers as Qt's default list, one item per row without cells";
    const int rowAt = view->indexOfChild(row);
    QAccessibleInterface* quickView = nullptr;
    for (int i = rowAt + 1; i < view->childCount() && !quickView; ++i) {
        QAccessibleInterface* cell = view->child(i);
        if (cell->text(QAccessible::Name) == line)
            break;
        if (cell->actionInterface() &&
            cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()) &&
            cell->text(QAccessible::Name).contains(u"uick"_s))
            quickView = cell;
    }
    ASSERT_NE(quickView, nullptr);
    QStringList quick;
    auto asked = QObject::connect(window->recommendationsPage(), &RecommendationsPage::quickViewRequested,
                                  [&quick](const QString&, const QString&, const QString& l) { quick << l; });
    quickView->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QObject::disconnect(asked);
    EXPECT_EQ(quick, QStringList{land});

    // What a double-click on the row does, the row offers as an action of its own.
    const QString open = u"Open graphs"_s;
    ASSERT_TRUE(row->actionInterface()->actionNames().contains(open)) << row->actionInterface()->actionNames().join(u", ").toStdString();
    QStringList graphs;
    auto opened = QObject::connect(window->recommendationsPage(), &RecommendationsPage::fieldGraphsRequested,
                                   [&graphs](const QString&, const QString&, const QString& l) { graphs << l; });
    row->actionInterface()->doAction(open);
    QObject::disconnect(opened);
    EXPECT_EQ(graphs, QStringList{land});
    settle();
}

TEST_F(ScreenReaderTest, EveryControlOfTheRecommendationsHasANameAPressAndATabStop)
{
    settle();
    const QStringList findings = test::accessFindings(window.get());
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

TEST_F(ScreenReaderTest, TabLeavesTheRecommendationsList)
{
    settle();
    window->activateWindow();
    recommendations()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::processEventsUntil([&] { return QApplication::focusWidget() == recommendations(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), recommendations()) << "Tab stays in the list";
}

} // namespace
