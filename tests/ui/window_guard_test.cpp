#include "tests/support/event_loop.h"
#include "tests/support/gui/window_guard.h"
#include "ui/menu_popup.h"
#include "ui/shared_helpers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The guard every widget test runs under sees what the user would not: each case leaves one such window, and the
// guard must name it (and so fail the test, had this test not taken its findings).
TEST(WindowGuardTest, NamesEveryWindowTheUserNeverSees)
{
    test::WindowGuard* guard = test::windowGuard();
    ASSERT_NE(guard, nullptr);
    QWidget owner;
    owner.show();
    struct Case {
        const char* name;
        std::function<void()> leave;
        const char* finding; // empty: the guard has nothing to say
    };
    const Case cases[] = {
        {"an empty menu opened",
         [&] {
             auto* menu = new QMenu(&owner);
             menu->addAction(u"hidden"_s)->setVisible(false);
             menu->addSeparator();
             menu->popup(owner.mapToGlobal(QPoint(10, 10)));
         },
         "a menu opened with nothing to offer"},
        {"a message made and dropped unseen",
         [&] {
             (new QMessageBox(QMessageBox::NoIcon, u"t"_s, u"Report failed"_s, QMessageBox::Ok, &owner))->deleteLater();
         },
         "created but never shown: QMessageBox saying \"Report failed\""},
        {"a message shown over an owner that goes before it is drawn",
         [&] {
             auto* dying = new QWidget;
             dying->show();
             ShowPlainMessage(u"Under a dying owner"_s, {}, dying);
             delete dying;
         },
         "shown, then gone before it could be seen: QMessageBox saying \"Under a dying owner\""},
        {"a message made and kept unseen",
         [&] { new QMessageBox(QMessageBox::NoIcon, u"t"_s, u"Kept"_s, QMessageBox::Ok, &owner); },
         "created but never shown: QMessageBox saying \"Kept\""},
        {"a message shown and answered", [&] { ShowPlainMessage(u"Seen"_s, {}, &owner)->accept(); }, ""},
        {"a message shown, left up a while and taken down with its owner",
         [&] {
             auto* later = new QWidget;
             later->show();
             ShowPlainMessage(u"Up a while"_s, {}, later);
             QCoreApplication::processEvents();
             delete later;
         },
         ""},
        {"a menu with an entry",
         [&] {
             auto* menu = new QMenu(&owner);
             menu->addAction(u"entry"_s);
             menu->popup(owner.mapToGlobal(QPoint(10, 10)));
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.leave();
        // Let the posted events of a new window arrive, as they would before the user looks.
        QCoreApplication::processEvents();
        const QStringList found = guard->takeFindings();
        if (*c.finding) {
            EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const QString& line) {
                return line.contains(QString::fromUtf8(c.finding));
            })) << found.join(u'\n').toStdString();
        } else {
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

// The one way the program opens a pop-up menu keeps shut a menu whose entries are all hidden or separators.
TEST(MenuPopupTest, AMenuOpensOnlyWithAnEntryToShow)
{
    QWidget owner;
    owner.show();
    QMenu menu(&owner);
    QAction* entry = menu.addAction(u"Volt Readings"_s);
    menu.addSeparator();
    entry->setVisible(false);
    EXPECT_FALSE(popUpMenu(menu, owner.mapToGlobal(QPoint(5, 5))));
    EXPECT_FALSE(menu.isVisible());
    entry->setVisible(true);
    EXPECT_TRUE(popUpMenu(menu, owner.mapToGlobal(QPoint(5, 5))));
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

} // namespace
