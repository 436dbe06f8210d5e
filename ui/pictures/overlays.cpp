#include "ui/pictures/overlays.h"

#include "core/session/sign_in_state.h"
#include "ui/pictures/picture_box.h"
#include "ui/shared_helpers.h"
#include "ui/press_sequence.h"
#include "ui/window_slot.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace ovira {

using namespace Qt::StringLiterals;

SlidingOverlay::SlidingOverlay(QWidget* window) : QWidget(window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setToolTip(u"Click to close"_s);
    setCursor(Qt::PointingHandCursor);
    // The second press of a double-click that opened it belongs to what lies under it (see mouseDoubleClickEvent).
    passSecondPressThrough(this);
    setGeometry(0, window->height(), window->width(), std::max(0, window->height() - 20));
    m_slide = new QVariantAnimation(this);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& y) { move(x(), y.toInt()); });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        if (m_closing)
            deleteLater();
    });
    show();
    raise();
}

void SlidingOverlay::slideTo(int y, int ms)
{
    m_slide->stop();
    m_slide->setDuration(ms);
    m_slide->setStartValue(this->y());
    m_slide->setEndValue(y);
    m_slide->start();
}

void SlidingOverlay::slideUp(int ms)
{
    if (!m_closing)
        slideTo(0, ms);
}

void SlidingOverlay::imgfree(int ms)
{
    slideAway(parentWidget() ? parentWidget()->height() : y() + height(), ms);
}

void SlidingOverlay::slideAway(int y, int ms)
{
    if (m_closing)
        return;
    m_closing = true;
    slideTo(y, ms);
    Q_EMIT closing();
}

void SlidingOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        imgfree();
    }
}

void SlidingOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget* top = window();
    if (m_pressed || event->button() != Qt::LeftButton || !top) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Window coordinates: what lies there once this overlay lets the mouse through.
    const QPointF scene = event->scenePosition();
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget* under = top->childAt(scene.toPoint());
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    event->accept();
    if (!under)
        return;
    // Posted, not sent: what it does there may free this overlay (a new card replaces the open one).
    QCoreApplication::postEvent(under, new QMouseEvent(QEvent::MouseButtonDblClick, under->mapFrom(top, scene), scene,
                                                       event->globalPosition(), event->button(), event->buttons(),
                                                       event->modifiers(), event->pointingDevice()));
}

void SlidingOverlay::paintEvent(QPaintEvent*)
{
    // Transparent: only what it holds shows.
}

QString photoCaption(const QString& hint)
{
    QString caption = hint;
    caption.remove(translated(u"(Click here to view)"_s), Qt::CaseInsensitive);
    return caption.trimmed();
}

SlidingOverlay* showSlideUpPhoto(QWidget* window, ProgramServices& services, const QString& file,
                                 const QString& hint)
{
    auto* overlay = new SlidingOverlay(window);
    auto* picture = new PictureBox(overlay);
    picture->setGeometry(overlay->rect());
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->clearToPlaceholder();
    picture->setObjectName(u"imgSlideUpPhoto"_s);

    auto* bar = new QLabel(photoCaption(hint), overlay);
    bar->setObjectName(u"lblSlideUpPhoto"_s);
    bar->setTextFormat(Qt::PlainText);
    bar->setAlignment(Qt::AlignCenter);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->setStyleSheet(u"background: rgba(255,255,255,166); font-size: 20pt;"_s);
    bar->setGeometry(100, overlay->height() - 50, std::max(0, overlay->width() - 200), 50);

    // The overlay is on screen already: what it holds must be shown by hand.
    picture->show();
    bar->show();
    overlay->slideUp(300);
    // A card of its own for the keys: it takes the keyboard, Escape slides it away as a click does, and the keyboard
    // goes back to what opened it however it goes.
    overlay->setFocusPolicy(Qt::StrongFocus);
    overlay->setAccessibleName(translated(u"Photo"_s));
    overlay->setAccessibleDescription(photoCaption(hint));
    auto* keys = new PopUpKeys(overlay, overlay, [overlay = QPointer<SlidingOverlay>(overlay)] {
        if (overlay)
            overlay->imgfree();
    });
    QObject::connect(overlay, &SlidingOverlay::closing, keys, &PopUpKeys::popUpGoing);
    keys->setTakesKeyboardWhenShown(true);
    picture->TagString = file;
    ShowImage(services, file, picture, {});
    return overlay;
}

BigPicture* BigPicture::open(QWidget* window, SignInState& state)
{
    if (state.bBigPictureShown)
        return nullptr;
    return new BigPicture(window, state);
}

BigPicture::BigPicture(QWidget* window, SignInState& state) : QWidget(window), m_state(state)
{
    m_state.bBigPictureShown = true;
    setObjectName(u"pnlBigPicture"_s);
    setGeometry(window->rect());
    m_picture = new PictureBox(this);
    m_picture->setObjectName(u"img2"_s);
    m_picture->setGeometry(rect());
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->clearToPlaceholder();
    connect(m_picture, &PictureBox::clicked, this, &BigPicture::img2click);
    window->installEventFilter(this);
    // Taken by the keyboard as it shows, closed by Escape as by a click, the keyboard then back where it was.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(translated(u"Photo"_s));
    (new PopUpKeys(this, this, [this] { img2click(); }))->setTakesKeyboardWhenShown(true);
    show();
    raise();
}

BigPicture::~BigPicture()
{
    m_state.bBigPictureShown = false;
}

void BigPicture::img2click()
{
    m_state.bBigPictureShown = false;
    hide();
    deleteLater();
}

void BigPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        img2click();
}

void BigPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, int(0.7 * 255)));
}

bool BigPicture::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        m_picture->setGeometry(rect());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ovira

#include "moc_overlays.cpp"
