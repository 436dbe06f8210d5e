#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <array>

class QLineEdit;

namespace ovira {

// The width a line edit needs to show text whole in font: the text, the air QLineEdit keeps on each side of it,
// its text margins and the frame its style draws.
int lineEditWidthFor(const QLineEdit& edit, const QString& text, const QFont& font);

// The widths of texts in one font, each text measured once. Where the font gives every digit the same advance and
// the same kerning with the characters beside it, plain texts that differ only in their digits ("Block 12" and
// "Block 57", "104.5" and "298.2") are as wide as each other, and only the first of them is measured: a large
// page or list has thousands of distinct names, numbers and dates, and shaping each was most of its load.
// Used on the main thread only.
class TextWidths {
public:
    explicit TextWidths(const QFont& font);

    // As QFontMetrics::horizontalAdvance gives it. Texts are looked up by their shape (their digits as zeros, where
    // that is as wide): thousands of distinct names and numbers keep a few shapes, not a copy of each text.
    int of(const QString& text);
    qsizetype size() const { return m_widths.size(); }

private:
    // What is known of a font's digits: whether they are all alike, also beside each other, and per character
    // beside them (0 not asked yet, 1 alike, -1 not).
    struct DigitFacts {
        bool alike = false;
        std::array<qint8, 128> before{}; // the character, then a digit
        std::array<qint8, 128> after{};  // a digit, then the character
    };

    static DigitFacts& digitFacts(const QFont& font);
    // Whether every digit has the same kerning after (or before) the character.
    bool alikeBeside(QChar c, bool digitAfter);
    // The text with each digit a zero into m_shape, when that is known to be as wide and the text has a digit.
    bool digitsAsZero(const QString& text);

    QFontMetrics m_metrics;
    QFontMetricsF m_unrounded;
    DigitFacts& m_digits;
    QHash<QString, int> m_widths;
    QString m_shape;
};

} // namespace ovira
