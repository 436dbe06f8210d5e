#include "fieldsetup/setup_page_parts.h"

namespace ovira {

using namespace Qt::StringLiterals;

SetupColumn setupColumn(const QString& key, SetupCellKind kind, int width, const QString& caption,
                        const QString& hint, SetterLevel level)
{
    SetupColumn c;
    c.key = key;
    c.kind = kind;
    c.width = width;
    c.caption = caption;
    c.hint = hint;
    c.level = level;
    if (kind == SetupCellKind::Edit || kind == SetupCellKind::Number || kind == SetupCellKind::Date)
        c.alignment = Qt::AlignCenter;
    return c;
}

SetupColumn setupChartColumn()
{
    SetupColumn chart = setupColumn(u"chart"_s, SetupCellKind::Icon, 20, {}, u"View charts"_s);
    chart.picture = u"charticon"_s;
    return chart;
}

QColor setupMarkerColour(const QString& word)
{
    const QString lower = word.toLower();
    if (lower == u"groen"_s)
        return QColor::fromRgba(0xFF008000u);
    if (lower == u"oranje"_s)
        return QColor::fromRgba(0xFFFFA500u);
    if (lower == u"rooi"_s)
        return QColor::fromRgba(0xFFFF0000u);
    if (lower == u"blou"_s)
        return QColor::fromRgba(0xFF0000FFu);
    if (lower == u"pink"_s)
        return QColor::fromRgba(0xFFFF00FFu);
    return QColor::fromRgba(0xFF000000u);
}

void setupAddFailure(SetupPageContent& content, const QString& text)
{
    SetupRow row;
    row.kind = SetupRowKind::Failure;
    row.text = text;
    content.rows << row;
}

} // namespace ovira
