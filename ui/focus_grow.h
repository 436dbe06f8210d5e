#pragma once

#include <QObject>

class QVariantAnimation;
class QWidget;

namespace ovira {

// A search box that grows to focusedHeight while it has the focus and shrinks to leftHeight when the focus leaves,
// each change a short height animation from the height it has at that moment (so a quick in and out never jumps).
// It starts at leftHeight and belongs to the box.
class FocusGrow : public QObject {
    Q_OBJECT
public:
    FocusGrow(QWidget* box, int focusedHeight, int leftHeight);

    // The height the box is heading for.
    int targetHeight() const { return m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void growTo(int height);

    QWidget* m_box;
    QVariantAnimation* m_animation;
    const int m_focused;
    const int m_left;
    int m_target;
};

} // namespace ovira
