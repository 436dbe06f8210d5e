#pragma once

#include "standin/sample_data.h"

#include <QByteArray>

namespace ovira::standin {

class StandIn;

// Fields of the first farm (from the first on, in this order) whose quick-view cards stray on purpose; every other
// field gets an ordinary card of 28 days with a marker, rings and both soil layers.
enum class QuickViewQuirk {
    None,
    Full,          // "authvar" "3", "fc_persent" "70", a bottom soil, photos (one with a colour that is no colour);
                   // its first probe's latest readings carry every oddity (see registerQuickViewScripts)
    WithoutMarker, // no "authvar", "fc_persent" "", no EC members
    MarkerSix,     // "authvar" "6"; "maksdiepte" equal to "skeddiepte": no bottom soil
    MarkerJunk,    // "authvar" "x", "fc_persent" "75"
    ArrayBody,     // the body "[]"; its first probe's latest readings are "{}"
    Heavy,         // 365 days of hourly records
};

QuickViewQuirk quickViewQuirkOf(const SampleData& data, const Field& field);
const Field* fieldWithQuickViewQuirk(const SampleData& data, QuickViewQuirk quirk);

// The card of a field as "getquickview2.php" answers it (lower-case keys, "D1".."D6", some decimal commas).
QByteArray quickViewFieldBody(const SampleData& data, const Field& field);

// "/actcode/apps/getquickview2.php" and "/actcode/apps/getquickviewlastreadings.php", both taking "username",
// "password", "groepnaam", "plaasnaam", "field" (the field, or the probe number for the latest readings),
// "tipequickview" and "id". Wrong credentials, a farm the user may not see or an unknown field or probe give
// "Denied". The latest readings are an object keyed by time stamp with mixed-case member names; the Full field's
// probe adds the sentinel values ("0.0", "99.0"), volts "3.49", "3.5" and "n/a", an age "(1970/01/01h)" and a
// member whose value is a string. Empty or garbage bodies, a stall (a card closed while it loads) and a delay
// for one field (two cards answered in reverse order) are faults: StandIn::setFault with whenField "field".
void registerQuickViewScripts(StandIn& service);

} // namespace ovira::standin
