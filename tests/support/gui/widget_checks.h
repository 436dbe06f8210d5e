#pragma once

#include "tests/support/gui/message_boxes.h"
#include "ui/pictures/picture_box.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QTextLayout>

#include <cstdlib>

namespace ovira::test {

// Whether a picture control shows the stand-in's solid picture of that colour; JPEG is lossy, so each channel may
// be a few steps off.
inline bool showsColour(const PictureBox& box, quint32 rgb)
{
    const QImage& picture = box.picture();
    if (picture.isNull())
        return false;
    const QColor got = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    const QColor want = QColor::fromRgb(rgb);
    return std::abs(got.red() - want.red()) < 12 && std::abs(got.green() - want.green()) < 12 &&
           std::abs(got.blue() - want.blue()) < 12;
}

// How many glyphs of a text no installed font has, so that they are drawn as boxes: the text is laid out as a
// painter lays it out in that font, with the fonts the system falls back to for characters the font lacks (emoji).
inline int missingGlyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 glyph : run.glyphIndexes())
            missing += glyph == 0 ? 1 : 0;
    return missing;
}

} // namespace ovira::test
