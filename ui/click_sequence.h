#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

class QAbstractItemView;
class QWidget;

namespace ovira {

// A real double-click arrives as press, release, double-click press, release. A control that acts on one click reads
// the sequence here (it watches the widget's mouse events), so that a double-click acts once, and only on what lay
// under the pointer at its first press: after the rows shown changed, or when the second press lands on another item
// of a list (the rows moved under a resting pointer: scrolled, or a row above grew), it finds nothing to act on.
class ClickSequence : public QObject {
public:
    // Watches `watched` (a scroll area's viewport, or the control itself) and lives as long as it.
    explicit ClickSequence(QWidget* watched);

    // In a release handler: false when the release ends a double-click, whose first release was the click.
    bool releaseEndsClick() const { return !m_releaseEndsDouble; }
    // In a double-click handler: true while what is shown is what the first press found, and on a list's viewport
    // the second press is on the item the first was on.
    bool secondPressOnSame() const
    {
        return m_shown == m_shownAtPress && (!m_view || m_itemAtSecond == m_itemAtPress);
    }
    // What the control shows changed (rows rebuilt, inserted or removed).
    void shownChanged() { ++m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_second = false;
    bool m_releaseEndsDouble = false;
    quint64 m_shown = 0;
    quint64 m_shownAtPress = 0;
    QPointer<QAbstractItemView> m_view; // when the watched widget is a list's viewport
    QPersistentModelIndex m_itemAtPress;
    QPersistentModelIndex m_itemAtSecond;
};

} // namespace ovira
