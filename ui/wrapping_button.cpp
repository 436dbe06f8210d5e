#include "ui/wrapping_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace ovira {

namespace {

constexpr int kWrapFlags = Qt::AlignCenter | Qt::TextWordWrap;
constexpr int kChoiceFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

// The height of a caption broken between words at `room`, at least one line.
int wrappedHeight(const QFontMetrics& metrics, int room, int flags, const QString& text)
{
    const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(1, room), 100000), flags, text);
    return std::max(needed.height(), metrics.height());
}

// The widest word of a caption: narrower than that, a word would be cut.
int widestWord(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

QSizePolicy heightFollowsWidth()
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    return policy;
}

// The button drawn by its style without a caption, then its caption broken between words in `caption`.
void paintWrapped(QWidget* button, QStyleOptionButton option, QStyle::ControlElement element, const QRect& caption,
                  int flags, QPalette::ColorRole role)
{
    QStylePainter painter(button);
    const QString text = option.text;
    option.text.clear();
    painter.drawControl(element, option);
    painter.drawItemText(caption, flags, button->palette(), button->isEnabled(), text, role);
}

// One line's width, and the height the caption needs at that width.
QSize grownToWidth(const QSize& oneLine, int heightAtWidth)
{
    return {oneLine.width(), std::max(oneLine.height(), heightAtWidth)};
}

} // namespace

WrappingButton::WrappingButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setSizePolicy(heightFollowsWidth());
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
    return wrappedHeight(fontMetrics(), width - extra.width(), kWrapFlags, text()) + extra.height();
}

QSize WrappingButton::sizeHint() const
{
    return grownToWidth(QPushButton::sizeHint(), heightForWidth(QPushButton::sizeHint().width()));
}

QSize WrappingButton::minimumSizeHint() const
{
    // As narrow as the longest word.
    const QSize extra = frameExtra();
    return {widestWord(fontMetrics(), text()) + extra.width(), fontMetrics().height() + extra.height()};
}

QRect WrappingButton::captionRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void WrappingButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    paintWrapped(this, option, QStyle::CE_PushButton, captionRect(), kWrapFlags, QPalette::ButtonText);
}

WrappingRadioButton::WrappingRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent)
{
    setSizePolicy(heightFollowsWidth());
}

QSize WrappingRadioButton::markExtra() const
{
    // What the style adds around a caption: the mark and the gap after it. The option keeps its text, for a style
    // leaves the gap out beside no caption.
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_RadioButton, &option, QSize(0, 0), this);
}

int WrappingRadioButton::heightForWidth(int width) const
{
    // Broken at the caption's room as the painting has it, so no line is kept for a word that fits.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, width, height());
    const int room = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this).width();
    const int lines = wrappedHeight(fontMetrics(), room, kChoiceFlags, text());
    return style()->sizeFromContents(QStyle::CT_RadioButton, &option, QSize(0, lines), this).height();
}

QSize WrappingRadioButton::sizeHint() const
{
    return grownToWidth(QRadioButton::sizeHint(), heightForWidth(QRadioButton::sizeHint().width()));
}

QSize WrappingRadioButton::minimumSizeHint() const
{
    return {widestWord(fontMetrics(), text()) + markExtra().width(), heightForWidth(QWIDGETSIZE_MAX)};
}

QRect WrappingRadioButton::captionRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
}

bool WrappingRadioButton::hitButton(const QPoint& pos) const
{
    // The style's own hit area is one line of caption high.
    return rect().contains(pos);
}

void WrappingRadioButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    paintWrapped(this, option, QStyle::CE_RadioButton, captionRect(), kChoiceFlags, QPalette::WindowText);
}

} // namespace ovira

#include "moc_wrapping_button.cpp"
