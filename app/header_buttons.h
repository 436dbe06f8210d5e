#pragma once

#include <QPushButton>

class QLayout;

namespace ovira {

// A button of the narrow farm pane: a caption too wide for it is drawn a little smaller, and what still does
// not fit ends in an ellipsis and shows whole as the button's hint, rather than being cut at both ends.
class PaneButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    // How much smaller than its font the caption may be drawn before it is cut short (1: not at all).
    void setSmallestScale(qreal scale) { m_smallestScale = scale; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The caption and font as drawn at the button's present width.
    QString shownCaption() const;
    QFont shownFont() const;
    // The width the caption may take inside the button's frame.
    int captionWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    qreal m_smallestScale = 0.8;
};

// A flat button of the header bar, added to its layout, with a translated caption and hint.
QPushButton* headerButton(QWidget* parent, QLayout* layout, const QString& name, const QString& caption,
                          const QString& hint = {});

} // namespace ovira
