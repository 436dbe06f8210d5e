#pragma once

#include "standin/sample_data.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace ovira::standin {

class StandIn;
struct JournalEntry;

// The filter options of the Interactive search, in the order "listfilters" lists them: option key and caption.
// "farm" holds farm names, "crop" crop types, "fieldgroup" field-group names, each sorted.
struct InteractiveOption {
    QString key;
    QString caption;
};
const QList<InteractiveOption>& interactiveOptions();

// The fields of the user's farms that match the options a request sends: an option with ticked values
// (";a;b") keeps the fields whose value is among them; an option sent empty or not at all keeps every field.
QList<const Field*> interactiveMatches(const SampleData& data, const User& user, const JournalEntry& request);

// "/actcode/apps/interactiveRecommendations.php" for the sample users ("Denied" for wrong credentials):
// "listfilters" = "1" gives the options and their values from the user's farms; "findfields" = "1" the number
// of matching fields, and with "getrecommendations" = "1" their recommendations by client database and farm
// (each farm as "getaanbevelings.php" answers it, cut to the matching fields). Delays to reorder counts, garbage
// and failures come from StandIn::setFault (a Stall with whenField on an option key slows one filter set).
void registerInteractiveScripts(StandIn& service);

} // namespace ovira::standin
