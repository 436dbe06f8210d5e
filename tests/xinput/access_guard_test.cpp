#include "tests/support/event_loop.h"
#include "tests/support/gui/access_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace access_guard {

// Space on the list's current item does what Return does.
class SpaceActivates : public QObject {
public:
    explicit SpaceActivates(QListWidget* list) : QObject(list), m_list(list) { list->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
            m_list->currentIndex().isValid()) {
            Q_EMIT m_list->activated(m_list->currentIndex());
            return true;
        }
        return false;
    }

private:
    QListWidget* m_list;
};

// A list that keeps Tab and Shift+Tab to itself, walking its rows with them, ahead of any rule of the program that
// would take the focus out (the filter installed on the application last is asked first).
class KeepsTab : public QObject {
public:
    explicit KeepsTab(QListWidget* list) : QObject(list), m_list(list) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_list || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        key->accept();
        if (event->type() == QEvent::KeyPress) {
            const int step = key->key() == Qt::Key_Tab ? 1 : -1;
            m_list->setCurrentRow((m_list->currentRow() + step + m_list->count()) % m_list->count());
        }
        return true;
    }

private:
    QListWidget* m_list;
};

// A small window of plain Qt controls, on the X server with a screen reader on the accessibility bus: a named button,
// a radio group, a named list whose item opens a page on a double-click, Return or Space, and a second page.
class AccessGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->setObjectName(u"guarded"_s);
        auto* layout = new QVBoxLayout(window.get());
        auto* button = new QPushButton(u"Refresh"_s);
        layout->addWidget(button);
        layout->addWidget(new QRadioButton(u"Week"_s));
        layout->addWidget(new QRadioButton(u"Month"_s));
        window->findChildren<QRadioButton*>().first()->setChecked(true);
        pages = new QStackedWidget;
        list = new QListWidget;
        list->setAccessibleName(u"Farms"_s);
        list->addItems({u"Appelkamp"_s, u"Boonste Wingerd"_s, u"Middelkamp"_s, u"Langkamp"_s});
        list->setCurrentRow(0);
        new SpaceActivates(list);
        QObject::connect(list, &QListWidget::activated, pages, [this] { pages->setCurrentIndex(1); });
        pages->addWidget(list);
        pages->addWidget(new QLabel(u"The farm"_s));
        layout->addWidget(pages);
        window->resize(400, 400);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::processEventsUntil([this] { return QApplication::activeWindow() == window.get(); }));
        ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bus: Qt's bridge is off";
    }

    test::KeyWalk walk()
    {
        test::KeyWalk keys;
        keys.restore = [this] { pages->setCurrentIndex(0); };
        return keys;
    }

    std::unique_ptr<QWidget> window;
    QStackedWidget* pages = nullptr;
    QListWidget* list = nullptr;
};

// Plain Qt controls, named, with a list that acts on Return and Space as on a double-click: nothing to find.
TEST_F(AccessGuardTest, FindsNothingWherePlainControlsAreNamedAndAListActsOnItsKeys)
{
    QStringList found = test::accessFindings(window.get());
    found << test::keyFindings(window.get(), walk());
    EXPECT_EQ(found.join(u'\n').toStdString(), "");
}

// The faults the guard is for, each told once: a list without a name that keeps Tab and acts only on a
// double-click, and a table of cells that keeps Tab.
TEST_F(AccessGuardTest, FindsAListThatKeepsTabHasNoNameAndActsOnlyOnADoubleClick)
{
    list->setAccessibleName({});
    list->removeEventFilter(list->findChild<SpaceActivates*>());
    QObject::disconnect(list, &QListWidget::activated, nullptr, nullptr);
    QObject::connect(list, &QListWidget::doubleClicked, pages, [this] { pages->setCurrentIndex(1); });
    new KeepsTab(list);
    QStringList found = test::accessFindings(window.get());
    found << test::keyFindings(window.get(), walk());
    const QString all = found.join(u'\n');
    EXPECT_TRUE(all.contains(u"QListWidget in guarded: a list without an accessible name"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"QListWidget in guarded: Tab stays inside it"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"does not do what a double-click does"_s)) << all.toStdString();
}

} // namespace access_guard
