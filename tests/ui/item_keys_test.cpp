#include "tests/support/event_loop.h"
#include "ui/item_actions.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

// A list of three lines, the second current, its window active and the focus in the list.
struct ThreeLines {
    ThreeLines()
    {
        auto* layout = new QVBoxLayout(&window);
        list = new QListWidget(&window);
        list->addItems({u"One"_s, u"Two"_s, u"Three"_s});
        layout->addWidget(list);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(test::processEventsUntil([this] { return QApplication::activeWindow() == &window; }));
        list->setCurrentRow(1);
        list->setFocus(Qt::TabFocusReason);
    }
    // The menu the keys opened, shut again; its entries' texts.
    static QStringList shutMenu()
    {
        QApplication::processEvents();
        QStringList entries;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions())
                entries << action->text();
            menu->close();
            QApplication::processEvents();
        }
        return entries;
    }

    QWidget window;
    QListWidget* list = nullptr;
};

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool presses;
};

const KeyCase kKeys[] = {
    {Qt::Key_Return, Qt::NoModifier, true},    {Qt::Key_Enter, Qt::KeypadModifier, true},
    {Qt::Key_Space, Qt::NoModifier, true},     {Qt::Key_Return, Qt::ControlModifier, false},
    {Qt::Key_Space, Qt::ShiftModifier, false}, {Qt::Key_Return, Qt::AltModifier, false},
};

// Pressed by the keys alone: Return, Enter and Space press the current line, keys with a modifier and the menu key
// do not, and an editor open over the line keeps the keys it leaves (a read-only box leaves Return and Space).
TEST(ItemKeysTest, TheCurrentLineIsPressedByReturnEnterAndSpaceAndAnOpenEditorKeepsItsKeys)
{
    ThreeLines lines;
    QList<int> pressed;
    pressCurrentItemOnKeys(lines.list, [&pressed](const QModelIndex& index) { pressed << index.row(); });
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << int(c.key));
        pressed.clear();
        QTest::keyClick(lines.list, c.key, c.modifiers);
        EXPECT_EQ(pressed, c.presses ? QList<int>{1} : QList<int>{});
    }
    pressed.clear();
    QTest::keyClick(lines.list, Qt::Key_Menu);
    EXPECT_TRUE(ThreeLines::shutMenu().isEmpty()) << "a menu of the line's presses";

    auto* editor = new QLineEdit(u"0821234567"_s);
    editor->setReadOnly(true);
    lines.list->setIndexWidget(lines.list->currentIndex(), editor);
    editor->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Space);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(pressed, QList<int>{}) << "a key the editor left pressed the line under it";
}

// Given actions by name: the same keys run the current line's first action, and the menu key or Shift+F10 offers
// every action by its name.
TEST(ItemKeysTest, ALineWithNamedActionsRunsTheFirstOnReturnAndOffersAllOnTheMenuKey)
{
    ThreeLines lines;
    QStringList ran;
    installItemActions(lines.list, [&ran](const QModelIndex& index) {
        const QString text = index.data().toString();
        return QList<ItemAction>{{u"Open "_s + text, [&ran, text] { ran << u"open "_s + text; }},
                                 {u"Remove "_s + text, [&ran, text] { ran << u"remove "_s + text; }}};
    });
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << int(c.key));
        ran.clear();
        QTest::keyClick(lines.list, c.key, c.modifiers);
        EXPECT_EQ(ran, c.presses ? QStringList{u"open Two"_s} : QStringList{});
    }
    const std::pair<Qt::Key, Qt::KeyboardModifiers> menuKeys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                                  {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : menuKeys) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << int(key));
        QTest::keyClick(lines.list, key, modifiers);
        EXPECT_EQ(ThreeLines::shutMenu(), (QStringList{u"Open Two"_s, u"Remove Two"_s}));
    }
}

} // namespace
} // namespace ovira
