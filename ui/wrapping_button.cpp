#include "ui/wrapping_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace ovira {

namespace {

constexpr int kWrapFlags = Qt::AlignCenter | Qt::TextWordWrap;

} // namespace

WrappingButton::WrappingButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize WrappingButton::frameExtra() const
{
    // What the style adds around the caption of a button with an empty caption.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), this);
}

int WrappingButton::heightForWidth(int width) const
{
    const QSize extra = frameExtra();
    const int room = std::max(1, width - extra.width());
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, room, 100000), kWrapFlags, text());
    return std::max(needed.height(), fontMetrics().height()) + extra.height();
}

QSize WrappingButton::sizeHint() const
{
    const QSize oneLine = QPushButton::sizeHint();
    return {oneLine.width(), std::max(oneLine.height(), heightForWidth(oneLine.width()))};
}

QSize WrappingButton::minimumSizeHint() const
{
    // As narrow as the longest word.
    int widest = 0;
    for (const QString& word : text().split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, fontMetrics().horizontalAdvance(word));
    const QSize extra = frameExtra();
    return {widest + extra.width(), fontMetrics().height() + extra.height()};
}

QRect WrappingButton::captionRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void WrappingButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawItemText(captionRect(), kWrapFlags, palette(), isEnabled(), caption, QPalette::ButtonText);
}

} // namespace ovira

#include "moc_wrapping_button.cpp"
