#pragma once

#include <QPointer>
#include <QWidget>

namespace ovira {

// A place in a page whose content lives in a native window of its own, kept exactly over that place.
//
// A browser draws through OpenGL. Put inside the main window it turns the whole window into an OpenGL
// surface for the rest of the run: Qt destroys and recreates the native window (messages already open stay
// tied to the destroyed one and vanish behind it), every repaint is then composed through GL, and the window
// holds the GL buffers. In a frameless tool window of its own it costs only that window.
//
// The holder window shows while the slot is visible and follows the slot through moves and resizes of the
// slot, of the widgets around it and of the main window.
class WindowSlot : public QWidget {
    Q_OBJECT
public:
    explicit WindowSlot(QWidget* parent = nullptr);
    ~WindowSlot() override;

    // Hands the content to the slot's holder window; the slot owns it from then on.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // The native window the content is in.
    QWidget* holder() const { return m_holder; }

    // Slots of one main window are stacked by their level, higher over lower, whenever one shows: a pop-up
    // over the page it covers.
    void setStackLevel(int level) { m_level = level; }
    int stackLevel() const { return m_level; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followSlot();
    void updateShown();
    void watchAncestors();
    void restack();

    QWidget* m_holder = nullptr;
    QPointer<QWidget> m_content;
    QList<QPointer<QWidget>> m_watched;
    int m_level = 0;
};

} // namespace ovira
