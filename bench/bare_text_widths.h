#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <array>
#include <map>

namespace ovira::bench {

// The widths of a bare list's texts, for its columns. In a font whose digits are all as wide, also beside each
// other and beside the characters around them, texts that differ only in their digits ("Block 12", "Block 57")
// are as wide as each other: one text of each such shape is measured, as the program measures its columns.
class ShapeWidths {
public:
    explicit ShapeWidths(const QFont& font) : m_metrics(font), m_unrounded(font), m_facts(factsOf(font)) {}

    // The width of a text's shape, measured the first time the shape comes.
    int of(const QString& text)
    {
        shapeOf(text);
        if (const auto known = m_widths.constFind(m_shape); known != m_widths.cend())
            return *known;
        const int width = m_metrics.horizontalAdvance(m_shape);
        m_widths.insert(m_shape, width);
        return width;
    }

private:
    void shapeOf(const QString& text)
    {
        m_shape = text;
        if (!m_facts.alike)
            return;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c < 0x20 || c > 0x7e) {
                m_shape = text;
                return;
            }
            if (c < u'0' || c > u'9')
                continue;
            m_shape[i] = u'0';
            const bool fits = (i == 0 || isDigit(text[i - 1]) || alikeBeside(text[i - 1].unicode(), true)) &&
                              (i + 1 == text.size() || isDigit(text[i + 1]) ||
                               alikeBeside(text[i + 1].unicode(), false));
            if (!fits) {
                m_shape = text;
                return;
            }
        }
    }
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    // Every digit kerned alike before (or after) the character; asked once per character.
    bool alikeBeside(char16_t c, bool digitAfter)
    {
        if (c >= 128)
            return false;
        qint8& known = (digitAfter ? m_facts.before : m_facts.after)[c];
        if (known == 0) {
            const auto pair = [&](char16_t d) {
                return m_unrounded.horizontalAdvance(digitAfter ? QString(QChar(c)) + QChar(d)
                                                                : QString(QChar(d)) + QChar(c));
            };
            known = 1;
            for (char16_t d = u'1'; d <= u'9' && known == 1; ++d)
                known = pair(d) == pair(u'0') ? 1 : -1;
        }
        return known == 1;
    }

    // What is known of a font's digits, asked once per font for the run, as the program keeps it.
    struct Facts {
        bool alike = true;
        std::array<qint8, 128> before{}; // per character: 0 not asked yet, 1 alike, -1 not
        std::array<qint8, 128> after{};
    };
    static Facts& factsOf(const QFont& font)
    {
        static std::map<QString, Facts> fonts;
        const auto [at, added] = fonts.try_emplace(font.key());
        if (added) {
            const QFontMetricsF f(font);
            const qreal pair = f.horizontalAdvance(QStringLiteral("00"));
            for (char16_t d = u'0'; d <= u'9' && at->second.alike; ++d)
                for (char16_t e = u'0'; e <= u'9' && at->second.alike; ++e)
                    at->second.alike = f.horizontalAdvance(QString(QChar(d)) + QChar(e)) == pair;
        }
        return at->second;
    }

    QFontMetrics m_metrics;
    QFontMetricsF m_unrounded;
    Facts& m_facts;
    QHash<QString, int> m_widths;
    QString m_shape;
};

} // namespace ovira::bench
