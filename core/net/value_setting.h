#pragma once

#include "core/net/form.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ovira {

// The level a setting is kept at on the service; each has its own script, form and success test.
enum class SetterLevel { Field, Probe, Depth, CropStage, Client };

// The row a setting belongs to, taken when the edit is made (never from whatever is current when it is sent).
struct SetterTarget {
    QString groep;
    QString plaas;
    QString land;
    QString probe;
    QString diepte;
    QString dnp;
};

QString setterScript(SetterLevel level);

// A combo box's choice as the level stores it: at field and depth level "Yes" and "No" are kept as 1 and 0.
QString setterChoiceValue(SetterLevel level, const QString& choice);

// A depth's number as the service names it: "2.5", "3".
QString setterDepthText(double depth);

// The form of one setting in the order its script reads it; id is the request's cache-breaking number.
FormFields setterForm(SetterLevel level, const QString& user, const QString& password, const SetterTarget& target,
                      const QString& key, const QString& value, int id);

// The field-level script may add to its "sukses"; the other levels answer exactly "sukses".
bool setterAccepted(SetterLevel level, const QByteArray& reply);

// After a soil change the field-level script may answer the new water-holding capacity of both soils,
// "sukses,whc,<top>,<bottom>,<top check>,<bottom check>".
struct WhcReply {
    QString top;
    QString bottom;
    QString topCheck;
    QString bottomCheck;
};
std::optional<WhcReply> readWhcReply(const QByteArray& reply);

// How a check number colours its capacity: over 100 red, exactly 100 green, else black (ARGB).
quint32 whcCheckColour(const QString& check);
quint32 whcCheckColour(double check);

} // namespace ovira
