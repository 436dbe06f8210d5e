/*
 * Reads a farm's recommendations reply into rows of cells and writes those rows to four tables.
 * One table of field keys gives the member names, the columns and their order, so a field's row
 * and its column list cannot drift apart. parseRecommendationsReply checks the status members and
 * then hands each field to ReplyReader, which adds a field row and any block, assistant and
 * forecast rows. A reply that fails keeps no rows. Only a Loaded one is written, either straight
 * into the database or first into a small separate one whose image then replaces the farm's rows.
 */
#include "core/recommendations/recommendations_reply.h"

#include "core/convert/numbers.h"
#include "core/recommendations/reply_tables.h"
#include "core/store/memory_db.h"
#include "core/util/text.h"
#include "core/util/reply_text.h"

#include <QHash>

#include <array>
#include <string>
#include <unordered_map>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// How a field member becomes a cell: as received, as a number when it is one (orde and the
// whole-number columns), or as a number with 0 for anything else (the two the list computes with).
enum class CellKind : quint8 { Text, NumberOrText, NumberOrZero };

// One known member of a field and the column it fills. The fallback is only a view, so it must
// point at text that lives as long as the table, such as a literal.
struct FieldKey {
    std::string key; // lower case, as the field's member names are compared
    QString column;
    std::string_view fallback;
    CellKind kind = CellKind::Text;
};

// The order here is the order of the cells: entry i fills cell i + 1 of a field row, since cell 0
// is the field's name. recommendationColumns walks the same list, so an entry added here extends
// the row and the columns together.
std::vector<FieldKey> buildFieldKeys()
{
    std::vector<FieldKey> keys;
    const auto add = [&keys](std::string key, const char* column, std::string_view fallback = {},
                             CellKind kind = CellKind::Text) {
        keys.push_back({std::move(key), QString::fromLatin1(column), fallback, kind});
    };
    // Puts the day number between stem and tail: ("aanb ", 3, " comment") gives "aanb 3 comment".
    const auto day = [](const char* stem, int n, const char* tail = "") {
        return std::string(stem) + std::to_string(n) + tail;
    };
    add("landgroep", "landgroep");
    add("orde", "orde", {}, CellKind::NumberOrText);
    add("oes", "oesdag");
    // The day columns are composed at run time, so they are pushed directly; add takes only
    // ready-made column names.
    for (int n = 1; n <= 7; ++n)
        keys.push_back({day("aanb ", n), u"aanbeveling"_s + QString::number(n), {}, CellKind::Text});
    add("last_reading", "laasgemeet");
    add("tekbo", "tekortbo");
    add("tekonder", "tekortonder");
    for (int n = 1; n <= 7; ++n)
        keys.push_back({day("aanb ", n, " comment"), u"aanb%1comment"_s.arg(n), {}, CellKind::Text});
    add("vw", "verdampweek");
    add("gw", "gebruikweek");
    add("tw", "totaalweek");
    add("eenheid", "eenheid");
    add("sked", "sked");
    add("maks", "maks");
    add("volumewater", "volumewater");
    add("gebied", "gebied");
    add("p1", "probe1");
    add("p2", "probe2");
    add("tmbo", "tekgembo");
    add("tmon", "tekgemonder");
    add("bb", "besproeibo");
    add("bo", "besproeionder");
    add("gewas", "gewas");
    add("authvar", "authvar", "0", CellKind::NumberOrText);
    add("comment", "comment", "0", CellKind::NumberOrText);
    add("kleurbo", "kleurbo", "4278190080");
    add("kleuronder", "kleuronder", "4278190080");
    add("kleurhint", "kleurDesc");
    add("kleurland", "kleurland");
    add("lastseenconsultant", "lastseen");
    add("foto", "foto");
    add("fotots", "fotots");
    add("fotokleur", "fotokleur", "1");
    add("foutief", "foutief", "0");
    add("foutiefbattery", "foutiefbattery", "0");
    add("foutiefbattery2", "foutiefbattery2", "0");
    add("split", "split", "0", CellKind::NumberOrText);
    for (int n = 1; n <= 7; ++n)
        keys.push_back({day("wind", n), u"wind"_s + QString::number(n), {}, CellKind::Text});
    add("plantoes", "plantoes");
    add("plantoespers", "plantoespers", "0", CellKind::NumberOrZero);
    add("showtransp", "showtransp", "0", CellKind::NumberOrZero);
    add("aantalsensors", "aantalsensors", "1");
    add("eerstesensor", "eerstesensor", "sensorsRain");
    add("tweedesensor", "tweedesensor", "sensorsFlow");
    for (int n = 1; n <= 7; ++n)
        keys.push_back({day("saanblcr", n), u"aanb%1_LCR"_s.arg(n), "C", CellKind::Text});
    for (const char* measure : {"thi", "vpd"}) {
        const QString column = QString::fromLatin1(measure);
        const std::string stem(measure);
        // Four entries per day: "thi 2", "thi_colorbackground 2", "thi_colortext 2" and "thi_level
        // 2" fill thi2, thi2_colorb, thi2_colort and thi2_level.
        for (int n = 1; n <= 7; ++n) {
            const QString c = column + QString::number(n);
            keys.push_back({day((stem + " ").c_str(), n), c, "0", CellKind::Text});
            keys.push_back({day((stem + "_colorbackground ").c_str(), n), c + u"_colorb"_s, {}, CellKind::Text});
            keys.push_back({day((stem + "_colortext ").c_str(), n), c + u"_colort"_s, {}, CellKind::Text});
            keys.push_back({day((stem + "_level ").c_str(), n), c + u"_level"_s, {}, CellKind::Text});
        }
    }
    return keys;
}

// Built at the first call and constant afterwards, so indexes into it and references to its
// entries stay valid for the rest of the run.
const std::vector<FieldKey>& fieldKeys()
{
    static const std::vector<FieldKey> keys = buildFieldKeys();
    return keys;
}

// The transparent hash, together with std::equal_to<>, lets the map be searched with a
// string_view, without making a std::string for every member of every field.
struct StringViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Lower-cased member name to its index in fieldKeys().
const std::unordered_map<std::string, int, StringViewHash, std::equal_to<>>& fieldKeyIndex()
{
    static const auto index = [] {
        std::unordered_map<std::string, int, StringViewHash, std::equal_to<>> map;
        const auto& keys = fieldKeys();
        // emplace keeps the first index if a key is listed twice; the later entry would then only
        // ever show its fallback.
        for (int i = 0; i < int(keys.size()); ++i)
            map.emplace(keys[i].key, i);
        return map;
    }();
    return index;
}

// Finds a member's entry regardless of ASCII case, or gives -1: "Aanb 3" finds "aanb 3". The name
// is lowered in a fixed buffer on the stack, so a name over 64 characters counts as unknown. The
// longest keys have 21 characters; a new one must stay within the buffer.
int fieldKeyOf(std::string_view name)
{
    std::array<char, 64> lower;
    if (name.size() > lower.size())
        return -1;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        lower[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    }
    const auto& index = fieldKeyIndex();
    const auto it = index.find(std::string_view(lower.data(), name.size()));
    return it == index.end() ? -1 : it->second;
}

ReplyCell textCell(std::string_view text)
{
    return {text, 0, false};
}

// For "12" both number kinds give the number 12 and keep the text as received. For "abc"
// NumberOrText keeps the text, while NumberOrZero replaces it by "0", so a column that is computed
// with always holds a number.
ReplyCell cellOf(std::string_view text, CellKind kind)
{
    if (kind == CellKind::Text)
        return textCell(text);
    if (const auto number = parseNumber(text))
        return {text, *number, true};
    if (kind == CellKind::NumberOrZero)
        return {"0", 0, true};
    return textCell(text);
}

bool isNamed(const JsonValue& value, std::string_view name)
{
    return value.rawName() == name;
}

bool isScalar(const JsonValue& value)
{
    return !value.isObject() && !value.isArray();
}

// Nested lists ("sublande", "assistant", "weervoorspelling"): keys are matched exactly, each entry
// is an object, and an entry that is not ends the list (the entries before it stay).
template <typename RowMaker> void readEntries(const JsonValue& list, RowMaker&& makeRow)
{
    for (const JsonValue entry : list) {
        if (!entry.isObject())
            return;
        makeRow(entry);
    }
}

// An entry's members are taken in order, so of a repeated key the last one counts.
JsonValue lastExactMember(const JsonValue& entry, std::string_view key)
{
    JsonValue found;
    for (const JsonValue member : entry)
        if (isNamed(member, key))
            found = member;
    return found;
}

// A value that is itself an object or list gives the fallback, just like a missing key. This holds
// even when an earlier member of the same name was plain, because only the last one is looked at.
std::string_view exactText(const JsonValue& entry, std::string_view key, std::string_view fallback = {})
{
    const JsonValue value = lastExactMember(entry, key);
    return value.isValid() && isScalar(value) ? value.raw() : fallback;
}

// Reads one field at a time and appends to the reply it was given. It keeps only a reference, so
// the reply must outlive it.
class ReplyReader {
public:
    explicit ReplyReader(RecommendationsReply& out) : m_out(out) {}

    // False when a field's members could not be read.
    bool readField(const JsonValue& field)
    {
        if (!field.isObject())
            return false;
        const auto& keys = fieldKeys();
        // Filled with the fallbacks first, so a member the service leaves out still has a cell. A
        // member that is sent but empty replaces its fallback: an empty "foutief" is stored empty,
        // not "0".
        std::vector<ReplyCell> row(keys.size() + 1);
        row[0] = textCell(field.rawName());
        for (size_t i = 0; i < keys.size(); ++i)
            row[i + 1] = cellOf(keys[i].fallback, keys[i].kind);
        // "black" is not among the names titleColourOf knows, so a field without "kleur" gets that
        // function's default.
        std::string_view kleur = "black";
        // Cleared for each field, so a field without probes does not inherit those of the one
        // before. After a whole farm both describe the last field read.
        m_out.currentProbe.clear();
        m_out.secondProbe.clear();

        for (const JsonValue member : field) {
            const std::string_view name = member.rawName();
            // Tested before the key lookup, so an object or list never becomes a cell, even under
            // a known column's name.
            if (member.isObject() || member.isArray()) {
                readNested(field.rawName(), name, member, row);
                continue;
            }
            // Has no column of its own; it only decides the title colour after the loop.
            if (equalsIgnoringAsciiCase(name, "kleur")) {
                kleur = member.raw();
                continue;
            }
            const int key = fieldKeyOf(name);
            if (key < 0)
                continue;
            // Of a repeated member the last one counts, as the cell is simply overwritten.
            row[size_t(key) + 1] = cellOf(member.raw(), keys[size_t(key)].kind);
            if (keys[size_t(key)].key == "p1")
                m_out.currentProbe = member.text();
            else if (keys[size_t(key)].key == "p2")
                m_out.secondProbe = member.text();
        }

        // Looked at after the loop, when the cell is final. The flag is only ever set here, so one
        // such field is enough for the whole farm.
        if (row[commentIndex()].text == "1")
            m_out.showBirdsEyeFilter = true;
        // Each field overwrites this, so after a farm of several fields the last one's colour
        // stands.
        m_out.titleColour = titleColourOf(QString::fromUtf8(kleur.data(), qsizetype(kleur.size())));
        m_out.fieldRows.push_back(std::move(row));
        return true;
    }

private:
    // The 1 added skips the name cell. A key that is not in the table would turn -1 into 0 and so
    // point at the name, so pass only keys listed in buildFieldKeys.
    static size_t indexOf(std::string_view key) { return size_t(fieldKeyOf(key)) + 1; }
    static size_t commentIndex()
    {
        static const size_t index = indexOf("comment");
        return index;
    }

    void readNested(std::string_view land, std::string_view name, const JsonValue& list,
                    const std::vector<ReplyCell>& row)
    {
        // Split blocks and forecast days take the field's order and area as read up to here.
        static const size_t ordeIndex = indexOf("orde");
        // Looked up once for all fields. If "orde" or "gebied" comes after the nested list in the
        // reply, the rows made here get its fallback, which is empty.
        static const size_t gebiedIndex = indexOf("gebied");
        if (equalsIgnoringAsciiCase(name, "sublande")) {
            readEntries(list, [&](const JsonValue& block) {
                // Eleven cells in the order of splitColumns: four that identify the block and its
                // "pers", then the seven days. A changed order must be changed there too.
                std::vector<ReplyCell> split{row[ordeIndex], textCell(land), textCell(block.rawName()),
                                             textCell(exactText(block, "pers"))};
                for (int n = 1; n <= 7; ++n)
                    split.push_back(textCell(exactText(block, dayKey(n))));
                m_out.splitRows.push_back(std::move(split));
            });
        } else if (equalsIgnoringAsciiCase(name, "assistant")) {
            readEntries(list, [&](const JsonValue& issue) {
                // The order is that of assistantColumns. An issue that does not say whether it can
                // be dismissed counts as one that can ("1").
                m_out.assistantRows.push_back(
                    {textCell(land), textCell(exactText(issue, "solution")), textCell(exactText(issue, "faultcode")),
                     textCell(exactText(issue, "description")), cellOf(exactText(issue, "id"), CellKind::NumberOrText),
                     textCell(exactText(issue, "candismiss", "1"))});
            });
        } else if (equalsIgnoringAsciiCase(name, "weervoorspelling")) {
            // The summary and its hint describe the area, so a day without them keeps the field's last
            // ones; a day's source and weather symbol are its own and never come from another day.
            std::string_view opsomming, weerhint;
            // The two texts are declared outside the callback so that they carry over: if day 1
            // has a summary and day 2 has none, both rows get day 1's. Days before the first
            // summary have it empty, and nothing passes on to the next field.
            readEntries(list, [&](const JsonValue& day) {
                if (const JsonValue v = lastExactMember(day, "opsomming"); v.isValid())
                    opsomming = v.raw();
                if (const JsonValue v = lastExactMember(day, "weerhint"); v.isValid())
                    weerhint = v.raw();
                // Ten cells in the order of forecastColumns; the day is the entry's own name.
                m_out.forecastRows.push_back({textCell(exactText(day, "bron")), textCell(exactText(day, "sid")),
                                              row[gebiedIndex], textCell(day.rawName()),
                                              textCell(exactText(day, "min")), textCell(exactText(day, "maks")),
                                              textCell(exactText(day, "weer")), textCell(exactText(day, "windDisplay")),
                                              textCell(opsomming), textCell(weerhint)});
            });
        }
    }

    static std::string_view dayKey(int n)
    {
        // The empty first entry lets n from 1 to 7 serve as the index. The texts are static
        // because callers get a view of them.
        static const std::array<std::string, 8> keys = {"",       "aanb 1", "aanb 2", "aanb 3",
                                                        "aanb 4", "aanb 5", "aanb 6", "aanb 7"};
        return keys[size_t(n)];
    }

    RecommendationsReply& m_out;
};

// Rows of fields read before the failure go too, so a caller never sees part of a farm.
void fail(RecommendationsReply& reply, RecommendationsReply::Outcome outcome, const QString& message)
{
    reply.outcome = outcome;
    reply.message = message;
    reply.fieldRows.clear();
    reply.splitRows.clear();
    reply.assistantRows.clear();
    reply.forecastRows.clear();
    reply.dayLabels.reset();
}

// Root members that describe the answer. They are plain values, and readField refuses whatever is
// not an object, so without this test "load_sukses" alone would make the whole farm unreadable.
bool isNotAField(std::string_view name)
{
    return equalsIgnoringAsciiCase(name, "load_sukses") || equalsIgnoringAsciiCase(name, "OVIRA_mag_lande_edit") ||
           equalsIgnoringAsciiCase(name, "load_sukses_days");
}

} // namespace

// "land" comes first to match cell 0 of readField's row; the rest follows the key table one to
// one.
const QStringList& RecommendationsReply::recommendationColumns()
{
    static const QStringList columns = [] {
        QStringList c{u"land"_s};
        for (const FieldKey& key : fieldKeys())
            c << key.column;
        return c;
    }();
    return columns;
}

const QStringList& RecommendationsReply::splitColumns()
{
    static const QStringList columns{u"orde"_s,         u"land"_s,         u"subland"_s,      u"pers"_s,
                                     u"aanbeveling1"_s, u"aanbeveling2"_s, u"aanbeveling3"_s, u"aanbeveling4"_s,
                                     u"aanbeveling5"_s, u"aanbeveling6"_s, u"aanbeveling7"_s};
    return columns;
}

const QStringList& RecommendationsReply::assistantColumns()
{
    static const QStringList columns{u"land"_s,        u"solution"_s, u"faultcode"_s,
                                     u"description"_s, u"id"_s,       u"candismiss"_s};
    return columns;
}

const QStringList& RecommendationsReply::forecastColumns()
{
    static const QStringList columns{u"bron"_s,     u"sid"_s,         u"gebied"_s,      u"dag"_s,       u"tempmin"_s,
                                     u"tempmaks"_s, u"weerbeskryf"_s, u"windbeskryf"_s, u"opsomming"_s, u"weerhint"_s};
    return columns;
}

// Upper and lower case do not matter: "Rooi" gives 0xFFFF0000. Any other name, an empty one
// included, gives opaque black.
quint32 titleColourOf(QStringView kleur)
{
    static const QHash<QString, quint32> colours = {
        {u"groen"_s, 0xFF008000}, {u"oranje"_s, 0xFFFFA500}, {u"rooi"_s, 0xFFFF0000},
        {u"blou"_s, 0xFF0000FF},  {u"pink"_s, 0xFFFF00FF},
    };
    return colours.value(kleur.toString().toLower(), 0xFF000000);
}

// The checks go from coarse to fine: refusal, valid JSON object, status present, status "true",
// and only then the fields. Each failure has its own outcome, and the first one met ends the
// reading.
RecommendationsReply parseRecommendationsReply(const QByteArray& body)
{
    using Outcome = RecommendationsReply::Outcome;
    RecommendationsReply reply;
    // A reply that opens an object cannot be the refusal, and a farm's reply is too large to convert whole
    // only to find that out.
    const bool opensObject = QByteArrayView(body).trimmed().startsWith('{');
    if (!opensObject && replyText(body).trimmed().compare(u"Denied"_s, Qt::CaseInsensitive) == 0) {
        reply.outcome = Outcome::Denied;
        return reply;
    }
    // Parsed into the reply rather than into a local, so the document lives as long as the rows
    // read from it.
    reply.document = JsonDocument::parse(body);
    const JsonValue root = reply.document.root();
    if (!reply.document.isValid() || !root.isObject()) {
        fail(reply, Outcome::NotJson, u"Problem with recommendations received. Please try again."_s);
        return reply;
    }

    const JsonValue sukses = root.exactMember("load_sukses");
    // A status that is missing, null, empty or not a plain value says nothing that could be shown,
    // so it gets a fixed message.
    if (!sukses.isValid() || !isScalar(sukses) || sukses.isNull() || sukses.raw().empty()) {
        fail(reply, Outcome::NoSukses, u"Problem with recommendations. Please try again."_s);
        return reply;
    }
    // Only the exact text "true" passes, not "True". Any other text is taken as the service's own
    // explanation and becomes the message.
    if (sukses.raw() != "true") {
        fail(reply, Outcome::NotSukses, sukses.text());
        return reply;
    }

    // Read in a pass of its own before the fields, so it is known even when a field turns out
    // unreadable. If the member is repeated, the last one counts.
    for (const JsonValue member : root)
        if (equalsIgnoringAsciiCase(member.rawName(), "OVIRA_mag_lande_edit"))
            reply.mayEditFields = member.raw() == "true";

    if (!readRecommendationFields(root, reply)) {
        const auto right = reply.mayEditFields;
        fail(reply, Outcome::FieldUnreadable, u"Problem with recommendations. Please try again."_s);
        reply.mayEditFields = right; // the right came with an answer the service meant
        return reply;
    }
    reply.outcome = Outcome::Loaded;
    return reply;
}

// Adds to what the reply already holds and clears nothing. When it returns false, the rows of the
// earlier fields are still there, and the caller has to drop them, as parseRecommendationsReply
// does through fail.
bool readRecommendationFields(const JsonValue& farm, RecommendationsReply& into)
{
    if (!farm.isObject())
        return false;
    ReplyReader reader(into);
    for (const JsonValue member : farm) {
        if (equalsIgnoringAsciiCase(member.rawName(), "load_sukses_days")) {
            // Taken out before the field test, as it is a comma-separated text and not an object.
            into.dayLabels = SplitComma(member.text());
            continue;
        }
        if (isNotAField(member.rawName()))
            continue;
        if (!reader.readField(member))
            return false;
    }
    return true;
}

namespace {

// The tables that a separate database is opened with and that are copied from its image. They must
// be the same four that loadRecommendations fills.
const QStringList& replyTables()
{
    static const QStringList tables{u"tblAanbevelings"_s, u"tblAanbSplit"_s, u"tblAssistant"_s,
                                    u"tblWeervoorspelling"_s};
    return tables;
}

// The farm's rows of tblAanbevelings and tblWeervoorspelling and all rows of tblAanbSplit and tblAssistant go.
void deleteReplaced(LoadTransaction& tables, const QString& groepnaam, const QString& plaasnaam)
{
    // Must run before the new rows go in, as these statements would delete them as well.
    tables.run(u"delete from tblAanbevelings where groepnaam = ? and plaasnaam = ?"_s, groepnaam, plaasnaam);
    tables.run(u"delete from tblWeervoorspelling where Groepnaam = ? and Plaasnaam = ?"_s, groepnaam, plaasnaam);
    // Blocks and issues are kept for the last farm loaded only.
    tables.run(u"delete from tblAanbSplit"_s);
    tables.run(u"delete from tblAssistant"_s);
}

} // namespace

bool loadRecommendations(MemoryDatabase& db, const QString& groepnaam, const QString& plaasnaam,
                         const RecommendationsReply& reply)
{
    // Leaves before anything is deleted, so a failed reply costs the farm none of its stored rows.
    if (reply.outcome != RecommendationsReply::Outcome::Loaded)
        return false;
    // Deletes and inserts share this one object and its closing commit, whose answer is the
    // result; the single steps are not checked here.
    ReplyTables tables(db);
    deleteReplaced(tables, groepnaam, plaasnaam);
    tables.insert(u"tblAanbevelings"_s, RecommendationsReply::recommendationColumns(), groepnaam, plaasnaam,
                  reply.fieldRows);
    tables.insert(u"tblAanbSplit"_s, RecommendationsReply::splitColumns(), groepnaam, plaasnaam, reply.splitRows);
    tables.insert(u"tblAssistant"_s, RecommendationsReply::assistantColumns(), groepnaam, plaasnaam,
                  reply.assistantRows);
    tables.insert(u"tblWeervoorspelling"_s, RecommendationsReply::forecastColumns(), groepnaam, plaasnaam,
                  reply.forecastRows);
    return tables.commit();
}

// Writes the reply into a database of its own that has only the reply's four tables, leaving the
// main one untouched. Gives an empty pointer when any step fails, so a half-filled database is
// never returned.
std::shared_ptr<MemoryDatabase> writeRecommendationTables(const QString& groepnaam, const QString& plaasnaam,
                                                          const RecommendationsReply& reply)
{
    if (reply.outcome != RecommendationsReply::Outcome::Loaded)
        return {};
    // Shared with the error callback, which the database may hold for longer than this function
    // runs; a plain local would be gone by then.
    auto failed = std::make_shared<bool>(false);
    auto db = std::make_shared<MemoryDatabase>([failed](const QString&) { *failed = true; });
    // The order matters: the tables must exist before the rows are loaded, and an error reported
    // while connecting stops the load even if the call itself returned true.
    if (!db->connectTablesOnly(replyTables()) || *failed || !loadRecommendations(*db, groepnaam, plaasnaam, reply))
        return {};
    return db;
}

// Swaps the farm's rows for those of an image written earlier. The old rows are deleted in the
// transaction that appendRows hands to the callback, and its ok() tells appendRows whether the
// deletes went through. The image is used up by the call.
bool replaceFarmRows(MemoryDatabase& db, const QString& groepnaam, const QString& plaasnaam, sql::Image written)
{
    return db.appendRows(std::move(written), replyTables(), [&](LoadTransaction& tables) {
        deleteReplaced(tables, groepnaam, plaasnaam);
        return tables.ok();
    });
}

bool loadRecommendations(MemoryDatabase& db, const QString& groepnaam, const QString& plaasnaam,
                         const RecommendationsReply& reply, sql::Image written)
{
    // Tested here as well, because replaceFarmRows knows nothing of the outcome and would delete
    // the old rows regardless.
    if (reply.outcome != RecommendationsReply::Outcome::Loaded)
        return false;
    // Without an image the rows are inserted from the reply itself, so the caller need not treat
    // that case separately.
    if (written.isEmpty())
        return loadRecommendations(db, groepnaam, plaasnaam, reply);
    return replaceFarmRows(db, groepnaam, plaasnaam, std::move(written));
}

} // namespace ovira
