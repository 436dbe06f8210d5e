#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;
class QRectF;

namespace ovira {

// The program's own pictures of the recommendation lists and the farm list, drawn rather than shipped,
// and found by name without regard to case: "photoicon", "photoicongreen", "splitfields", "warning",
// "batterylow", "batteryearly", "iconcapture" with its states "iconcapturing", "capturegreen" and "captureorange",
// the record kinds "dropicon", "reenicon" and "noteicon", "editicon", "undoicon", "iconquickview" with its five
// colours, "fieldsetup", the probe administration's "fixicon", "replaceicon", "addprobe" and "deleteprobe", "flagred",
// "harvest", the new-setting mark "newicon", "charticon", "doneicon", the gauge rings "quickviewprogress",
// "quickviewprogress0" ... "100", "windsock", the sensor kinds ("sensorsRain", "sensorsFlow"), the forecast logos
// ("ovira", "yrlogo"), the accounting service's "xerologo", the probe monitor's status pictures "YES", "BWS" and "NO"
// and its export pictures "exportcsv" and "probemap", the business documents' "downloadquote" and "viewdata", the
// charts' copy picture "copychart", the stock transfer's "couriericon", "sendingstock", "stocksent" and "notdelivered",
// and the weather symbols "yr" + symbol code ("yr01d", "yr09", "yrrain_day", ...).

// True when a picture of that name exists.
bool hasListPicture(const QString& name);

// Draws the picture fitted (aspect kept, centred) into target; false, and nothing drawn, when the
// name is blank or names no picture.
bool drawListPicture(QPainter& painter, const QString& name, const QRectF& target);

// The picture as a pixmap of that logical size, cached; a null pixmap for an unknown or blank name.
QPixmap LoadResourceImage(const QString& name, const QSize& size, qreal devicePixelRatio = 1.0);

// A transparent pixmap of that logical size, drawn by draw in logical coordinates with antialiasing on: a picture
// made once and then painted many times.
QPixmap paintedPixmap(const QSize& size, qreal devicePixelRatio, const std::function<void(QPainter&)>& draw);

// The turning busy indicator, drawn as twelve spokes whose brightest one moves on a step each frame; a caller
// shows frame 0, 1, ... kBusyFrames - 1 in turn while the work runs.
inline constexpr int kBusyFrames = 12;
QPixmap busyIndicatorFrame(int frame, const QSize& size, qreal devicePixelRatio = 1.0);

// The logo of a forecast source: the product's own for an empty source, the Norwegian weather
// service's for its domain, else the source itself names the picture.
QString forecastLogoName(const QString& bron);

// The quick-view picture of a field's colour marker: 1 orange, 2 blue, 3 green, 4 red, 5 pink, otherwise none.
QString markerPicture(int marker);

} // namespace ovira
