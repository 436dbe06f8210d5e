#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace ovira {

// A press is for what lay under the pointer when its sequence began. The second press of a double-click (within the
// platform's interval and distance of the first) that lands on another control than the first press did (one that
// a message, a page or an editor brought there since, or the table a closed question uncovered) does nothing, and
// neither does its release. A button's double-click is one click: the press that created or submitted something
// is not made a second time on what its reply brought.
//
// It reads the presses as the window system delivers them to the program's windows, so presses sent to a widget
// directly (as a test may) are left alone. A double-click within one list or field still reaches it whole: what it
// means there is that control's own, and so is a double-click on an editor the first press opened within it.
class PressSequence : public QObject {
public:
    explicit PressSequence(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Delivery { None, First, Second };

    bool widgetPress(QWidget* widget, QPoint global);

    Delivery m_delivering = Delivery::None; // a window got a press; the first widget it reaches is its receiver
    bool m_swallowing = false;              // the second press was swallowed: so is the rest of it
    QPointer<QWidget> m_firstReceiver;
    bool m_haveFirst = false;
    quint64 m_firstTime = 0;
    QPoint m_firstAt;
    Qt::MouseButton m_firstButton = Qt::NoButton;
};

// `overlay`, opened by a first press, hands a double-click's second press on to what lies under it: the second
// press counts as landing there.
void passSecondPressThrough(QWidget* overlay);

// The one for the program's whole run.
void installPressSequence();

} // namespace ovira
