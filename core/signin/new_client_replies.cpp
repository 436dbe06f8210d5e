/*
 * Turns the service's JSON replies for a new client or field into plain lists of texts. Both
 * readers parse the whole reply first and give up unless its root is an object, then pick members
 * by exact name and pass each value through one filter that keeps only strings and numbers. The
 * results are copies in reply order, with duplicates kept.
 */
#include "core/signin/new_client_replies.h"

#include "core/json/json.h"

namespace ovira {

namespace {

void appendTexts(const JsonValue& value, QStringList& out)
{
    // Objects, arrays, true, false and null add nothing, so a list can be shorter than its array.
    if (value.isString() || value.isNumber())
        out.append(value.text());
}

// An array of rows, each an array of texts; a row that is a text on its own counts as one.
QStringList rowTexts(const JsonValue& member)
{
    QStringList texts;
    if (!member.isArray())
        return texts;
    for (const JsonValue row : member) {
        if (row.isArray()) {
            for (const JsonValue text : row)
                appendTexts(text, texts);
        } else {
            // For example, [["a", 1], "b"] gives "a", "1", "b": the row boundaries are lost.
            appendTexts(row, texts);
        }
    }
    return texts;
}

} // namespace

QStringList readRegionList(const QByteArray& reply)
{
    QStringList regions;
    const JsonDocument doc = JsonDocument::parse(reply);
    if (!doc.isValid() || !doc.root().isObject())
        return regions;
    const JsonValue list = doc.root().exactMember("region");
    if (!list.isArray())
        return regions;
    for (const JsonValue region : list)
        appendTexts(region, regions);
    return regions;
}

std::optional<NewFieldChoices> readNewFieldChoices(const QByteArray& reply)
{
    const JsonDocument doc = JsonDocument::parse(reply);
    if (!doc.isValid() || !doc.root().isObject())
        return std::nullopt;
    const JsonValue root = doc.root();
    return NewFieldChoices{rowTexts(root.exactMember("gebied")), rowTexts(root.exactMember("cf")),
                           rowTexts(root.exactMember("irrisys"))};
}

} // namespace ovira
