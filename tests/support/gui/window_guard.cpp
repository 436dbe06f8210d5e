#include "tests/support/gui/window_guard.h"

#include "tests/support/gui/access_guard.h"

#include "ui/focus_mark.h"
#include "ui/menu_popup.h"
#include "ui/modal_on_top.h"
#include "ui/press_sequence.h"
#include "ui/shared_helpers.h"
#include "ui/table_tab_stop.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>

#include <utility>

namespace ovira::test {

using namespace Qt::StringLiterals;

namespace {

WindowGuard* g_guard = nullptr;

// Posted to a dialog as it shows: when it arrives, the event loop came back with the dialog still up.
const auto kSeen = static_cast<QEvent::Type>(QEvent::registerEventType());

// Posted to the guard when a dialog went unseen: when it arrives, the program ran on after the dialog went, so it
// was taken down while the test ran, not by the test's own tear-down.
const auto kRanOn = static_cast<QEvent::Type>(QEvent::registerEventType());

struct RanOnEvent : QEvent {
    explicit RanOnEvent(QString finding) : QEvent(kRanOn), finding(std::move(finding)) {}
    QString finding;
};

QString describe(const QWidget* window)
{
    QString what = QString::fromLatin1(window->metaObject()->className());
    if (!window->objectName().isEmpty())
        what += u" \"" + window->objectName() + u'"';
    if (const auto* box = qobject_cast<const QMessageBox*>(window))
        what += u" saying \"" + box->text() + u'"';
    else if (!window->windowTitle().isEmpty())
        what += u" titled \"" + window->windowTitle() + u'"';
    return what;
}

} // namespace

WindowGuard::WindowGuard()
{
    g_guard = this;
    qApp->installEventFilter(this);
}

WindowGuard* windowGuard()
{
    return g_guard;
}

QStringList WindowGuard::takeFindings()
{
    checkOpenWindows();
    for (auto& [dialog, entry] : m_dialogs)
        if (!entry.shown)
            m_findings << u"created but never shown: "_s + entry.what;
    m_dialogs.clear();
    // A dialog taken down with the windows the test itself closed at its end is no finding.
    QCoreApplication::removePostedEvents(this, kRanOn);
    return std::exchange(m_findings, {});
}

void WindowGuard::OnTestStart(const ::testing::TestInfo&)
{
    // A message the test before left open or waiting (one that showed after it closed the others) is not this
    // test's: it goes unanswered, and its closing calls nothing back.
    dropWaitingMessages();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            box->hide();
            box->deleteLater();
        }
    m_findings.clear();
    m_dialogs.clear();
}

void WindowGuard::OnTestEnd(const ::testing::TestInfo&)
{
    // Reported here, before the test's result is printed: the guard is the last listener, so it hears first.
    for (const QString& finding : takeFindings())
        ADD_FAILURE() << "A window the user never sees: " << finding.toStdString();
}

void WindowGuard::checkOpenWindows()
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        const auto* menu = qobject_cast<const QMenu*>(popup);
        if (!popup->isVisible() || popup->size().isEmpty())
            m_findings << u"a pop-up left open but not visible: "_s + describe(popup);
        else if (menu && !offersEntries(*menu))
            m_findings << u"a menu left open with nothing to offer: "_s + describe(popup);
        // Shut it, so that it takes no input from the next test.
        while (QWidget* open = QApplication::activePopupWidget())
            open->close();
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !modal->isVisible())
        m_findings << u"a modal window left open but not visible: "_s + describe(modal);
}

void WindowGuard::track(QDialog* dialog, bool seenBefore)
{
    const auto [it, added] = m_dialogs.try_emplace(dialog);
    if (!added)
        return;
    it->second.what = describe(dialog);
    it->second.shown = it->second.seen = seenBefore;
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (const auto found = m_dialogs.find(dialog); found != m_dialogs.end())
            found->second.answered = true;
    });
    connect(dialog, &QObject::destroyed, this, [this](QObject* dead) { gone(dead); });
}

void WindowGuard::gone(const QObject* dialog)
{
    const auto found = m_dialogs.find(dialog);
    if (found == m_dialogs.end())
        return;
    const Dialog& d = found->second;
    if (!d.shown)
        m_findings << u"created but never shown: "_s + d.what;
    else if (!d.seen && !d.answered)
        QCoreApplication::postEvent(this, new RanOnEvent(u"shown, then gone before it could be seen: "_s + d.what));
    m_dialogs.erase(found);
}

bool WindowGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == kRanOn && watched == this) {
        m_findings << static_cast<RanOnEvent*>(event)->finding;
        return true;
    }
    if (type != QEvent::PolishRequest && type != QEvent::Show && type != kSeen)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow())
        return false;
    // A message or dialog is made to be seen.
    if (auto* dialog = qobject_cast<QDialog*>(widget)) {
        if (type == kSeen) {
            // One from before the guard last looked is no longer followed.
            if (const auto found = m_dialogs.find(dialog); found != m_dialogs.end())
                found->second.seen = true;
            return true;
        }
        // One shown or closed before the guard last looked (its tracking then forgotten) was seen then.
        track(dialog,
              type != QEvent::Show && (dialog->isVisible() || dialog->testAttribute(Qt::WA_WState_ExplicitShowHide)));
        if (type == QEvent::Show) {
            Dialog& d = m_dialogs[dialog];
            d.shown = true;
            d.what = describe(dialog); // its text may have been set after it was made
            QCoreApplication::postEvent(dialog, new QEvent(kSeen));
        }
    }
    if (type == QEvent::Show && widget->windowType() == Qt::Popup) {
        if (const auto* menu = qobject_cast<const QMenu*>(widget); menu && !offersEntries(*menu))
            m_findings << u"a menu opened with nothing to offer: "_s + describe(widget);
    }
    return false;
}

int runGuardedTests(int& argc, char** argv)
{
    installModalsOnTop();
    installPressSequence();
    installTableTabStop();
    installFocusMark();
    installAccessWarningCheck();
    ::testing::InitGoogleTest(&argc, argv);
    auto* guard = new WindowGuard;
    ::testing::UnitTest::GetInstance()->listeners().Append(guard);
    const int result = RUN_ALL_TESTS();
    ::testing::UnitTest::GetInstance()->listeners().Release(guard);
    delete guard;
    return result;
}

} // namespace ovira::test
