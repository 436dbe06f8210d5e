#include "fieldsetup/soil_crop_pages.h"

#include "core/convert/numbers.h"
#include "core/json/json.h"
#include "core/net/value_setting.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_page_parts.h"
#include "fieldsetup/setup_setters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kNoFields = u"Problem with data. Does this database have any fields set up yet?"_s;

SetupColumn soilCropColumn(const QString& key, SetupCellKind kind, int width, const QString& caption,
                           const QString& hint = {})
{
    return setupColumn(key, kind, width, caption, hint);
}

SetupColumn fieldNameColumn(const QString& caption)
{
    return soilCropColumn(u"land"_s, SetupCellKind::Label, 138, caption);
}

void addFailure(SetupPageContent& content, const QString& text)
{
    setupAddFailure(content, text);
}

// Field rows under a page's declared columns: the declared columns' members as text (missing ones empty), keyed by
// the field name. The members are found in one walk over each field, and the rows share one set of keys. `marks`:
// the cell colours a page gives each row, the marker's included, so that a row's colours are held at once.
class FieldRows {
public:
    explicit FieldRows(const QList<SetupColumn>& columns, int marks = 1)
        : m_keys(std::make_shared<SetupKeys>()), m_marks(size_t(marks))
    {
        for (const SetupColumn& c : columns) {
            const int known = m_keys->size();
            if (const int place = m_keys->add(c.key); place == known) {
                m_names.push_back(c.key.toStdString());
                m_places.push_back(place);
            }
        }
        m_names.emplace_back("kleur");
        m_views.assign(m_names.begin(), m_names.end());
        m_land = m_keys->placeOf(u"land"_s);
        m_found.resize(m_views.size());
    }

    SetupRow operator()(const JsonValue& item) const
    {
        read(item);
        return row();
    }
    // A field's members from the tree, for row().
    void read(const JsonValue& item) const
    {
        beginField();
        for (const JsonValue member : item)
            addMember(member.rawName(), member.raw());
    }

    // A field read member by member, as the reply is parsed: beginField(), each member's name and value as
    // received (an object or array as empty), then row(). The values must stay until row() is made.
    // Forgets the values of a parse that has ended, which the next field's values must not be compared with.
    void forgetValues() const { m_lastTexts.clear(); }
    void beginField() const
    {
        std::fill(m_found.begin(), m_found.end(), std::nullopt);
        m_place = 0;
    }
    void addMember(std::string_view name, std::string_view value) const
    {
        const int at = nameAt(m_place++, name);
        // The first of members named alike stands.
        if (at >= 0 && !m_found[size_t(at)])
            m_found[size_t(at)] = value;
    }
    SetupRow row() const
    {
        // Fields one after another often repeat a value: it is shared with the field before rather than made again.
        m_lastTexts.resize(m_found.size());
        const auto text = [this](size_t name) {
            const std::string_view value = member(name);
            auto& [lastValue, last] = m_lastTexts[name];
            if (!lastValue || *lastValue != value || !lastValue->data() != !value.data()) {
                lastValue = value;
                last = QString::fromUtf8(value.data(), qsizetype(value.size()));
            }
            return last;
        };
        SetupRow row;
        row.colours.reserve(m_marks);
        row.values = SetupValues(m_keys);
        for (size_t c = 0; c < m_places.size(); ++c)
            row.values.atPlace(m_places[c]) = text(c);
        if (const QString* land = std::as_const(row.values).at(m_land))
            row.identity.land = *land;
        row.colours.insert(u"land"_s, setupMarkerColour(text(m_found.size() - 1)));
        return row;
    }

    // The place among the names of a column's key, for member().
    size_t nameOf(std::string_view key) const
    {
        return size_t(std::find(m_views.begin(), m_views.end(), key) - m_views.begin());
    }
    // A member of the field read last as received (empty when it has none), by its name's place.
    std::string_view member(size_t name) const
    {
        return name < m_found.size() ? m_found[name].value_or(std::string_view()) : std::string_view();
    }

private:
    // Which of the names the member at a place has (-1 none), compared without case. The fields of a reply give
    // their members in one order: the name the last field had at the place is compared first, byte for byte, and
    // the names are searched only for a member new at its place.
    int nameAt(size_t place, std::string_view member) const
    {
        if (place < m_lastNames.size() && m_lastNames[place].first == member)
            return m_lastNames[place].second;
        int name = -1;
        for (size_t k = 0; k < m_views.size() && name < 0; ++k)
            if (equalsIgnoringAsciiCase(member, m_views[k]))
                name = int(k);
        if (place >= m_lastNames.size())
            m_lastNames.resize(place + 1);
        m_lastNames[place] = {std::string(member), name};
        return name;
    }

    std::shared_ptr<SetupKeys> m_keys;
    std::vector<std::string> m_names; // the columns' keys, then the marker colour's
    std::vector<std::string_view> m_views;
    std::vector<int> m_places;
    int m_land = -1;
    size_t m_marks;
    mutable std::vector<std::optional<std::string_view>> m_found; // each field's members, in the names' order
    mutable size_t m_place = 0;
    // By name: the last value made and the text it was made from, as received.
    mutable std::vector<std::pair<std::optional<std::string_view>, QString>> m_lastTexts;
    mutable std::vector<std::pair<std::string, int>> m_lastNames; // the last field's members' names by place
};

// The reply's "lande" as objects, or nothing when the reply cannot be read that far.
std::optional<QList<JsonValue>> fieldItems(const JsonDocument& document)
{
    if (!document.isValid() || !document.root().isObject())
        return std::nullopt;
    const JsonValue lande = document.root().member("lande");
    if (!lande.isArray())
        return std::nullopt;
    QList<JsonValue> items;
    for (const JsonValue item : lande) {
        if (!item.isObject())
            return items; // the rows before it stand; the caller reports the rest
        items << item;
    }
    return items;
}

// Reads the "lande" array's fields as the reply is parsed, each into `rows` and handed on as it ends, by the rules
// of fieldItems (the first "lande" in any case; the fields before an item that is no object stand) rather than
// building the tree and walking it afterwards. A "lande" that is no array stops the parse.
class LandeFields final : public JsonRootMembers {
public:
    LandeFields(const FieldRows& rows, const std::function<void()>& fieldEnded) : m_rows(rows), m_ended(fieldEnded) {}

    bool taken() const { return m_taken; }
    // Whether every item was a field.
    bool whole() const { return !m_stopped; }

    Use use(std::string_view name) override
    {
        if (m_taken || !equalsIgnoringAsciiCase(name, "lande"))
            return Use::Leave;
        m_taken = true;
        return Use::Take;
    }
    bool key(std::string_view name, int depth) override
    {
        if (depth == 2)
            m_name = name;
        return true;
    }
    bool scalar(JsonType, std::string_view text, int depth) override
    {
        if (depth == 0)
            return false; // "lande" that is no array: read from the tree
        if (depth == 1)
            m_stopped = true;
        else if (depth == 2 && m_inField)
            m_rows.addMember(m_name, text);
        return true;
    }
    bool open(JsonType type, int depth) override
    {
        if (depth == 0)
            return type == JsonType::Array;
        if (depth == 1) {
            m_inField = !m_stopped && type == JsonType::Object;
            m_stopped = !m_inField;
            if (m_inField)
                m_rows.beginField();
        } else if (depth == 2 && m_inField) {
            m_rows.addMember(m_name, {});
        }
        return true;
    }
    bool close(int depth) override
    {
        if (depth == 1 && m_inField) {
            m_inField = false;
            m_ended();
        }
        return true;
    }

private:
    const FieldRows& m_rows;
    const std::function<void()>& m_ended;
    std::string_view m_name;
    bool m_inField = false;
    bool m_stopped = false;
    bool m_taken = false;
};

// A part as QString::toDouble reads it (a "," is no separator to it), without its cost for a plain number.
double soilPart(std::string_view text)
{
    if (text.find(',') == std::string_view::npos)
        if (const std::optional<double> number = parseNumber(text))
            return *number;
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toDouble();
}

// A layer's parts added up, rock not counted, to six digits as the check has always been written; read from the
// field's members as received.
double soilSum(const FieldRows& field, const std::array<size_t, 3>& parts)
{
    double sum = 0;
    for (const size_t part : parts)
        sum += soilPart(field.member(part));
    std::array<char, 32> text;
    const auto written = std::to_chars(text.data(), text.data() + text.size(), sum, std::chars_format::general, 6);
    std::from_chars(text.data(), written.ptr, sum);
    return sum;
}

} // namespace

SetupPageContent rootsPage(const QByteArray& reply)
{
    SetupPageContent content;
    const SetupColumn chart = setupChartColumn();
    SetupColumn automatic = soilCropColumn(u"auto_onttrekking"_s, SetupCellKind::Check, 60, u"Auto draw from bottom"_s,
                                           u"Automatic Draw from Bottom Soil"_s);
    automatic.linkedKey = u"ontrekuitondergrond"_s;
    SetupColumn germination = soilCropColumn(u"ontkiemperiode"_s, SetupCellKind::Edit, 90, u"Germination Days"_s,
                                             u"Number of days after planting date that roots will be at Start Depth"_s);
    germination.helpKeyword = u"germinationdays"_s;
    SetupColumn growth = soilCropColumn(u"wortelgroeitempo"_s, SetupCellKind::Edit, 90, u"Growth Rate / day"_s,
                                        u"Number of mm that roots will grow per day after germination days"_s);
    growth.helpKeyword = u"growthrate"_s;
    // Both headings ask the same question, as the service's help has it.
    germination.headingHint = growth.headingHint = u"What is germination days?"_s;
    content.columns = {
        chart,
        setupQuickViewColumn(),
        fieldNameColumn(u"Field"_s),
        soilCropColumn(u"beginworteldiepte"_s, SetupCellKind::Edit, 90, u"Start Depth"_s,
                       u"Depth of roots at planting date of field. Should not exceed length of probe."_s),
        germination,
        growth,
        soilCropColumn(u"skeduleringsdiepte"_s, SetupCellKind::Edit, 90, u"Scheduling Depth"_s,
                       u"Scheduling depth. To be used as topsoil depth"_s),
        soilCropColumn(u"maksworteldiepte"_s, SetupCellKind::Edit, 90, u"Max Depth"_s,
                       u"Maximum depth of roots. Should almost always be the length of the probe"_s),
        soilCropColumn(u"ontrekuitondergrond"_s, SetupCellKind::Edit, 90, u"Draw from bottom soil"_s,
                       u"Factor of water withdrawn from bottomsoil. Normally around 0.15"_s),
        automatic,
    };
    const JsonDocument document = JsonDocument::parse(reply);
    const auto items = fieldItems(document);
    if (!items) {
        addFailure(content, u"Problem with data received from server. Please try again."_s);
        return content;
    }
    const FieldRows fieldRow(content.columns);
    content.rows.reserve(items->size() + 1);
    for (const JsonValue& item : *items) {
        SetupRow row = fieldRow(item);
        // Only exactly "1" is automatic; anything else leaves the factor to the user.
        if (row.values.value(u"auto_onttrekking"_s) != u"1"_s) {
            row.values.insert(u"auto_onttrekking"_s, u"0"_s);
        } else {
            row.disabled.insert(u"ontrekuitondergrond"_s);
        }
        content.rows << std::move(row);
    }
    if (items->size() != document.root().member("lande").size())
        addFailure(content, u"Problem with data received from server. Please try again."_s);
    return content;
}

SetupPageContent cropDetailsPage(const QByteArray& reply, const QDate& today)
{
    SetupPageContent content;
    SetupColumn croptype =
        soilCropColumn(u"croptype"_s, SetupCellKind::Combo, 120, u"Crop Type"_s, u"Select crop type"_s);
    QStringList years;
    for (int year = today.year(); year >= 1940; --year)
        years << QString::number(year);
    SetupColumn year = soilCropColumn(u"yearplanted"_s, SetupCellKind::Combo, 70, u"Year Crop Planted"_s,
                                      u"Select the year the crop was planted"_s);
    year.choices = years;
    SetupColumn cultivar = soilCropColumn(u"cultivar"_s, SetupCellKind::Edit, 100, u"Cultivar"_s);
    SetupColumn subcultivar = soilCropColumn(u"subcultivar"_s, SetupCellKind::Edit, 100, u"Sub Cultivar"_s);
    SetupColumn yield = soilCropColumn(u"likely_yield"_s, SetupCellKind::Edit, 100, u"Likely Yield"_s, u"(tonnes)"_s);
    for (SetupColumn* left : {&cultivar, &subcultivar, &yield})
        left->alignment = Qt::AlignLeft | Qt::AlignVCenter;
    croptype.helpKeyword = u"crop type"_s;
    yield.helpKeyword = u"likelyyield"_s;
    for (SetupColumn* help : {&croptype, &yield})
        help->headingHint = u"Click for help"_s;
    const JsonDocument document = JsonDocument::parse(reply);
    if (document.isValid() && document.root().isObject()) {
        const JsonValue types = document.root().member("croptypes");
        if (types.isObject()) {
            for (const JsonValue type : types)
                croptype.choices << type.name();
            croptype.choices << QString::fromLatin1(SetupSetters::kAddNew);
        }
    }
    content.columns = {fieldNameColumn(u"Field name"_s), croptype, cultivar, subcultivar, year, yield};
    const auto items = fieldItems(document);
    if (!items) {
        addFailure(content, kNoFields);
        return content;
    }
    const FieldRows fieldRow(content.columns);
    content.rows.reserve(items->size() + 1);
    for (const JsonValue& item : *items) {
        SetupRow row = fieldRow(item);
        const JsonValue permanent = item.member("gewas_permanent");
        // Only a permanent crop has its planting year chosen by hand; others take it from the planting date.
        if (permanent.isValid() && permanent.text().compare(u"1"_s, Qt::CaseInsensitive) != 0)
            row.disabled.insert(u"yearplanted"_s);
        content.rows << std::move(row);
    }
    if (items->size() != document.root().member("lande").size())
        addFailure(content, u"Problem with data received from server. Possible reason is that no field is created yet."_s);
    return content;
}

SetupPageContent soilDetailsPage(const QByteArray& reply)
{
    SetupPageContent content;
    const int base = 150;
    content.columns = {fieldNameColumn(u"Field name"_s),
                       soilCropColumn(u"whc_auto"_s, SetupCellKind::Check, 30, u"Auto WHC"_s),
                       soilCropColumn(u"whc_top"_s, SetupCellKind::Number, base / 2, u"WHC Top (mm/m)"_s),
                       soilCropColumn(u"whc_bottom"_s, SetupCellKind::Number, base / 2, u"WHC Bottom (mm/m)"_s)};
    content.columns[2].highest = content.columns[3].highest = 1000;
    const QList<std::pair<QString, QString>> parts = {{u"soil_sand"_s, u"Sand"_s},
                                                      {u"soil_clay"_s, u"Clay"_s},
                                                      {u"soil_silt"_s, u"Silt"_s},
                                                      {u"soil_rock"_s, u"Rock"_s}};
    for (const QString& suffix : {QString(), u"_b"_s})
        for (const auto& [key, name] : parts) {
            content.columns << soilCropColumn(key + suffix, SetupCellKind::Number, base / 3,
                                              name + (suffix.isEmpty() ? u" % Top"_s : u" % Bottom"_s));
            content.columns.last().highest = 100;
        }
    const FieldRows fieldRow(content.columns, 3);
    SetupValueReader automatic(u"whc_auto"_s);
    const auto layer = [&fieldRow](std::string_view suffix) {
        std::array<size_t, 3> parts{};
        const std::string_view names[] = {"soil_sand", "soil_clay", "soil_silt"};
        for (size_t p = 0; p < parts.size(); ++p)
            parts[p] = fieldRow.nameOf(std::string(names[p]) + std::string(suffix));
        return parts;
    };
    const std::array<size_t, 3> top = layer(""), bottom = layer("_b");
    // One set shared by every automatic row until a row's own cells change.
    const QSet<QString> capacities = {u"whc_top"_s, u"whc_bottom"_s};
    const std::function<void()> addField = [&] {
        SetupRow row = fieldRow.row();
        if (QString* whcAuto = automatic.in(row.values); whcAuto && *whcAuto == u"1"_s)
            row.disabled = capacities;
        else if (whcAuto)
            *whcAuto = u"0"_s;
        else
            row.values.insert(u"whc_auto"_s, u"0"_s);
        // The capacities show whether each layer's parts add up, rock not counted.
        row.colours.insert(u"whc_top"_s, QColor::fromRgba(whcCheckColour(soilSum(fieldRow, top))));
        row.colours.insert(u"whc_bottom"_s, QColor::fromRgba(whcCheckColour(soilSum(fieldRow, bottom))));
        content.rows << std::move(row);
    };
    bool whole = true;
    {
        // The usual reply's fields are read as it is parsed; anything else, from the tree.
        LandeFields reader(fieldRow, addField);
        const JsonDocument document = JsonDocument::parseWith(reply, reader);
        if (document.isValid() && document.root().isObject() && reader.taken()) {
            whole = reader.whole();
        } else {
            content.rows.clear();
            fieldRow.forgetValues();
            const JsonDocument tree = JsonDocument::parse(reply);
            const auto items = fieldItems(tree);
            if (!items) {
                addFailure(content, kNoFields);
                return content;
            }
            content.rows.reserve(items->size() + 1);
            for (const JsonValue& item : *items) {
                fieldRow.read(item);
                addField();
            }
            whole = items->size() == tree.root().member("lande").size();
        }
    }
    if (!whole)
        addFailure(content, u"Problem with data received from server. Possible reason is that no field is created yet."_s);
    return content;
}

void installSoilAndCropPages(FieldSetupPage& page)
{
    page.setPageBuilder(SetupPageId::Roots, [](const QByteArray& reply) { return rootsPage(reply); });
    page.setPageBuilder(SetupPageId::CropDetails, [](const QByteArray& reply) { return cropDetailsPage(reply); });
    page.setPageBuilder(SetupPageId::SoilDetails, [](const QByteArray& reply) { return soilDetailsPage(reply); });
}

} // namespace ovira
