#pragma once

#include <QString>

class QPainter;
class QRectF;

namespace ovira {

// The forecast pictures, found by name without regard to case: the fire danger levels "FDI_LOW",
// "FDI_MODERATE", "FDI_HIGH", "FDI_VERYHIGH", "FDI_EXTREME", the spray conditions "SPRAYSPRAY", "SPRAYCAUTION",
// "SPRAYWINDY", "SPRAYRAINING", "SPRAYTOOHOT", "SPRAYWAYTOOHOT", "SPRAYLOWHUMIDITY", and the list pictures
// "YES" and "NO".
bool hasForecastPicture(const QString& name);
// Draws the picture into target; false, and nothing drawn, for a name the program does not carry.
bool drawForecastPicture(QPainter& painter, const QString& name, const QRectF& target);

} // namespace ovira
