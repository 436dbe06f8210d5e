/*
 * Measures text in two ways: the width a line edit needs, worked out from its style's own
 * geometry, and cached widths for many texts in one font. For the second, of() asks digitsAsZero()
 * for the text with its digits as zeros, which alikeBeside() must allow for the characters next to
 * them; that shape, or else the text itself, is the key into the object's cache. What is learnt of
 * a font's digits is shared by the objects with the same font key.
 */
#include "ui/text_widths.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <map>

namespace ovira {

using namespace Qt::StringLiterals;

int lineEditWidthFor(const QLineEdit& edit, const QString& text, const QFont& font)
{
    QStyleOptionFrame panel;
    panel.initFrom(&edit);
    // The width of 1000 is only a probe: what counts is how much of it the style takes away. The
    // height is kept at 1 or more for an edit with no height yet.
    panel.rect = QRect(0, 0, 1000, std::max(edit.height(), 1));
    panel.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &edit) : 0;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &panel, &edit);
    const QMargins margins = edit.textMargins();
    // QLineEdit keeps two pixels of air on each side of its text.
    constexpr int kAir = 2;
    // A text of 80 in a style that leaves 994 of the 1000, with no text margins, needs 80 + 6 + 0
    // + 4 = 90.
    return QFontMetrics(font).horizontalAdvance(text) + (panel.rect.width() - contents.width()) + margins.left() +
           margins.right() + 2 * kAir;
}

TextWidths::TextWidths(const QFont& font) : m_metrics(font), m_unrounded(font), m_digits(digitFacts(font)) {}

int TextWidths::of(const QString& text)
{
    // "Block 57" is looked up as "Block 00". On false m_shape may be half written, so the text
    // itself is used.
    const QString& shape = digitsAsZero(text) ? m_shape : text;
    if (const auto known = m_widths.constFind(shape); known != m_widths.cend())
        return *known;
    const int width = m_metrics.horizontalAdvance(shape);
    m_widths.insert(shape, width);
    return width;
}

TextWidths::DigitFacts& TextWidths::digitFacts(const QFont& font)
{
    // Per font, for the life of the program.
    static std::map<QString, DigitFacts> fonts; // its entries stay where they are as fonts join
    const QString key = font.key();
    if (const auto known = fonts.find(key); known != fonts.end())
        return known->second;
    // Compared unrounded: a kerning of less than a pixel still adds up along a number.
    const QFontMetricsF metrics(font);
    const auto digit = [](int d) { return QChar(u'0' + d); };
    bool alike = true;
    const qreal pair = metrics.horizontalAdvance(u"00"_s);
    for (int d = 0; d < 10 && alike; ++d) {
        alike = metrics.horizontalAdvance(digit(d)) == metrics.horizontalAdvance(digit(0));
        for (int e = 0; e < 10 && alike; ++e)
            alike = metrics.horizontalAdvance(QString(digit(d)) + digit(e)) == pair;
    }
    DigitFacts facts;
    facts.alike = alike;
    return fonts.emplace(key, facts).first->second;
}

bool TextWidths::alikeBeside(QChar c, bool digitAfter)
{
    // The entry is a reference into the shared facts, so the verdict set below is kept for later
    // texts.
    qint8& known = (digitAfter ? m_digits.before : m_digits.after)[c.unicode()];
    if (known == 0) {
        const auto pair = [&](int d) {
            const QChar digit(u'0' + d);
            return m_unrounded.horizontalAdvance(digitAfter ? QString(c) + digit : QString(digit) + c);
        };
        known = 1;
        for (int d = 1; d < 10 && known == 1; ++d)
            known = pair(d) == pair(0) ? 1 : -1;
    }
    return known == 1;
}

bool TextWidths::digitsAsZero(const QString& text)
{
    if (!m_digits.alike)
        return false;
    bool digits = false;
    const qsizetype size = text.size();
    const QChar* chars = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        if (c < 0x20 || c > 0x7e)
            return false;
        if (c < u'0' || c > u'9')
            continue;
        if (!digits) {
            // Written over in place: the buffer is kept from text to text.
            m_shape.resize(size);
            std::copy(chars, chars + size, m_shape.data());
            digits = true;
        }
        m_shape.data()[i] = u'0';
        if (i > 0 && !chars[i - 1].isDigit() && !alikeBeside(chars[i - 1], true))
            return false;
        if (i + 1 < size && !chars[i + 1].isDigit() && !alikeBeside(chars[i + 1], false))
            return false;
    }
    // False for a text without digits, since m_shape was not filled for it.
    return digits;
}

} // namespace ovira
