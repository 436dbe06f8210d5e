#pragma once

#include <QObject>

class QDialog;
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <unordered_map>

namespace ovira::test {

// Fails a widget test that leaves the user with a window that never shows: a pop-up opened with nothing to offer
// (an empty menu is a window of no size that takes every key and click), a pop-up or modal window still open but
// not visible when the test ends, a message or dialog created and never shown, or one shown and gone again, unanswered,
// before the event loop came back to it (taken down with its owner). Watches the whole program through an
// application-wide event filter; each finding fails the test it happened in. A dialog made and deleted within one
// turn of the event loop, never shown, is not seen.
class WindowGuard : public QObject, public ::testing::EmptyTestEventListener {
public:
    WindowGuard();

    // What the guard found in the running test so far, one line a finding; the guard forgets them. For the
    // guard's own tests.
    QStringList takeFindings();

    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Dialog {
        QString what;
        bool shown = false;
        bool seen = false;     // still up when the event loop came back to it: the user had a moment to see it
        bool answered = false; // it ended as a dialog ends: accepted, rejected or closed
    };

    void track(QDialog* dialog, bool seenBefore);
    void gone(const QObject* dialog);
    void checkOpenWindows();

    std::unordered_map<const QObject*, Dialog> m_dialogs;
    QStringList m_findings;
};

// The guard the test program runs under, once main() has made it.
WindowGuard* windowGuard();

// Runs the program's tests in its Qt application as the program runs (an open message stays over what shows after
// it), each also failing when it leaves a window the user would never see; returns the tests' exit code.
int runGuardedTests(int& argc, char** argv);

} // namespace ovira::test
