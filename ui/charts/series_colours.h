#pragma once

#include <QColor>

#include <cstddef>
#include <iterator>

namespace ovira {

// The colours a chart gives, in turn, to series that have none of their own: twelve that stay apart on white,
// so the seasons, depths and fields of one chart can be told apart.
inline QColor autoSeriesColour(std::size_t index)
{
    static constexpr QRgb kColours[] = {0xFF4A7EBB, 0xFFBE4B48, 0xFF98B954, 0xFF7D60A0, 0xFF46AAC5, 0xFFF79646,
                                        0xFF2C4D75, 0xFF772C2A, 0xFF5F7530, 0xFF4D3B62, 0xFF276A7C, 0xFFB65708};
    return QColor::fromRgba(kColours[index % std::size(kColours)]);
}

} // namespace ovira
