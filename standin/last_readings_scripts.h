#pragma once

#include "standin/sample_data.h"

#include <QByteArray>
#include <QString>

namespace ovira::standin {

class StandIn;

// Numbers "getLastSent.php" answers on purpose in odd ways; every sample field's probe number gets an ordinary
// reply (field details, SMS, telemetry and telemetry-probe readings, hourly, ending this hour).
namespace lastsent {
inline const QString kRefused = QStringLiteral("REFUSED01");     // "sukses" "false"
inline const QString kUnknown = QStringLiteral("NOSUCH99");      // "sukses" "true" and no section
inline const QString kMixed = QStringLiteral("MIXED01");         // members ordered dfm, sms, landdata, telvane,
                                                                 // aquacheck; signals "29%" and "30%" in both
                                                                 // telemetry and Solquin rows; one reading of 2014;
                                                                 // IMEI kOddImei
inline const QString kBracketed = QStringLiteral("AC(12)345");   // its telemetry rows' probe is the number itself
inline const QString kSpan36 = QStringLiteral("SPAN36");         // telemetry readings spanning 36 hours
inline const QString kSpan40 = QStringLiteral("SPAN40");         // telemetry readings spanning 40 hours
inline const QString kNotAnArray = QStringLiteral("NOTARRAY01"); // "sms" is an object; telemetry rows follow
inline const QString kOddImei = QStringLiteral("8691&2+3 X");    // needs encoding in an address
inline const QString kNoReadings = QStringLiteral("EMPTY01");    // "sendreadings.php" finds nothing
} // namespace lastsent

// The "getLastSent.php" reply for a number, with at most `limit` readings a section (1 to 1000).
QByteArray lastSentBody(const SampleData& data, const QString& number, int limit);

// "/actcode/apps/getLastSent.php" ("username", "password", "SoekNommer", "lim", "v", "id"): at most "lim" readings a
// section (at most 1000; "lim" missing or not a number gives 20); keys of the reading objects in mixed case;
// "landdata" lines with a "Current client: ..." line. "/actcode/apps/getVoltsChanges.php" ("username", "password",
// "probeno", "output"): a text naming the probe. "/actcode/apps/sendreadings.php" ("us", "pw", "n", "s", "t",
// "id"): "FoundReadings" (mixed case), or for lastsent::kNoReadings a sentence for the user.
// "/actcode/apps/downloadprobe.php" ("us", "pw", "groepnaam", "plaasnaam", "land", "download", "n", "s", "t",
// "id"): the field's raw readings as CSV, with a non-ASCII byte in its header. "/actcode/apps/probechart.php",
// "/actcode/apps/checktelvanes.php" and "/irri.php": small pages that echo their query's values. Wrong
// credentials give "Denied". Refusals, stalls and a delay for one number are faults (StandIn::setFault, whenField
// "SoekNommer").
void registerLastReadingsScripts(StandIn& service);

} // namespace ovira::standin
