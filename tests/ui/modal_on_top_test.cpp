/*
 * Checks that a message box which is already open comes back on top when another window of the
 * program shows after it. The single test walks a table of covering windows. For each one it opens
 * a main window and a message, starts a WindowLog, shows the cover and compares positions in the
 * log. The stacking order itself is not read: the order of show and raise events stands for it.
 */
#include "tests/support/event_loop.h"
#include "ui/modal_on_top.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"
#include "ui/window_slot.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// What happened to the windows, in order: "shown <name>" for a window showing, "raised <name>" for one raised.
class WindowLog : public QObject {
public:
    // A filter on the application sees the events of other objects without knowing them
    // beforehand. It goes away with the log, so one case's entries cannot reach the next.
    WindowLog() { qApp->installEventFilter(this); }
    QStringList entries;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast relies on isWidgetType() being tested first. Child widgets and windows without
        // an object name are left out, so a window must have its name before it shows.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() && !watched->objectName().isEmpty()) {
            if (event->type() == QEvent::Show)
                entries.append(u"shown "_s + watched->objectName());
            else if (event->type() == QEvent::ZOrderChange)
                entries.append(u"raised "_s + watched->objectName());
        }
        return false;
    }
};

TEST(ModalsOnTop, AnOpenMessageIsRaisedOverEveryWindowOfTheProgramThatShowsAfterIt)
{
    installModalsOnTop();
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget& main)> show; // shows the window that would cover the message, owned by main
    } cases[] = {
        {"a waiting window", [](QWidget& main) -> QWidget* { return LoadWaitForm(u"Loading"_s, &main); }},
        {"a page's browser window",
         [](QWidget& main) -> QWidget* {
             auto* slot = new WindowSlot(&main);
             slot->setGeometry(10, 10, 300, 200);
             slot->setContent(new QLabel(u"page"_s));
             slot->show();
             return slot->holder();
         }},
        {"a tool window", [](QWidget& main) -> QWidget* {
             auto* tool = new QWidget(&main, Qt::Tool);
             tool->setObjectName(u"toolWindow"_s);
             tool->show();
             return tool;
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget main;
        main.setGeometry(100, 80, 800, 600);
        main.show();
        QPointer<QMessageBox> box = ShowMessageTranslated(u"The report could not be created"_s, {}, &main);
        box->setObjectName(u"message"_s);
        ASSERT_TRUE(test::processEventsUntil([&] { return box->isVisible(); }));

        // The log starts once the message is visible, so a raise that belongs to its opening is
        // not counted.
        WindowLog log;
        const QWidget* cover = c.show(main);
        ASSERT_TRUE(cover->isVisible());
        const QString shown = u"shown "_s + cover->objectName();
        ASSERT_TRUE(test::processEventsUntil([&] { return log.entries.contains(u"raised message"_s); }))
            << log.entries.join(u", "_s).toStdString();
        // The message is raised after the window that would cover it showed, never before only.
        ASSERT_TRUE(log.entries.contains(shown)) << log.entries.join(u", "_s).toStdString();
        // With "shown toolWindow" at 0 and "raised message" at 1 this holds. A message raised only
        // before the cover showed would give 0 against 1 and fail.
        EXPECT_GT(log.entries.lastIndexOf(u"raised message"_s), log.entries.indexOf(shown))
            << log.entries.join(u", "_s).toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), box.data());
        box->close();
    }
}

} // namespace
