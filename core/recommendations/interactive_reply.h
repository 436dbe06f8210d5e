#pragma once

#include "core/json/json.h"
#include "core/recommendations/recommendations_reply.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ovira {

class MemoryDatabase;

// The recommendations of an Interactive search: fields of many farms, each farm as its own reply.
struct InteractiveReply {
    struct Farm {
        QString groepnaam;
        QString plaasnaam;
        RecommendationsReply rows; // texts point into the InteractiveReply's document
    };
    bool readable = false; // a JSON object with "recommendations"
    std::vector<Farm> farms;
    // The day labels of the last farm that carried them.
    std::optional<QStringList> dayLabels;
    JsonDocument document;

    int fieldCount() const;
};

// Reads {"recommendations": {client database: {farm: {fields...}}}} in document order. The member names give each
// row its client database and farm. A farm whose field cannot be read keeps the fields read before it; an
// unreadable reply has no farms. Comments and the THI and VPD columns are left out, issues carry no candismiss, and
// the probe numbers are not reported, so loading a search never changes the field shown on the graphs.
InteractiveReply parseInteractiveReply(const QByteArray& body);

// Empties tblAanbevelings, tblWeervoorspelling, tblAanbSplit and tblAssistant and writes the reply's farms in one
// transaction; false (and the tables as they were) when the writing fails.
bool LoadInteractiveReply(MemoryDatabase& db, const InteractiveReply& reply);

} // namespace ovira
