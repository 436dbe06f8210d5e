#pragma once

#include "core/net/form.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace ovira {

// One farm with open assistant issues, its count as the service wrote it.
struct AssistantFarm {
    QString groep;
    QString plaas;
    QString count;
};

// The "index" reply: unavailable when it is "null", nothing or no JSON object (a failed load); otherwise the farms
// with issues (none when the object has no list).
struct AssistantIndex {
    bool unavailable = false;
    std::vector<AssistantFarm> farms;
};

AssistantIndex readAssistantIndex(const QByteArray& reply);

// The assistant script's form; land and idToChange stay empty for "index".
FormFields assistantForm(const QString& user, const QString& password, const QString& groep, const QString& plaas,
                         int id, const QString& land, const QString& idToChange, const QString& action);

// A dismissal is done on "sukses" in any letter case.
bool isDismissed(const QByteArray& reply);

} // namespace ovira
