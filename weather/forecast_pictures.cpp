/*
 * Paints the forecast lists' pictures from code instead of image files: a constant table row gives
 * a picture's name, its text or symbol and its colour. A name is looked up in the fire table, then
 * in the spray table, and the row found goes to the routine that draws its shape, while "YES" and
 * "NO" are handed to drawListPicture. Nothing is kept between calls.
 */
#include "weather/forecast_pictures.h"

#include "ui/list_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

struct FirePicture {
    const char* name;
    const char* caption;
    QRgb colour;
};

// The colours of the national fire danger rating, lowest first.
constexpr std::array<FirePicture, 5> kFire{{{"FDI_LOW", "LOW", 0xFF2E7D32},
                                            {"FDI_MODERATE", "MODERATE", 0xFF1565C0},
                                            {"FDI_HIGH", "HIGH", 0xFFF9A825},
                                            {"FDI_VERYHIGH", "VERY HIGH", 0xFFEF6C00},
                                            {"FDI_EXTREME", "EXTREME", 0xFFC62828}}};

struct SprayPicture {
    const char* name;
    const char* symbol;
    QRgb colour;
};

constexpr std::array<SprayPicture, 7> kSpray{{{"SPRAYSPRAY", "\u2714", 0xFF2E7D32},
                                              {"SPRAYCAUTION", "!", 0xFFF9A825},
                                              {"SPRAYWINDY", "\u2248", 0xFF546E7A},
                                              {"SPRAYRAINING", "\u2602", 0xFF1565C0},
                                              {"SPRAYTOOHOT", "\u2600", 0xFFEF6C00},
                                              {"SPRAYWAYTOOHOT", "\u2600\u2600", 0xFFC62828},
                                              {"SPRAYLOWHUMIDITY", "%\u2193", 0xFF8D6E63}}};

// Returns a pointer into the constant table itself, so it stays valid for the whole run; null
// means no entry has the name.
template <typename List> auto find(const List& list, const QString& name) -> decltype(&list[0])
{
    for (const auto& entry : list)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

void drawFire(QPainter& painter, const FirePicture& picture, const QRectF& target)
{
    const QRectF bar = target.adjusted(2, 4, -2, -4);
    QPainterPath path;
    path.addRoundedRect(bar, 6, 6);
    painter.fillPath(path, QColor::fromRgba(picture.colour));
    QFont font = painter.font();
    // Half the bar's height, but at least 10 pixels: a target 40 high leaves a bar of 32 and text
    // of 16.
    font.setPixelSize(qMax(10, int(bar.height() * 0.5)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(bar, Qt::AlignCenter, QString::fromLatin1(picture.caption));
}

void drawSpray(QPainter& painter, const SprayPicture& picture, const QRectF& target)
{
    // The shorter side decides, so the circle stays round and centred: a 60 by 40 target gets one
    // 38 across.
    const qreal side = qMin(target.width(), target.height()) - 2;
    const QRectF circle(target.center().x() - side / 2, target.center().y() - side / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(picture.colour));
    painter.drawEllipse(circle);
    QFont font = painter.font();
    font.setPixelSize(qMax(8, int(side * 0.5)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, QString::fromUtf8(picture.symbol));
}

} // namespace

bool hasForecastPicture(const QString& name)
{
    if (find(kFire, name) || find(kSpray, name))
        return true;
    return name.compare(u"YES"_s, Qt::CaseInsensitive) == 0 || name.compare(u"NO"_s, Qt::CaseInsensitive) == 0;
}

bool drawForecastPicture(QPainter& painter, const QString& name, const QRectF& target)
{
    // The drawing routines change font, pen and brush; the caller gets its own back whichever
    // branch runs.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // In the last branch both tables have missed, so only "YES" and "NO" pass hasForecastPicture
    // and reach drawListPicture.
    bool drawn = true;
    if (const FirePicture* fire = find(kFire, name))
        drawFire(painter, *fire, target);
    else if (const SprayPicture* spray = find(kSpray, name))
        drawSpray(painter, *spray, target);
    else
        drawn = hasForecastPicture(name) && drawListPicture(painter, name.toUpper(), target);
    painter.restore();
    return drawn;
}

} // namespace ovira
