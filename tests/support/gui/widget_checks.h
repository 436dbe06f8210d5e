#pragma once

#include "tests/support/gui/message_boxes.h"
#include "ui/pictures/picture_box.h"

#include <QApplication>
#include <QColor>
#include <QImage>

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

} // namespace ovira::test
