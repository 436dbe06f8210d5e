/*
 * Opens and closes the sliding pop-ups that hold quick-view cards. A field card lies in a catcher
 * over the list, one at a time, and goes on a click, a key or when the pointer leaves its picture.
 * Probe cards are kept by row, so several rows can have one open, and asking again for an open row
 * closes it. Each pop-up gets its size before its card is made, since the card copies it. Marker
 * choices on the field card are passed on as a signal, and showMarker() brings changes back.
 */
#include "dashboards/quick_view_popups.h"

#include "core/convert/numbers.h"
#include "dashboards/quick_view_card.h"
#include "dashboards/quick_view_thread.h"
#include "ui/pictures/overlays.h"
#include "ui/translation.h"
#include "ui/window_slot.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

#include <functional>
#include <utility>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr int kProbeHeight = 403;

int wholePopup(double value)
{
    return int(roundHalfEven(value));
}

// The catcher and its pop-up lie over the picture that opened them and take the mouse from it, so the picture never
// hears that the pointer left: every mouse move of the program is held against the picture's place instead, and
// leaving the window counts as leaving the picture.
class PictureLeaveWatch : public QObject {
public:
    // The area is in screen coordinates, because the mouse moves it is held against come from any
    // widget. For a picture 35 wide at x 100, the pointer is inside up to x 134.
    PictureLeaveWatch(const QRect& globalArea, QWidget* window, std::function<void()> left, QObject* parent)
        : QObject(parent), m_area(globalArea), m_window(window), m_left(std::move(left))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool outside = event->type() == QEvent::MouseMove &&
                             !m_area.contains(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        // A Leave event counts only for the window itself; widgets inside it send their own
        // whenever the pointer crosses between them.
        if (m_left && (outside || (event->type() == QEvent::Leave && watched == m_window))) {
            QCoreApplication::instance()->removeEventFilter(this);
            // The callback is taken out before it runs, so it runs once even if it causes further
            // mouse events.
            std::exchange(m_left, {})();
        }
        return false;
    }

private:
    QRect m_area;
    QPointer<QWidget> m_window;
    std::function<void()> m_left;
};

} // namespace

// Call this after the card is made, so that the button lies on top of it, and after the pop-up has
// its width, from which the button's place is worked out.
PopUpKeys* addQuickViewKeys(QuickViewPopup* popup, QuickViewCard* card, std::function<void()> close)
{
    auto* button = new QPushButton(popup);
    button->setObjectName(u"btnCloseQuickView"_s);
    setTranslatableText(button, u"Close"_s);
    setTranslatableAccessibleName(button, u"Close quick view"_s);
    button->setCursor(Qt::PointingHandCursor);
    button->adjustSize();
    // Needs the size set by adjustSize(): in a pop-up 800 wide a button of 75 goes to x 719, six
    // pixels from the edge.
    button->move(popup->width() - button->width() - 6, 6);
    button->show();
    button->raise();
    auto* keys = new PopUpKeys(popup, button, std::move(close));
    QObject::connect(button, &QPushButton::clicked, keys, &PopUpKeys::close);
    // The card's controls do not exist until the reply is drawn, so the tab order is settled then.
    QObject::connect(card, &QuickViewCard::drawn, keys, &PopUpKeys::orderTabStops);
    QObject::connect(popup, &QuickViewPopup::closing, keys, &PopUpKeys::popUpGoing);
    // The user asked for the card: it is where the keyboard (and a screen reader following it) goes.
    keys->setTakesKeyboardWhenShown(true);
    return keys;
}

QuickViewPopup::QuickViewPopup(QWidget* parent, qreal opacity) : QWidget(parent), m_opacity(opacity)
{
    m_slide = new QVariantAnimation(this);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& y) { move(x(), y.toInt()); });
    // Also fires at the end of the opening slide, hence the check: only a closing slide frees the
    // pop-up.
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        if (m_closing)
            deleteLater();
    });
}

void QuickViewPopup::setStroke(const QColor& colour)
{
    m_stroke = colour;
    update();
}

// Once closing, further slides are ignored, so nothing can bring back a pop-up that is about to be
// freed. A slide still under way is cut short and the new one starts from the present place,
// without a jump.
void QuickViewPopup::slideTo(int y, int ms, bool freeAtEnd)
{
    if (m_closing)
        return;
    m_closing = freeAtEnd;
    m_slide->stop();
    m_slide->setDuration(ms);
    m_slide->setStartValue(this->y());
    m_slide->setEndValue(y);
    m_slide->start();
    if (freeAtEnd)
        Q_EMIT closing();
}

void QuickViewPopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor fill(Qt::white);
    // Only the fill is see-through; the frame keeps the full strength of its colour.
    fill.setAlphaF(float(m_opacity));
    p.fillRect(rect(), fill);
    p.setPen(QPen(m_stroke, 2));
    p.setBrush(Qt::NoBrush);
    // A pen of 2 is centred on its line, so moving the rectangle in by 1 keeps the whole stroke
    // inside the widget.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

QuickViewPopups::QuickViewPopups(ProgramServices& services, QObject* parent) : QObject(parent), m_services(services)
{
}

QuickViewCard* QuickViewPopups::imgQuickViewLandMouseEnter(QWidget* host, const QRect& list,
                                                           const QuickViewRequest& request, const QRect& picture)
{
    if (!host)
        return nullptr;
    // A new card replaces one still open, so no catcher is left lying over the page.
    if (m_catcher && !m_catcher->isClosing())
        m_catcher->imgfree();
    const int height = std::max(0, list.height() - 3);
    auto* catcher = new SlidingOverlay(host);
    catcher->setObjectName(u"QuickViewCatcher"_s);
    catcher->setToolTip(QString());
    catcher->setCursor(Qt::ArrowCursor);
    catcher->setGeometry(0, 0, host->width(), height);
    m_catcher = catcher;

    auto* popup = new QuickViewPopup(catcher, 0.95);
    popup->setObjectName(u"QuickViewFieldPopup"_s);
    popup->setGeometry(5, 0, std::max(0, host->width() - 30), height);
    popup->setProperty("tagText", request.land);
    popup->show();
    // Slides down until the pop-up's top is one pixel below the list's top.
    catcher->slideTo(wholePopup(list.height() + list.top() - height - 2), 200);
    // Without a valid picture nothing watches the pointer, and the card stays until it is closed
    // by a click or a key.
    if (picture.isValid()) {
        const int below = wholePopup(list.height() + list.top()) + 10;
        new PictureLeaveWatch(QRect(host->mapToGlobal(picture.topLeft()), picture.size()), host->window(),
                              [catcher = QPointer<SlidingOverlay>(catcher), below] {
                                  if (catcher)
                                      catcher->slideAway(below, 200);
                              },
                              catcher);
    }
    QuickViewCard* card = CreateQuickView(m_services, popup, request);
    // Escape and Close go as a click on the catcher does.
    PopUpKeys* keys = addQuickViewKeys(popup, card, [catcher = QPointer<SlidingOverlay>(catcher)] {
        if (catcher)
            catcher->imgfree();
    });
    connect(catcher, &SlidingOverlay::closing, keys, &PopUpKeys::popUpGoing);
    connect(card, &QuickViewCard::quickViewMarkerRequested, this, &QuickViewPopups::quickViewMarkerRequested);
    m_fieldCard = card;
    return card;
}

void QuickViewPopups::showMarker(const QString& groep, const QString& plaas, const QString& land, int marker)
{
    if (!m_fieldCard)
        return;
    const QuickViewRequest& shown = m_fieldCard->request();
    // Group and farm match regardless of case, the field only exactly.
    if (shown.land == land && shown.groep.compare(groep, Qt::CaseInsensitive) == 0 &&
        shown.plaas.compare(plaas, Qt::CaseInsensitive) == 0)
        m_fieldCard->setMarker(marker);
}

QuickViewCard* QuickViewPopups::imgQuickViewProbeDetailMouseEnter(QWidget* host, const QRect& list, int panelWidth,
                                                                  const QuickViewRequest& request, const QString& row)
{
    if (!host)
        return nullptr;
    // A pop-up already sliding out does not count as open, so a new one may be made for its row
    // meanwhile.
    if (QuickViewPopup* open = m_probes.value(row); open && !open->isClosing()) {
        imgQuickViewLandMouseLeave(row);
        return nullptr;
    }
    const int bottom = wholePopup(list.height() + list.top());
    auto* popup = new QuickViewPopup(host);
    popup->setObjectName(u"QuickViewProbePopup"_s);
    popup->setProperty("tagText", request.land);
    // Starts just below the list, at x 280, and reaches to the panel's right edge: a panel of 1000
    // gives a width of 720. A narrower panel than 280 gives zero.
    popup->setGeometry(280, bottom, std::max(0, wholePopup(panelWidth - 280.0)), kProbeHeight);
    popup->show();
    popup->raise();
    m_probes.insert(row, popup);
    // Kept by pop-up because closing takes it from its row first and still needs the list's place.
    m_probeLists.insert(popup, list);
    // The pointer serves only as a key here; the object behind it is already being destroyed.
    connect(popup, &QObject::destroyed, this, [this, popup] { m_probeLists.remove(popup); });
    // With the list's bottom at 600 it rises to 195, so its lower edge stops two pixels above the
    // list's.
    popup->slideTo(bottom - kProbeHeight - 2, 400);
    QuickViewCard* card = CreateQuickView(m_services, popup, request);
    addQuickViewKeys(popup, card, [this, row] { imgQuickViewLandMouseLeave(row); });
    connect(card, &QuickViewCard::frameColourWanted, popup, &QuickViewPopup::setStroke);
    return card;
}

// A row without a pop-up yields null and nothing happens. Otherwise it slides to ten pixels below
// the list's bottom, 610 for a bottom of 600, and is freed there.
void QuickViewPopups::imgQuickViewLandMouseLeave(const QString& row)
{
    // Taking the pop-up from the row first means it is never closed twice.
    const QPointer<QuickViewPopup> popup = m_probes.take(row);
    if (!popup || popup->isClosing())
        return;
    const QRect list = m_probeLists.value(popup.data());
    popup->slideTo(wholePopup(list.height() + list.top()) + 10, 200, true);
}

} // namespace ovira

#include "moc_quick_view_popups.cpp"
