#include "fieldsetup/setup_pages.h"

#include "core/json/json.h"
#include "core/util/reply_text.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ovira {

using namespace Qt::StringLiterals;

const QList<SetupPageRequest>& setupPages()
{
    using enum SetupPageId;
    const QString land = u"getlandopstelling.php"_s;
    static const QList<SetupPageRequest> pages = {
        {General, SetupMenuGroup::FieldSetup, u"General"_s, u"general"_s, land, {}},
        {ProbesSummary, SetupMenuGroup::FieldSetup, u"Probes - Summary"_s, u"probes"_s, land, {}},
        {ProbesDetail, SetupMenuGroup::FieldSetup, u"Probes - Detail"_s, u"probesdet"_s, land, {}},
        {SensorsRainFlow, SetupMenuGroup::FieldSetup, u"Sensors - Rain/Flow"_s, u"sensors"_s, land, {}},
        {SensorsOther, SetupMenuGroup::FieldSetup, u"Sensors - Other"_s, u"sensorsother"_s, land, {}},
        {Roots, SetupMenuGroup::FieldSetup, u"Roots"_s, u"roots"_s, land, {}},
        {Cropfactors, SetupMenuGroup::FieldSetup, u"Cropfactors"_s, u"cf"_s, land, {}},
        {CropDetails, SetupMenuGroup::FieldSetup, u"Crop Details"_s, u"cropdetails"_s, land, {}},
        {SoilDetails, SetupMenuGroup::FieldSetup, u"Soil Details"_s, u"soildetails"_s, land, {}},
        {Weatherstation, SetupMenuGroup::FieldSetup, u"Weatherstation"_s, u"ws"_s, land, {}},
        {IrrigationSystem, SetupMenuGroup::FieldSetup, u"Irrigation System"_s, u"irrisys"_s, land, {}},
        {IrrigationAdvanced, SetupMenuGroup::FieldSetup, u"Irrigation Advanced"_s, u"irriday"_s, land, {}},
        {SmsWarnings, SetupMenuGroup::FieldSetup, u"SMS Warnings"_s, u"smswarning"_s, u"smswarnings.php"_s,
         {{u"list"_s, u"1"_s}}, true},
        {PushNotifications, SetupMenuGroup::FieldSetup, u"Push Notifications"_s, u"pushwarning"_s,
         u"pushwarnings.php"_s, {{u"list"_s, u"2"_s}}},
        {SplitValves, SetupMenuGroup::FieldSetup, u"Split Valves"_s, u"fieldssplit"_s, u"splitlande.php"_s,
         {{u"action"_s, u"list2"_s}}},
        {NewField, SetupMenuGroup::FieldSetup, u"Create new field"_s, u"newfield"_s, land, {}},
        {Billing, SetupMenuGroup::ClientDetails, u"Billing"_s, u"billing"_s, land, {}},
        {ClientDetails, SetupMenuGroup::ClientDetails, u"Client Details"_s, u"clientdetails"_s, land, {}},
        {ClientOptions, SetupMenuGroup::ClientDetails, u"Client Options"_s, u"clientoptions"_s, land, {}},
        {Users, SetupMenuGroup::ClientDetails, u"Users"_s, u"users"_s, u"newuser.php"_s, {{u"list"_s, u"1"_s}},
         true},
        {SendRecommendations, SetupMenuGroup::ClientDetails, u"Send Recommendations"_s, u"smssending"_s,
         u"smsconfigure.php"_s, {{u"list"_s, u"1"_s}}, true},
        {Forecasts, SetupMenuGroup::Advanced, u"Forecasts"_s, u"mlforecasts"_s, u"getForecastCreate.php"_s,
         {{u"action"_s, u"listmystations"_s}}},
    };
    return pages;
}

const SetupPageRequest& setupPage(SetupPageId id)
{
    static const SetupPageRequest stages{SetupPageId::CropStages, SetupMenuGroup::FieldSetup, u"Cropfactors"_s,
                                         u"cfdet"_s, u"getlandopstelling.php"_s, {}};
    static const SetupPageRequest calculator{SetupPageId::RateCalculator, SetupMenuGroup::FieldSetup,
                                             u"Calculators"_s, u"calculator"_s, u"getlandopstelling.php"_s, {}};
    if (id == SetupPageId::CropStages)
        return stages;
    if (id == SetupPageId::RateCalculator)
        return calculator;
    for (const SetupPageRequest& page : setupPages())
        if (page.id == id)
            return page;
    return setupPages().first();
}

FormFields setupPageForm(const SetupPageRequest& page, const QString& user, const QString& password,
                         const QString& groep, const QString& plaas, const std::optional<QString>& graphsField,
                         const QString& stagesField, int id)
{
    FormFields form{{u"username"_s, user}, {u"password"_s, password}, {u"groepnaam"_s, groep},
                    {u"plaasnaam"_s, plaas}};
    if (page.id == SetupPageId::CropStages || (page.id == SetupPageId::RateCalculator && !stagesField.isEmpty()))
        form.add(u"f"_s, stagesField);
    else if (graphsField && page.id != SetupPageId::RateCalculator)
        form.add(u"f"_s, *graphsField);
    form.add(u"g"_s, page.key);
    form.add(u"id"_s, QString::number(id));
    for (const FormField& extra : page.extras.items())
        form.add(extra.first, extra.second);
    return form;
}

namespace {

SetupPageContent failurePage(const QString& text)
{
    SetupPageContent content;
    content.columns = {SetupColumn{}};
    content.columns.first().width = 600;
    SetupRow row;
    row.kind = SetupRowKind::Failure;
    row.text = text;
    content.rows = {row};
    return content;
}

SetupColumn labelColumn(const QString& key)
{
    SetupColumn column;
    column.key = key;
    column.caption = key;
    return column;
}

// Raw columns are as wide as their longest text, within reason; `longest` gives each column's longest value when it
// is known already.
void fitWidths(SetupPageContent& content, const std::vector<qsizetype>& longest = {})
{
    for (qsizetype c = 0; c < content.columns.size(); ++c) {
        SetupColumn& column = content.columns[c];
        qsizetype widest = column.caption.size() + 2;
        if (size_t(c) < longest.size()) {
            widest = std::max(widest, longest[size_t(c)]);
        } else {
            SetupValueReader value(column.key);
            for (const SetupRow& row : content.rows)
                if (const QString* text = value.in(row.values))
                    widest = std::max(widest, text->size());
        }
        column.width = std::clamp(int(widest) * 8 + 14, 50, 280);
    }
}

// Rows are known on the service by their field, probe, depth or crop-stage line.
void keyRows(QList<SetupRow>& rows)
{
    SetupValueReader land(u"land"_s), probe(u"probe"_s), diepte(u"diepte"_s), dnp(u"dnp"_s);
    const auto text = [](const QString* value) { return value ? *value : QString(); };
    for (SetupRow& row : rows) {
        row.identity.land = text(land.in(row.values));
        row.identity.probe = text(probe.in(row.values));
        row.identity.diepte = text(diepte.in(row.values));
        row.identity.dnp = text(dnp.in(row.values));
    }
}

// The first array of objects in the reply ("lande" on the field pages), or the object itself (the client pages).
JsonValue rowsOf(const JsonValue& root)
{
    const JsonValue lande = root.member("lande");
    if (lande.isArray())
        return lande;
    for (const JsonValue member : root)
        if (member.isArray() && member.size() > 0 && member.at(0).isObject())
            return member;
    return {};
}

// The rows of a page of the reply's own columns, made member by member in document order. Each member name is
// lower-cased once for the whole reply and given its place; the rows share the places, and a column's place is its
// index. A row keeps the first of members whose names differ only in case.
class RawRows {
public:
    explicit RawRows(SetupPageContent& content) : m_content(content) {}

    void reserve(qsizetype rows) { m_content.rows.reserve(rows); }
    void beginRow()
    {
        m_row = &m_content.rows.emplace_back();
        m_row->values = SetupValues(m_keys);
        m_at = 0;
    }
    // The place a member's value goes to in the row begun last; null where the row has a value there already.
    QString* member(std::string_view name)
    {
        // The objects of a reply give their members in one order: the name the last object had at a member's place
        // in it is compared first, and the names are looked up only for a member new at its place.
        int place;
        if (m_at < m_lastNames.size() && m_lastNames[m_at].first == name) {
            place = m_lastNames[m_at].second;
        } else {
            place = placeOf(name);
            if (m_at >= m_lastNames.size())
                m_lastNames.resize(m_at + 1);
            m_lastNames[m_at] = {name, place};
        }
        ++m_at;
        if (std::as_const(m_row->values).at(place))
            return nullptr;
        m_place = place;
        return &m_row->values.atPlace(place);
    }
    // Sets the value of the member given last to member(), as received (an object or array as no text).
    void setValue(QString* value, std::string_view text)
    {
        if (!value)
            return;
        // Rows one after another often repeat a value: it is shared with the row before rather than made again.
        if (size_t(m_place) >= m_last.size()) {
            m_last.resize(size_t(m_place) + 1);
            m_longest.resize(size_t(m_place) + 1, 0);
        }
        auto& [lastText, last] = m_last[size_t(m_place)];
        if (lastText.data() && text.data() && lastText == text) {
            *value = last;
            return;
        }
        *value = QString::fromUtf8(text.data(), qsizetype(text.size()));
        m_last[size_t(m_place)] = {text, *value};
        m_longest[size_t(m_place)] = std::max(m_longest[size_t(m_place)], value->size());
    }
    // A row from an object of the tree.
    void add(const JsonValue& object)
    {
        beginRow();
        for (const JsonValue member : object)
            setValue(this->member(member.rawName()), member.raw());
    }
    // Each column's longest value.
    std::vector<qsizetype> longest()
    {
        m_longest.resize(size_t(m_content.columns.size()), 0);
        return std::move(m_longest);
    }

private:
    int placeOf(std::string_view name)
    {
        auto it = m_places.find(name);
        if (it == m_places.end()) {
            const QString key = QString::fromUtf8(name.data(), qsizetype(name.size())).toLower();
            const int known = m_keys->size();
            it = m_places.emplace(name, m_keys->add(key)).first;
            // Names that differ only in case make one column, where the first of them stands.
            if (m_keys->size() > known)
                m_content.columns << labelColumn(key);
        }
        return it->second;
    }

    SetupPageContent& m_content;
    const std::shared_ptr<SetupKeys> m_keys = std::make_shared<SetupKeys>();
    // The names point into the reply's parsed text, which outlives the reading.
    std::unordered_map<std::string_view, int> m_places;
    std::vector<std::pair<std::string_view, int>> m_lastNames;
    std::vector<qsizetype> m_longest;
    // By place: the last value made and the text it was made from, in the reply's parsed text.
    std::vector<std::pair<std::string_view, QString>> m_last;
    SetupRow* m_row = nullptr;
    size_t m_at = 0;
    int m_place = 0;
};

// Reads the usual "lande" array's objects into rows as the reply is parsed, by the rules of the walk over the tree
// (its first "lande" in any case; items that are no object passed over; a member's object or array read as empty
// text), rather than building the tree and walking it afterwards. A "lande" that is no array stops the parse.
class LandeReader final : public JsonRootMembers {
public:
    explicit LandeReader(RawRows& rows) : m_rows(rows) {}

    bool taken() const { return m_taken; }

    Use use(std::string_view name) override
    {
        if (m_taken || !equalsIgnoringAsciiCase(name, "lande"))
            return Use::Leave;
        m_taken = true;
        // Each row is an object; a guess that runs over costs only room. memchr leaps over the texts between.
        const std::string_view rest = following();
        qsizetype braces = 0;
        for (const char* at = rest.data(), *end = at + rest.size();
             (at = static_cast<const char*>(std::memchr(at, '{', size_t(end - at)))) != nullptr; ++at)
            ++braces;
        m_rows.reserve(braces);
        return Use::Take;
    }
    bool key(std::string_view name, int depth) override
    {
        if (depth == 2 && m_inRow)
            m_value = m_rows.member(name);
        return true;
    }
    bool scalar(JsonType, std::string_view text, int depth) override
    {
        if (depth == 0)
            return false; // "lande" that is no array: read from the tree
        if (depth == 2 && m_inRow)
            setValue(text);
        return true;
    }
    bool open(JsonType type, int depth) override
    {
        if (depth == 0)
            return type == JsonType::Array;
        if (depth == 1) {
            m_inRow = type == JsonType::Object;
            if (m_inRow)
                m_rows.beginRow();
        } else if (depth == 2 && m_inRow) {
            setValue({});
        }
        return true;
    }
    bool close(int depth) override
    {
        if (depth == 1)
            m_inRow = false;
        return true;
    }

private:
    void setValue(std::string_view text)
    {
        m_rows.setValue(m_value, text);
        m_value = nullptr;
    }

    RawRows& m_rows;
    QString* m_value = nullptr;
    bool m_inRow = false;
    bool m_taken = false;
};

// The rows of the reply read as it is parsed, and each column's longest value; nothing, and `content` left empty,
// where the parse does not take the reply and the tree is to be walked.
std::optional<std::vector<qsizetype>> readLandeRows(const QByteArray& reply, SetupPageContent& content)
{
    RawRows rows(content);
    LandeReader reader(rows);
    const JsonDocument document = JsonDocument::parseWith(reply, reader);
    if (document.isValid() && document.root().isObject() && reader.taken())
        return rows.longest();
    content = {};
    return std::nullopt;
}

} // namespace

SetupPageContent rawSetupRows(const SetupPageRequest& page, const QByteArray& reply)
{
    SetupPageContent content;
    if (page.textLines) {
        int widest = 0;
        QList<QStringList> lines;
        for (const QString& line : replyText(reply).split(u'\n', Qt::SkipEmptyParts)) {
            lines << line.split(u',');
            widest = std::max(widest, int(lines.last().size()));
        }
        for (int c = 0; c < widest; ++c)
            content.columns << labelColumn(QString::number(c + 1));
        const auto keys = std::make_shared<SetupKeys>();
        for (const SetupColumn& column : content.columns)
            keys->add(column.key);
        for (const QStringList& line : lines) {
            SetupRow row;
            row.values = SetupValues(keys);
            for (int c = 0; c < line.size(); ++c)
                row.values.atPlace(c) = line[c].trimmed();
            content.rows << row;
        }
        fitWidths(content);
        return content;
    }
    std::optional<std::vector<qsizetype>> longest = readLandeRows(reply, content);
    if (!longest) {
        const JsonDocument document = JsonDocument::parse(reply);
        if (!document.isValid() || !document.root().isObject())
            return failurePage(u"Problem with data. Does this database have any fields set up yet?"_s);
        const JsonValue root = document.root();
        RawRows rows(content);
        const JsonValue objects = rowsOf(root);
        if (objects.isValid()) {
            for (const JsonValue item : objects)
                if (item.isObject())
                    rows.add(item);
        } else if (const JsonValue client = root.member("client"); client.isObject()) {
            rows.add(client);
        }
        longest = rows.longest();
    }
    keyRows(content.rows);
    if (content.rows.isEmpty()) {
        SetupPageContent empty = failurePage(u"Nothing to show on this page yet."_s);
        empty.rows.first().kind = SetupRowKind::Help;
        return empty;
    }
    fitWidths(content, *longest);
    return content;
}

QStringList setupReplyFields(const QByteArray& reply)
{
    QStringList fields;
    const JsonDocument document = JsonDocument::parse(reply);
    for (const JsonValue item : document.root().member("lande"))
        if (const QString land = item.member("land").text(); !land.isEmpty())
            fields << land;
    return fields;
}

} // namespace ovira
