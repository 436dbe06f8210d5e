/*
 * Reads the assistant script's two kinds of reply and builds the form posted to it; nothing is
 * kept between calls.
 */
#include "core/dashboards/assistant_reply.h"

#include "core/json/json.h"

namespace ovira {

using namespace Qt::StringLiterals;

AssistantIndex readAssistantIndex(const QByteArray& reply)
{
    AssistantIndex index;
    const QByteArray text = reply.trimmed();
    // The word is matched in any letter case before parsing, so "NULL", which is not valid JSON,
    // takes this path too.
    if (text.isEmpty() || text.compare("null", Qt::CaseInsensitive) == 0) {
        index.unavailable = true;
        return index;
    }
    const JsonDocument doc = JsonDocument::parse(reply);
    // An error page or a reply cut short is a failed load, not an assistant with nothing to say.
    if (!doc.isValid() || !doc.root().isObject()) {
        index.unavailable = true;
        return index;
    }
    const JsonValue list = doc.root().member("assistwarnings");
    if (!list.isArray())
        return index;
    for (const JsonValue item : list) {
        // An item that is no object is passed over and the farms after it are still read.
        if (!item.isObject())
            continue;
        // The values fill AssistantFarm by position; all three are QString, so a changed order
        // here or in the struct would still compile and swap them silently.
        index.farms.push_back(
            {item.member("groepnaam").text(), item.member("plaasnaam").text(), item.member("warningCount").text()});
    }
    return index;
}

FormFields assistantForm(const QString& user, const QString& password, const QString& groep, const QString& plaas,
                         int id, const QString& land, const QString& idToChange, const QString& action)
{
    return FormFields{{u"username"_s, user},  {u"password"_s, password}, {u"groepnaam"_s, groep},
                      {u"plaasnaam"_s, plaas}, {u"id"_s, QString::number(id)}, {u"land"_s, land},
                      {u"idToChange"_s, idToChange}, {u"action"_s, action}};
}

bool isDismissed(const QByteArray& reply)
{
    // The whole trimmed reply has to match: "Sukses\n" counts, "sukses 1" does not.
    return reply.trimmed().compare("sukses", Qt::CaseInsensitive) == 0;
}

} // namespace ovira
