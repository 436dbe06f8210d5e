/*
 * Lets a signed-in user filter the fields of all their farms by a few options, and answers with
 * the filter choices, the number of matching fields or their recommendations. The option list
 * drives both the choices offered and the matching, and optionValue reads a field's value for
 * both, so a value that was offered always finds its fields again.
 */
#include "standin/interactive_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/recommendation_scripts.h"
#include "standin/standin.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// Any key other than "farm" and "crop" falls through to the field group, so a new option needs its
// own branch here.
QString optionValue(const Field& field, const QString& key)
{
    if (key == u"farm"_s)
        return field.plaasnaam;
    if (key == u"crop"_s)
        return field.cropType;
    return field.landgroep;
}

QList<const Farm*> farmsOfUser(const SampleData& data, const User& user)
{
    return data.farmsOf(user.ownFarms + user.otherFarms);
}

QByteArray filtersReply(const SampleData& data, const User& user)
{
    JsonWriter json;
    json.beginObject();
    json.key("options");
    json.beginObject();
    for (const InteractiveOption& option : interactiveOptions())
        json.member(option.key.toStdString(), option.caption);
    json.endObject();
    for (const InteractiveOption& option : interactiveOptions()) {
        QStringList values;
        for (const Farm* farm : farmsOfUser(data, user))
            for (const Field& field : farm->fields)
                values.append(optionValue(field, option.key));
        // Fields on Maize, Apples and Maize give "0": "Apples" and "1": "Maize". The numbers are
        // only places in the sorted list and shift when a value is added.
        values.removeDuplicates();
        values.sort();
        json.key(option.key);
        json.beginObject();
        for (int i = 0; i < values.size(); ++i)
            json.member(std::to_string(i), values.at(i));
        json.endObject();
    }
    json.endObject();
    return json.take();
}

// Nests the replies by group and then farm, in the order of the sample data. Without matches,
// "recommendations" is an empty object.
QByteArray recommendationsOf(const SampleData& data, const QList<const Field*>& fields)
{
    JsonWriter json;
    json.beginObject();
    json.key("recommendations");
    json.beginObject();
    QString openGroep;
    for (const QString& groep : data.groepname) {
        bool groepOpen = false;
        for (const Farm& farm : data.farms) {
            if (farm.groepnaam != groep)
                continue;
            // The farm is copied so that its field list can be cut down to the matches without
            // touching the sample data.
            Farm cut = farm;
            cut.fields.clear();
            for (const Field* field : fields)
                if (field->groepnaam == farm.groepnaam && field->plaasnaam == farm.plaasnaam)
                    cut.fields.append(*field);
            if (cut.fields.isEmpty())
                continue;
            // The group is opened only at its first farm with a match, so groups without one leave
            // no empty object; groepOpen also keeps the closing call below in balance.
            if (!groepOpen) {
                json.key(groep);
                json.beginObject();
                groepOpen = true;
            }
            json.key(farm.plaasnaam);
            json.raw(recommendationsReply(cut).toStdString());
        }
        if (groepOpen)
            json.endObject();
    }
    json.endObject();
    json.endObject();
    return json.take();
}

} // namespace

const QList<InteractiveOption>& interactiveOptions()
{
    static const QList<InteractiveOption> options{
        {u"farm"_s, u"Farm"_s}, {u"crop"_s, u"Crop type"_s}, {u"fieldgroup"_s, u"Field group"_s}};
    return options;
}

// Values within one option are alternatives, while the options must all hold: crop "Maize;Wheat"
// with farm "North" keeps North's fields of either crop. An option left empty does not filter, so
// with nothing ticked every field of the user's farms matches.
QList<const Field*> interactiveMatches(const SampleData& data, const User& user, const JournalEntry& request)
{
    QList<QPair<QString, QSet<QString>>> ticked;
    for (const InteractiveOption& option : interactiveOptions()) {
        const QStringList values = request.value(option.key).split(u';', Qt::SkipEmptyParts);
        if (!values.isEmpty())
            ticked.append({option.key, QSet<QString>(values.begin(), values.end())});
    }
    QList<const Field*> matches;
    for (const Farm* farm : farmsOfUser(data, user))
        for (const Field& field : farm->fields) {
            bool keep = true;
            for (const auto& [key, values] : ticked)
                keep = keep && values.contains(optionValue(field, key));
            if (keep)
                matches.append(&field);
        }
    return matches;
}

void registerInteractiveScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    service.answer(u"/actcode/apps/interactiveRecommendations.php"_s, [data](const JournalEntry& request) {
        const User* user = signedInUser(*data, request);
        if (!user)
            return deniedReply();
        if (request.value(u"listfilters"_s) == u"1"_s)
            return jsonReply(filtersReply(*data, *user));
        // "getrecommendations" counts only together with "findfields"; without the latter the body
        // is empty. "listfilters" wins over both.
        if (request.value(u"findfields"_s) != u"1"_s)
            return Reply{200, QByteArray()};
        const QList<const Field*> matches = interactiveMatches(*data, *user, request);
        if (request.value(u"getrecommendations"_s) == u"1"_s)
            return jsonReply(recommendationsOf(*data, matches));
        return Reply{200, QByteArray::number(matches.size())};
    });
}

} // namespace ovira::standin
