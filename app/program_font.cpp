#include "app/program_font.h"

#include <QFontDatabase>

namespace ovira {

using namespace Qt::StringLiterals;

QStringList programFontFamilies()
{
    // The design's cells were measured in Trebuchet MS. Where it is missing, an Arial-metric face keeps texts
    // about as wide as the design expects; the desktop's usual sans-serif is wider and gets cut.
    return {u"Trebuchet MS"_s, u"Arial"_s, u"Liberation Sans"_s, u"Arimo"_s};
}

QFont programFont()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : programFontFamilies()) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return QFont(family, 12);
    }
    QFont font(u"Trebuchet MS"_s, 12);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace ovira
