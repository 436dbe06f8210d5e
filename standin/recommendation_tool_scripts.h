#pragma once

#include "standin/sample_data.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

namespace ovira::standin {

class StandIn;
struct JournalEntry;
struct Reply;

// The days whose recommendations the service kept for every farm, newest first ("yyyy/MM/dd").
QStringList savedRecommendationDates(const QDate& today);
// "listsavedrecommendations.php" without "db": the dates, one a line, with a blank line among them.
QByteArray savedDatesReply(const QDate& today);
// With "db" = one of the dates: one line of 12 fields per field of the farm, in groups parted by blank lines.
// The oldest date's reply breaks off after its third row with a line of three fields. Another date: empty.
QByteArray savedDayReply(const Farm& farm, const QString& date, const QDate& today);
inline constexpr int kRowsBeforeBrokenLine = 3;

// The bytes "pdfAanbeveling.php" answers when no "mail" is given.
QByteArray recommendationsPdfBytes(const Farm& farm);

// The field whose hourly rain details come with 25 pieces instead of 26.
const Field* fieldWithShortRainDetail(const SampleData& data);

// "getrain2.php" with "dagreen": the detail of one rain or flow cell of "land" (a field or a block).
// "reen5" (the season's rainy days) and "reen6" (30 days): {"unit", "heading", "reen": {"yyyy/MM/dd": "x.x"}}.
// "reen1" to "reen4" (four days ago to yesterday): "unit,heading,h0,...,h23". "wattersensor" "2" is the flow
// meter (m3), any other the rain gauge (mm).
Reply rainDetailReply(const SampleData& data, const Farm& farm, const JournalEntry& request);

// "/actcode/apps/listsavedrecommendations.php" and "/actcode/apps/pdfAanbeveling.php" ("mail" not empty answers
// "sukses"); wrong credentials or a farm the user may not see give "Denied". Faults (empty, 500, refuse, stall)
// come from StandIn::setFault.
void registerRecommendationToolScripts(StandIn& service);

} // namespace ovira::standin
