#include "core/json/json.h"
#include "core/util/spare_storage.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <string_view>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

QStringList namesOf(JsonValue object)
{
    QStringList names;
    for (const JsonValue member : object)
        names.append(member.name());
    return names;
}

TEST(JsonTest, KeepsMemberOrderAndRepeatedNames)
{
    const JsonDocument doc = JsonDocument::parse(R"({"b":1,"a":2,"B":3,"a":"x"})");
    ASSERT_TRUE(doc.isValid()) << doc.errorText().toStdString();
    const JsonValue root = doc.root();
    EXPECT_EQ(namesOf(root), (QStringList{"b", "a", "B", "a"}));
    EXPECT_EQ(root.size(), 4);
    EXPECT_EQ(root.at(3).text(), "x");
    // Names match without regard to case; the first in document order wins.
    EXPECT_EQ(root.member("A").text(), "2");
    EXPECT_EQ(root.member("b").text(), "1");
    EXPECT_EQ(root.member("B").text(), "1");
    EXPECT_FALSE(root.member("c").isValid());
    EXPECT_FALSE(root.member("ab").isValid());
}

// Several members found in one walk give what member() and exactMember() give one by one.
TEST(JsonTest, MembersFoundTogetherMatchThoseFoundOneByOne)
{
    const JsonDocument doc = JsonDocument::parse(R"({"b":1,"a":2,"B":3,"a":"x","c":{}})");
    const JsonValue root = doc.root();
    const std::array<std::string_view, 4> names{"B", "a", "c", "d"};
    for (const bool exact : {false, true}) {
        const auto found = membersNamed(root, names, exact);
        for (size_t k = 0; k < names.size(); ++k) {
            const JsonValue one = exact ? root.exactMember(names[k]) : root.member(names[k]);
            EXPECT_EQ(found[k].isValid(), one.isValid()) << names[k] << (exact ? " exact" : "");
            EXPECT_EQ(found[k].raw(), one.raw()) << names[k] << (exact ? " exact" : "");
            EXPECT_EQ(found[k].type(), one.type()) << names[k] << (exact ? " exact" : "");
        }
    }
    EXPECT_FALSE(membersNamed(root.member("a"), names)[1].isValid()) << "a value that is no object has no members";
}

TEST(JsonTest, KeepsNumberTextAsReceived)
{
    const char* numbers[] = {"12.50", "-0", "0.000", "1e5", "1E+05", "-3.25e-2", "123456789012345678901234567890"};
    for (const char* number : numbers) {
        const std::string body = std::string(R"({"n":)") + number + R"(,"m":[)" + number + "]}";
        const JsonDocument doc = JsonDocument::parse(QByteArray::fromStdString(body));
        ASSERT_TRUE(doc.isValid()) << number;
        EXPECT_TRUE(doc.root().member("n").isNumber());
        EXPECT_EQ(doc.root().member("n").raw(), number);
        EXPECT_EQ(doc.root().member("m").at(0).raw(), number);
    }
}

TEST(JsonTest, UnescapesStringsAndNames)
{
    const JsonDocument doc = JsonDocument::parse(R"({"s":"a\"b\\c\/d\u00e9\n","na\u006De":"x","\u00e9t\u00e9":"caf)"
                                                 "\xC3\xA9"
                                                 R"(","emoji":"\ud83d\ude00"})");
    ASSERT_TRUE(doc.isValid()) << doc.errorText().toStdString();
    const JsonValue root = doc.root();
    EXPECT_EQ(root.member("s").text(), QStringLiteral("a\"b\\c/d\u00e9\n"));
    EXPECT_EQ(root.member("NAME").text(), "x");
    EXPECT_EQ(root.member("\xC3\xA9t\xC3\xA9").text(), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(root.member("emoji").text(), QString::fromUtf8("\xF0\x9F\x98\x80"));
}

TEST(JsonTest, ReadsScalars)
{
    const JsonDocument doc =
        JsonDocument::parse(R"({"t":true,"f":false,"n":null,"s":"TRUE","one":1,"zero":"0","obj":{"t":true}})");
    ASSERT_TRUE(doc.isValid());
    struct Case {
        const char* name;
        JsonType type;
        const char* text;
        bool flag;
    };
    const Case cases[] = {
        {"t", JsonType::True, "true", true},  {"f", JsonType::False, "false", false},
        {"n", JsonType::Null, "", false},     {"s", JsonType::String, "TRUE", true},
        {"one", JsonType::Number, "1", true}, {"zero", JsonType::String, "0", false},
        {"obj", JsonType::Object, "", false}, {"missing", JsonType::Missing, "", false},
    };
    for (const Case& c : cases) {
        const JsonValue value = doc.root().member(c.name);
        EXPECT_EQ(value.type(), c.type) << c.name;
        EXPECT_EQ(value.text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(value.toBool(), c.flag) << c.name;
    }
}

TEST(JsonTest, WalksNestedContainers)
{
    const JsonDocument doc = JsonDocument::parse(R"({"a":[1,[2,3],{"x":4},[]],"b":{"c":{}}, "d":"e"})");
    ASSERT_TRUE(doc.isValid());
    const JsonValue a = doc.root().member("a");
    ASSERT_TRUE(a.isArray());
    EXPECT_EQ(a.size(), 4);
    EXPECT_EQ(a.at(0).text(), "1");
    EXPECT_EQ(a.at(1).at(1).text(), "3");
    EXPECT_EQ(a.at(2).member("x").text(), "4");
    EXPECT_EQ(a.at(3).size(), 0);
    EXPECT_EQ(a.at(3).begin(), a.at(3).end());
    EXPECT_FALSE(a.at(4).isValid());
    EXPECT_FALSE(a.at(-1).isValid());
    // Array items carry no name, and members are not found in arrays.
    EXPECT_TRUE(a.at(0).name().isEmpty());
    EXPECT_FALSE(a.member("x").isValid());
    EXPECT_TRUE(doc.root().member("b").member("c").isObject());
    EXPECT_EQ(doc.root().member("d").text(), "e");
    // A scalar has no children and iterates over nothing.
    EXPECT_EQ(doc.root().member("d").size(), 0);
    EXPECT_EQ(doc.root().member("d").begin(), doc.root().member("d").end());
}

TEST(JsonTest, ReadsManyRecordsInOrder)
{
    QByteArray body = R"({"sukses":"true","Grafieke":[)";
    const int count = 5000;
    for (int i = 0; i < count; ++i)
        body += (i ? "," : "") + QStringLiteral(R"({"ts":"r%1","TB":%1.5,"extra":[%1]})").arg(i).toUtf8();
    body += "]}";
    const JsonDocument doc = JsonDocument::parse(body);
    ASSERT_TRUE(doc.isValid());
    const JsonValue records = doc.root().member("grafieke");
    ASSERT_EQ(records.size(), count);
    int i = 0;
    for (const JsonValue record : records) {
        ASSERT_EQ(record.member("TS").text(), QStringLiteral("r%1").arg(i));
        ASSERT_EQ(record.member("tb").text(), QStringLiteral("%1.5").arg(i));
        ++i;
    }
    EXPECT_EQ(i, count);
    EXPECT_EQ(records.at(4321).member("extra").at(0).text(), "4321");
}

TEST(JsonTest, ReadsWindows1252WhenNotUtf8)
{
    const JsonDocument doc = JsonDocument::parse("{\"t\":\"\x80 \x93hi\x94 caf\xE9\",\"\xC5land\":1}");
    ASSERT_TRUE(doc.isValid()) << doc.errorText().toStdString();
    EXPECT_EQ(doc.root().member("t").text(), QStringLiteral("\u20AC \u201Chi\u201D caf\u00E9"));
    EXPECT_EQ(doc.root().at(1).name(), QStringLiteral("\u00C5land"));
}

// One Windows-1252 text must not turn the reply's correct UTF-8 texts into mojibake.
TEST(JsonTest, DecodesEachStringOnItsOwn)
{
    const JsonDocument doc = JsonDocument::parse("{\"farms\":[{\"farm name\":\"Caf\xC3\xA9\"},{\"farm name\":\"Caf\xE9\"}],"
                                                 "\"\xC3\x89tat\":\"\xC3\xA9t\xC3\xA9\",\"\xC9tat\":\"\xE9t\xE9\","
                                                 "\"mixed\":\"\\u00e9 \xE9 \\\" \x93\",\"after\":\"\xE2\x82\xAC\"}");
    ASSERT_TRUE(doc.isValid()) << doc.errorText().toStdString();
    const JsonValue root = doc.root();
    const JsonValue farms = root.member("farms");
    EXPECT_EQ(farms.at(0).member("farm name").text(), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(farms.at(1).member("farm name").text(), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(root.at(1).name(), QStringLiteral("\u00C9tat"));
    EXPECT_EQ(root.at(1).text(), QStringLiteral("\u00E9t\u00E9"));
    EXPECT_EQ(root.at(2).name(), QStringLiteral("\u00C9tat"));
    EXPECT_EQ(root.at(2).text(), QStringLiteral("\u00E9t\u00E9"));
    // Escapes are read after the string's bytes are decoded, so they keep their meaning.
    EXPECT_EQ(root.member("mixed").text(), QStringLiteral("\u00E9 \u00E9 \" \u201C"));
    EXPECT_EQ(root.member("after").text(), QStringLiteral("\u20AC"));
}

// A reply cut off inside a string just after the first byte of a UTF-8 sequence, of every length
// of sequence, once in a short body and once in one long enough to live on the heap.
TEST(JsonTest, RejectsRepliesCutInsideAUtf8Sequence)
{
    const QByteArray leads[] = {"\xC3", "\xE2", "\xE2\x82", "\xED", "\xF0", "\xF0\x9F", "\xF0\x9F\x98", "\xF4", "\xFF"};
    for (const QByteArray& prefix : {QByteArray(R"({"farm name":"Caf)"), QByteArray(R"(")"),
                                     QByteArray(R"({"a":[{"b":"x"},{"farm name":"Caf)")}) {
        for (const QByteArray& lead : leads) {
            const QByteArray body = prefix + lead;
            const JsonDocument doc = JsonDocument::parse(body);
            EXPECT_FALSE(doc.isValid()) << body.toHex().toStdString();
            EXPECT_FALSE(doc.errorText().isEmpty());
            // The same bytes as a name rather than a value.
            EXPECT_FALSE(JsonDocument::parse("{\"" + lead).isValid()) << lead.toHex().toStdString();
        }
    }
    // Found by the fuzzer: a name cut after a four-byte lead and one more byte.
    EXPECT_FALSE(JsonDocument::parse(QByteArray("{\"athi_colortext 7rP\xF4:", 22)).isValid());
    // Complete sequences right at the end of a string still read.
    const JsonDocument doc = JsonDocument::parse("{\"farm name\":\"Caf\xC3\xA9\",\"x\":\"\xF0\x9F\x98\x80\"}");
    ASSERT_TRUE(doc.isValid()) << doc.errorText().toStdString();
    EXPECT_EQ(doc.root().member("farm name").text(), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(doc.root().member("x").text(), QString::fromUtf8("\xF0\x9F\x98\x80"));
}

TEST(JsonTest, AcceptsByteOrderMarkAndTrailingBlanks)
{
    const JsonDocument doc = JsonDocument::parse("\xEF\xBB\xBF{\"a\":\"\xC3\xA9\"}\r\n\n  ");
    ASSERT_TRUE(doc.isValid()) << doc.errorText().toStdString();
    EXPECT_EQ(doc.root().member("a").text(), QStringLiteral("\u00e9"));
}

TEST(JsonTest, ReadsValuesNestedFarDeeperThanRepliesAre)
{
    // Each level holds a number before its inner object and a text after it.
    constexpr int depth = 2000;
    QByteArray body;
    for (int i = 0; i < depth; ++i)
        body += R"({"n":)" + QByteArray::number(i) + R"(,"in":)";
    body += "[]";
    for (int i = depth - 1; i >= 0; --i)
        body += ",\"t\":\"level " + QByteArray::number(i) + "\"}";
    const JsonDocument doc = JsonDocument::parse(body);
    ASSERT_TRUE(doc.isValid()) << doc.errorText().toStdString();
    JsonValue level = doc.root();
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(namesOf(level), QStringList({"n", "in", "t"})) << i;
        ASSERT_EQ(level.member("n").text(), QString::number(i));
        ASSERT_EQ(level.member("t").text(), u"level "_s + QString::number(i));
        level = level.member("in");
    }
    EXPECT_TRUE(level.isArray());
    EXPECT_EQ(level.size(), 0);
}

TEST(JsonTest, RejectsWhatIsNotOneJsonValue)
{
    const QByteArray bodies[] = {
        "",
        "  \r\n",
        "<html><body><h1>500 Internal Server Error</h1></body></html>",
        "sukses",
        R"({"a":1)",
        R"({"a":"unterminated)",
        R"({"a":1} {"b":2})",
        R"({"a":1} garbage)",
        R"({"a":01})",
        R"([1,2,])",
        R"({a:1})",
        "{\"a\":\"tab\tinside\"}",
        QByteArray(100000, '['),
    };
    for (const QByteArray& body : bodies) {
        const JsonDocument doc = JsonDocument::parse(body);
        EXPECT_FALSE(doc.isValid()) << body.left(60).toStdString();
        EXPECT_FALSE(doc.errorText().isEmpty());
        EXPECT_FALSE(doc.root().isValid());
        EXPECT_FALSE(doc.root().member("a").isValid());
        EXPECT_EQ(doc.root().size(), 0);
        EXPECT_TRUE(doc.root().text().isEmpty());
    }
}

TEST(JsonTest, ArrayRootHasNoMembers)
{
    const JsonDocument doc = JsonDocument::parse(R"([{"a":1},{"a":2}])");
    ASSERT_TRUE(doc.isValid());
    EXPECT_FALSE(doc.root().member("a").isValid());
    EXPECT_EQ(doc.root().at(1).member("a").text(), "2");
}

TEST(JsonTest, MemberTextsReadAnObjectsValuesInOrderAndNothingElse)
{
    const JsonDocument doc = JsonDocument::parse(R"({"list": {"a": "Anna", "b": 7, "a": "Anna", "c": {"x": 1}},
                                                     "array": ["Anna"], "empty": {}})");
    EXPECT_EQ(memberTexts(doc.root().member("list")),
              (QStringList{QStringLiteral("Anna"), QStringLiteral("7"), QStringLiteral("Anna"), QString()}));
    EXPECT_EQ(memberTexts(doc.root().member("empty")), QStringList{});
    EXPECT_EQ(memberTexts(doc.root().member("array")), std::nullopt);
    EXPECT_EQ(memberTexts(doc.root().member("missing")), std::nullopt);
}

// Large replies read one after the other reuse the arrays of the one read before; nothing of an earlier reply may
// show through, whether it is still held or let go, larger or smaller than the next.
TEST(JsonTest, LargeRepliesReadInTurnEachReadOnlyTheirOwnValues)
{
    const auto reply = [](int count, const char* tag) -> QByteArray {
        QByteArray body = R"({"tag":")" + QByteArray(tag) + R"(","rows":[)";
        for (int i = 0; i < count; ++i)
            body += (i ? "," : "") + QStringLiteral(R"({"ts":"%1 %2","v":%2})").arg(QLatin1StringView(tag)).arg(i).toUtf8();
        return body + "]}";
    };
    const auto expectReads = [](const JsonDocument& doc, int count, const char* tag) {
        ASSERT_TRUE(doc.isValid());
        EXPECT_EQ(doc.root().member("tag").text(), QLatin1StringView(tag));
        const JsonValue rows = doc.root().member("rows");
        ASSERT_EQ(rows.size(), count);
        EXPECT_EQ(rows.at(count - 1).member("ts").text(), QStringLiteral("%1 %2").arg(QLatin1StringView(tag)).arg(count - 1));
        EXPECT_EQ(rows.at(count / 2).member("v").text(), QString::number(count / 2));
    };
    std::optional<JsonDocument> large = JsonDocument::parse(reply(60000, "first"));
    ASSERT_NO_FATAL_FAILURE(expectReads(*large, 60000, "first"));
    large.reset();
    const JsonDocument smaller = JsonDocument::parse(reply(40000, "second"));
    const JsonDocument alongside = JsonDocument::parse(reply(50000, "third"));
    expectReads(smaller, 40000, "second");
    expectReads(alongside, 50000, "third");
    const JsonDocument small = JsonDocument::parse(R"({"tag":"small","rows":[{"ts":"small 0","v":0}]})");
    expectReads(small, 1, "small");
    const JsonDocument larger = JsonDocument::parse(reply(90000, "fourth"));
    expectReads(larger, 90000, "fourth");
    expectReads(smaller, 40000, "second");
}

} // namespace

namespace {

// Writes down the events of the root members it is given, watching "w" and taking "t"; stops at a "stop" key.
class EventLog : public JsonRootMembers {
public:
    std::string log;
    Use use(std::string_view name) override
    {
        log += "[" + std::string(name) + "]";
        return name == "w" ? Use::Watch : name == "t" ? Use::Take : Use::Leave;
    }
    bool scalar(JsonType type, std::string_view text, int depth) override
    {
        log += " " + std::to_string(depth) + ":" + (type == JsonType::Null ? "null" : std::string(text));
        return true;
    }
    bool key(std::string_view name, int depth) override
    {
        log += " " + std::to_string(depth) + "." + std::string(name);
        return name != "stop";
    }
    bool open(JsonType type, int depth) override
    {
        log += " " + std::to_string(depth) + (type == JsonType::Object ? "{" : "[");
        return true;
    }
    bool close(int depth) override
    {
        log += " " + std::to_string(depth) + "/";
        return true;
    }
};

// Root members handed over while the reply is parsed: a taken one stands as null under its name, a watched one stays
// in the tree as it is, and the others are neither seen nor changed, also in nested objects of the same names.
TEST(JsonTest, TakenRootMembersStandAsNullAndWatchedOnesStayInTheTree)
{
    EventLog events;
    const JsonDocument doc = JsonDocument::parseWith(
        R"({"a": {"t": "1"}, "t": {"x": [1, "two", null, true], "y": {}}, "w": ["p", {"q": 2}], "t": 5, "z": 3})",
        events);
    ASSERT_TRUE(doc.isValid());
    EXPECT_EQ(events.log, "[a][t] 0{ 1.x 1[ 2:1 2:two 2:null 2:true 1/ 1.y 1{ 1/ 0/"
                          "[w] 0[ 1:p 1{ 2.q 2:2 1/ 0/[t] 0:5[z]");
    const JsonValue root = doc.root();
    ASSERT_EQ(root.size(), 5);
    EXPECT_EQ(root.member("a").member("t").raw(), "1");
    EXPECT_TRUE(root.at(1).isNull());
    EXPECT_EQ(root.at(1).rawName(), "t");
    EXPECT_EQ(root.member("w").at(1).member("q").raw(), "2");
    EXPECT_TRUE(root.at(3).isNull());
    EXPECT_EQ(root.member("z").raw(), "3");

    // A reader that stops, a body that is not JSON and one that is not UTF-8 give no document: the caller parses.
    EventLog stopping;
    EXPECT_FALSE(JsonDocument::parseWith(R"({"t": {"stop": 1}})", stopping).isValid());
    EXPECT_FALSE(JsonDocument::parseWith(R"({"t": [1, 2)", stopping).isValid());
    EXPECT_FALSE(JsonDocument::parseWith("{\"t\": \"caf\xE9\"}", stopping).isValid());
    EXPECT_TRUE(JsonDocument::parse("{\"t\": \"caf\xE9\"}").isValid());
}

// Every value of a tree with its name and type, in document order.
std::string dump(const JsonValue& value)
{
    std::string out = std::string(value.rawName()) + "=" + std::to_string(int(value.type())) + ":" +
                      std::string(value.raw());
    for (const JsonValue child : value)
        out += " (" + dump(child) + ")";
    return out;
}

// A body of its own, as a request holds, with `front` bytes of room before it and `room` bytes past it in its block:
// a body erased from the front (a stripped byte order mark) keeps its room there, which Qt counts in capacity().
QByteArray laidOut(const QByteArray& body, qsizetype front, qsizetype room)
{
    QByteArray out;
    out.reserve(front + body.size() + room);
    out.append(QByteArray(front, ' '));
    out.append(body);
    out.remove(0, front);
    return out;
}

// A body the caller gives up is read where it lies when its parse can be undone (no escapes, no zero bytes, and
// room for the padding past it when it has UTF-8 to check; room before it is no room for the padding), and gives
// what the copying parse gives; any body that gives no document is left to the caller byte for byte, for the reading
// that follows.
TEST(JsonTest, ABodyGivenUpIsReadWhereItLiesOrLeftAsReceived)
{
    const QByteArray plain = R"({"a": {"t": "1"}, "t": {"x": [1, "two", null, true]}, "w": ["p", {"q": ""}], "z": 3})";
    const QByteArray utf8 = "{\"w\": \"caf\xC3\xA9\", \"n\xC3\xA9\": \"x\"}";
    const QByteArray escapes = R"({"w": "a\"b\\n\u00e9", "z\"": "q"})";
    const struct {
        const char* name;
        QByteArray body;
        qsizetype front; // before the body, within its storage
        qsizetype room;  // past the body, within its storage
        bool readInPlace;
    } cases[] = {
        {"plain", plain, 0, 0, true},
        {"plain with room at the front", plain, 40, 0, true},
        {"a byte order mark", "\xEF\xBB\xBF{\"w\": [\"p\"], \"z\": \"3\"}", 0, 0, true},
        {"UTF-8 with room", utf8, 0, 16, true},
        {"UTF-8 without room", utf8, 0, 0, false},
        {"UTF-8 with room at the front only", utf8, 40, 0, false},
        {"UTF-8 with room at the front and too little past it", utf8, 40, 8, false},
        {"UTF-8 with room at both ends", utf8, 40, 16, true},
        {"UTF-8 after a byte order mark stripped, too little room past it", utf8, 3, 13, false},
        {"UTF-8 after a byte order mark stripped, with room past it", utf8, 3, 16, true},
        {"a byte order mark and UTF-8 with room at the front only", "\xEF\xBB\xBF" + utf8, 40, 0, false},
        {"a byte order mark and UTF-8 with room at both ends", "\xEF\xBB\xBF" + utf8, 40, 16, true},
        {"escapes", escapes, 0, 16, false},
        {"escapes with room at the front", escapes, 40, 0, false},
        {"escapes with room at both ends", escapes, 40, 16, false},
        {"a zero byte", QByteArray("{\"w\": \"a\0b\", \"z\": \"q\"}", 22), 0, 16, false},
        {"cut short", R"({"w": {"x": "1"}, "z": "ab)", 0, 16, false},
        {"not UTF-8", "{\"w\": \"ok\", \"z\": \"caf\xE9\"}", 0, 16, false},
        {"not UTF-8 with room at the front", "{\"w\": \"ok\", \"z\": \"caf\xE9\"}", 40, 0, false},
        {"stopped by the reader", R"({"w": "a", "t": {"stop": 1}, "z": "b"})", 0, 16, false},
        {"not JSON", "<html>\"x\"</html>", 0, 16, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog copied;
        const JsonDocument expected = JsonDocument::parseWith(c.body, copied);
        SpareContainers<QByteArray> spare;
        QByteArray given = laidOut(c.body, c.front, c.room);
        ASSERT_EQ(freeSpaceAtFront(given), c.front);
        ASSERT_EQ(roomOf(given), size_t(c.body.size() + c.room));
        const char* const bytes = given.constData();
        EventLog inPlace;
        JsonDocument document = JsonDocument::parseWithTaking(given, inPlace, spare);
        EXPECT_EQ(inPlace.log, copied.log);
        ASSERT_EQ(document.isValid(), expected.isValid());
        EXPECT_EQ(given.isEmpty(), c.readInPlace);
        if (!c.readInPlace) {
            EXPECT_EQ(given, c.body);
        }
        if (!expected.isValid())
            continue;
        EXPECT_EQ(dump(document.root()), dump(expected.root()));
        if (!c.readInPlace)
            continue;
        // Freed, the document hands the bytes' storage on; a caller that reads them again takes them back as received.
        document = {};
        EXPECT_EQ(spare.takeLargest().constData(), bytes);
        QByteArray again = laidOut(c.body, c.front, c.room);
        EventLog log;
        JsonDocument second = JsonDocument::parseWithTaking(again, log, spare);
        EXPECT_EQ(second.takeBody(), c.body);
        EXPECT_FALSE(second.isValid());
    }
}

} // namespace
