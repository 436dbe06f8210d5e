#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace ovira {

class PictureBox;
class ProgramServices;
class SignInState;

// A panel that slides up from below its window's bottom edge to the top and, once clicked, slides down again and
// frees itself when that animation ends (imgfree). The quick-view pop-ups and the enlarged photos use it.
class SlidingOverlay : public QWidget {
    Q_OBJECT
public:
    // Placed just below the window's bottom edge, the window's width and 20 less than its height.
    explicit SlidingOverlay(QWidget* window);

    // Slides up to the top of the window in ms milliseconds.
    void slideUp(int ms = 300);
    // Slides down out of sight, then frees itself; a click on it does this. A second call while it goes does nothing.
    void imgfree(int ms = 200);
    // Slides its top edge to y of its window, then frees itself; a second call while it goes does nothing.
    void slideAway(int y, int ms);
    bool isClosing() const { return m_closing; }
    // Slides its top edge to y of its window in ms milliseconds (a catcher over a list slides there first).
    void slideTo(int y, int ms);

Q_SIGNALS:
    // It started to slide away: whatever it holds is going (the keyboard in it goes back to where it came from).
    void closing();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The second click of a double-click whose first click opened this overlay belongs to what lies under it (the
    // marker of a quick-view icon): it is handed on there and the overlay stays.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_slide = nullptr;
    bool m_closing = false;
    bool m_pressed = false;
};

// The photo of a recommendation row: a sliding overlay with the picture over the whole of it and, along its bottom,
// a white bar with the photo's time. The picture comes from the service by name.
SlidingOverlay* showSlideUpPhoto(QWidget* window, ProgramServices& services, const QString& file,
                                 const QString& hint);
// The hint of a photo icon without its "(Click here to view)", trimmed.
QString photoCaption(const QString& hint);

// A picture over the whole window on a dimmed panel; a click frees both. At most one is open at a time: the
// sign-in state's bBigPictureShown says so, and closing the window is refused meanwhile.
class BigPicture : public QWidget {
    Q_OBJECT
public:
    // Null when one is open already.
    static BigPicture* open(QWidget* window, SignInState& state);
    ~BigPicture() override;

    PictureBox* picture() const { return m_picture; }
    // img2click: clears the flag and frees the panel and its picture.
    void img2click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BigPicture(QWidget* window, SignInState& state);
    SignInState& m_state;
    PictureBox* m_picture = nullptr;
};

} // namespace ovira
