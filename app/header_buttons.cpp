#include "app/header_buttons.h"

#include "ui/hint_events.h"
#include "ui/translation.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLayout>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// A flat header button as wide as its caption (a push button keeps a wide minimum of its own). Where a
// translated header is wider than the window, captions are drawn a little smaller, and only then end in an
// ellipsis, rather than the window growing past the screen's edge.
constexpr qreal kHeaderSmallestScale = 0.8;

class HeaderButton : public PaneButton {
public:
    using PaneButton::PaneButton;
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 14, QPushButton::sizeHint().height()};
    }
    QSize minimumSizeHint() const override
    {
        // No narrower than the caption at its smallest size, so squeezing shrinks the text and never cuts it.
        const int smallest = int(std::ceil(fontMetrics().horizontalAdvance(text()) * kHeaderSmallestScale)) + 16;
        return {std::min(smallest, sizeHint().width()), QPushButton::sizeHint().height()};
    }
};

} // namespace

QPushButton* headerButton(QWidget* parent, QLayout* layout, const QString& name, const QString& caption,
                          const QString& hint)
{
    auto* button = new HeaderButton(parent);
    button->setSmallestScale(kHeaderSmallestScale);
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    button->setObjectName(name);
    setTranslatableText(button, caption);
    if (!hint.isEmpty())
        setTranslatableToolTip(button, hint);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Compact captions, so that the header fits a laptop screen.
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    button->setFont(font);
    layout->addWidget(button);
    return button;
}

QSize PaneButton::sizeHint() const
{
    // The pane is narrow and fixed: the caption adapts to the button, not the button to the caption.
    return {0, QPushButton::sizeHint().height()};
}

QSize PaneButton::minimumSizeHint() const
{
    return sizeHint();
}

int PaneButton::captionWidth() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    return std::max(0, width() - 2 * (margin + frame));
}

QFont PaneButton::shownFont() const
{
    QFont smaller = font();
    const qreal full = smaller.pointSizeF() > 0 ? smaller.pointSizeF() : smaller.pixelSize();
    const auto setSize = [&smaller, &full](qreal scale) {
        if (smaller.pointSizeF() > 0)
            smaller.setPointSizeF(full * scale);
        else
            smaller.setPixelSize(std::max(1, qRound(full * scale)));
    };
    for (qreal scale = 1.0; scale > m_smallestScale - 0.01; scale -= 0.02) {
        setSize(scale);
        if (QFontMetrics(smaller).horizontalAdvance(text()) <= captionWidth())
            return smaller;
    }
    setSize(m_smallestScale);
    return smaller;
}

QString PaneButton::shownCaption() const
{
    // The same whole-pixel measure as the font's choice, so a caption that fits exactly is not cut.
    const QFontMetrics metrics(shownFont());
    if (metrics.horizontalAdvance(text()) <= captionWidth())
        return text();
    return metrics.elidedText(text(), Qt::ElideRight, captionWidth());
}

void PaneButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QFont font = shownFont();
    painter.setFont(font);
    option.fontMetrics = QFontMetrics(font);
    option.text = shownCaption();
    painter.drawControl(QStyle::CE_PushButton, option);
}

bool PaneButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && shownCaption() != text()) {
        // The whole caption first, then the button's own hint.
        const QString hint = toolTip().isEmpty() ? text() : text() + u": "_s + toolTip();
        showHintAt(static_cast<QHelpEvent*>(event)->globalPos(), hint, this);
        return true;
    }
    return QPushButton::event(event);
}

} // namespace ovira
