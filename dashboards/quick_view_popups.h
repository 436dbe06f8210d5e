#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "ui/pictures/overlays.h"

#include <functional>

class QVariantAnimation;

namespace ovira {

class PopUpKeys;
class ProgramServices;
class QuickViewCard;
struct QuickViewRequest;

// The white rectangle a quick-view card is drawn into, framed 2 pixels wide. It takes no clicks of its own: a
// click on its background reaches what lies under it (the field pop-up's catcher).
class QuickViewPopup : public QWidget {
    Q_OBJECT
public:
    explicit QuickViewPopup(QWidget* parent, qreal opacity = 1.0);

    QColor stroke() const { return m_stroke; }
    void setStroke(const QColor& colour);
    // Slides its top edge to y; with freeAtEnd it frees itself (and its card) when the slide ends.
    void slideTo(int y, int ms, bool freeAtEnd = false);
    bool isClosing() const { return m_closing; }

Q_SIGNALS:
    // It started to slide away to be freed.
    void closing();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_stroke{0xFF00447D};
    qreal m_opacity = 1.0;
    QVariantAnimation* m_slide = nullptr;
    bool m_closing = false;
};

// Every quick-view card's keys, as a dialog's: a Close button in the pop-up's top right corner takes the keyboard as
// the card opens, however it was opened (a click, a key, a screen reader's press), so a screen reader reads the card;
// the card's controls drawn with its reply follow the Close in the Tab order. Escape in the card, or its Close, runs
// `close`, which closes the card as a click beside it does. However it goes, the keyboard goes back to what had it
// when the card opened: the pop-up's own slide away says so here, a catcher holding it tells the keys it goes
// (PopUpKeys::popUpGoing).
PopUpKeys* addQuickViewKeys(QuickViewPopup* popup, QuickViewCard* card, std::function<void()> close);

// The quick views that rows of a list open over the page they sit on, sized from that page's list: the field
// pop-up (a catcher with the card, closed by a click, or on Field Setup by leaving its picture) and the probe pop-up
// (closed by a second click on the probe or by leaving it).
class QuickViewPopups : public QObject {
    Q_OBJECT
public:
    explicit QuickViewPopups(ProgramServices& services, QObject* parent = nullptr);

    // `list` is the host list's geometry in the host's coordinates. A `picture` given there (Field Setup's quick-view
    // pictures) keeps the pop-up only while the pointer stays on it: leaving it slides the pop-up below the list.
    QuickViewCard* imgQuickViewLandMouseEnter(QWidget* host, const QRect& list, const QuickViewRequest& request,
                                              const QRect& picture = {});
    // Opens the probe's pop-up, or closes it when the row's one is open. `row` names the opener (its field).
    QuickViewCard* imgQuickViewProbeDetailMouseEnter(QWidget* host, const QRect& list, int panelWidth,
                                                     const QuickViewRequest& request, const QString& row);
    // The pointer left a row's probe: its pop-up slides below the list and is freed.
    void imgQuickViewLandMouseLeave(const QString& row);

    // The open field card of that field shows the marker chosen (in its strip, or on a list's marker).
    void showMarker(const QString& groep, const QString& plaas, const QString& land, int marker);

    QuickViewPopup* probePopup(const QString& row) const { return m_probes.value(row); }
    SlidingOverlay* fieldCatcher() const { return m_catcher; }

Q_SIGNALS:
    // A field card's marker strip: the field's marker is to be set.
    void quickViewMarkerRequested(const QString& groep, const QString& plaas, const QString& land, int marker,
                                  int current);

private:
    ProgramServices& m_services;
    QHash<QString, QPointer<QuickViewPopup>> m_probes;
    QHash<QuickViewPopup*, QRect> m_probeLists;
    QPointer<SlidingOverlay> m_catcher;
    QPointer<QuickViewCard> m_fieldCard;
};

} // namespace ovira
