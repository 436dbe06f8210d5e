#pragma once

#include "ui/user_quiet.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>
#include <vector>

class QStackedWidget;
class QWidget;

namespace ovira {

class ChartPlot;

// Readies a page of a stack before its first show, in the window's idle time, so that the show costs neither the
// page's polish and layout nor its charts' paint buffers: the page is polished and laid out, still hidden, at the
// size the stack gives its pages, and each chart on it is drawn into paint buffers of its laid-out size
// (ChartPlot::drawAheadStep). Nothing of the page is shown. The work is done in short steps, the next waiting for
// the event loop, so input is answered between them; it starts once the window has had no key, click or
// wheel for a moment, and pauses again for any. Should the stack take another size before the page is shown, the
// page is readied again at that size; from its first show on, the page's own show does the rest.
class PageAhead : public QObject {
public:
    PageAhead(QStackedWidget& stack, QWidget& page, QObject* parent = nullptr);
    ~PageAhead() override;

    // Whether the page may be readied now, asked before each step (say, not before a sign-in); and what puts the
    // page in the state it opens in, before it is laid out. Both optional.
    std::function<bool()> mayRun;
    std::function<void()> beforeLayout;
    // How long the window stays without input before a step runs.
    void setQuietMs(int ms)
    {
        if (m_quiet)
            m_quiet->setQuietMs(ms);
    }

    // Waits for the window to be quiet, then readies the page.
    void start();
    // Whether the page was readied at the size the stack now gives its pages.
    bool ready() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step();
    void layOut();
    void finish();
    void stopWatching();

    QPointer<QStackedWidget> m_stack;
    QPointer<QWidget> m_page;
    QPointer<UserQuiet> m_quiet;
    QTimer m_next;
    QRect m_target;    // the place being readied
    QRect m_readiedAt; // the place the page was last readied at
    std::vector<QPointer<ChartPlot>> m_charts;
    bool m_laidOut = false;
    bool m_done = false; // the page has been shown
};

// Lays out a hidden widget and everything in it that is not hidden itself, as showing it would: each widget's
// resize is delivered, then its layout places its children, from the outside in.
void layOutHidden(QWidget& widget);

} // namespace ovira
