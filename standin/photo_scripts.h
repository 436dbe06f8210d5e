#pragma once

#include <QString>
#include <QtGlobal>

namespace ovira::standin {

class StandIn;

// The RGB colour of the picture "showimage.php" sends for a photo name: the same name always gives the same colour,
// so a test can tell which picture reached which control.
quint32 photoColourFor(const QString& name);
// The colour of the auger-report map.
inline constexpr quint32 kAugerMapColour = 0x5D4037;

// The picture and photo scripts of the field photos:
//   GET "/actcode/apps/showimage.php" ("username", "password", "image", "getwhat", "id"): a small JPEG for a name
//     ending in ".jpg" or ".jpeg"; with "getwhat" = "augermap" ("groepnaam", "plaasnaam", "land") the auger map; an
//     HTML error page for any other name, wrong credentials or a farm the user may not see.
//   POST multipart "/actcode/apps/uploadimage.php" (file part "file"; "user", "password", "db" = "groep - plaas",
//     "field", "viewer", "filename", "timetaken", "comment", "id"): the stored photo's file name, one line.
//   POST "/actcode/apps/setphotocomment.php" ("us", "pw", "groepnaam", "plaasnaam", "land", "fn", "nc", "id"),
//     "/actcode/apps/deletephoto.php" (... "fn", "id") and "/actcode/apps/setcoordinates.php" (... "latitude",
//     "longitude", "id"): "sukses"; "Denied" without the right to edit data or for a farm the user may not see;
//     coordinates that are not numbers give "Problem".
//   GET "/actcode/apps/getmapfarm.php" ("username", "password", "groepnaam", "plaasnaam", "dte", "map", "id"): a
//     page naming the farm and the day.
// A slow picture for one name is a Stall fault with whenField "image" (StandIn::setFault).
void registerPhotoScripts(StandIn& service);

} // namespace ovira::standin
