#include "core/json/json.h"

#include "core/util/reply_text.h"
#include "core/util/spare_storage.h"

// RapidJSON's 16-byte scans (RAPIDJSON_SSE2) are left out: the replies' strings are short and their white space
// rare, so the scans cost more than they save, and every source that includes RapidJSON (the benches' floors too)
// must set it up alike, or the templates they share differ between them.
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace ovira {

namespace detail {

struct JsonNode {
    quint32 nameBegin;
    quint32 nameLength;
    // Scalars: their text in JsonTree::text. Containers: their first child in JsonTree::nodes and their
    // number of children, which follow one another there.
    quint32 begin;
    quint32 length;
    JsonType type;
};

// The whole reply lives in two flat arrays, so a reply of many thousand values costs two allocations.
struct JsonTree {
    JsonTree() = default;
    ~JsonTree();
    JsonTree(const JsonTree&) = delete;
    JsonTree& operator=(const JsonTree&) = delete;

    // Room for `size` bytes of text, kept from an earlier tree where it can be.
    char* textOf(size_t size);

    // The body and its padding; the parser unescapes strings in place and the nodes point into it.
    std::unique_ptr<char[]> text;
    size_t textCapacity = 0;
    // Or the caller's bytes, read where they lay (text is then unused), and where they go once the tree is freed.
    QByteArray body;
    SpareContainers<QByteArray>* bodySpare = nullptr;
    // Where the nodes' offsets count from: text or the body's bytes.
    const char* base = nullptr;
    // Every container's children side by side, the root last.
    std::vector<JsonNode> nodes;
};

} // namespace detail

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x + ('a' - 'A'));
        if (y >= 'A' && y <= 'Z')
            y = char(y + ('a' - 'A'));
        if (x != y)
            return false;
    }
    return true;
}

namespace {

using detail::JsonNode;
using detail::JsonTree;

// A season of 10-minute readings is a reply of some 40 MB and a tree as large again; memory fresh from the system
// costs more to touch than the parse itself, so the arrays of the last large tree are kept for the next one.
class KeptArrays final : public spare::Shelf {
public:
    static KeptArrays& shared()
    {
        static KeptArrays kept;
        return kept;
    }
    KeptArrays() { list(); }
    ~KeptArrays() override { unlist(); }

    // Once the program has settled, or for a load far smaller than the tree kept.
    void keepWithin(size_t bytes) override
    {
        std::unique_ptr<char[]> text;
        size_t textBytes = 0;
        std::vector<JsonNode> nodes;
        {
            const std::lock_guard lock(m_guard);
            if (m_textCapacity + m_nodes.capacity() * sizeof(JsonNode) <= bytes)
                return;
            text = std::move(m_text);
            textBytes = std::exchange(m_textCapacity, 0);
            nodes = std::move(m_nodes);
            m_nodes = {};
        }
        spare::givePagesBack(text.get(), textBytes);
        spare::givePagesBack(nodes.data(), nodes.capacity() * sizeof(JsonNode));
    }

    void keep(std::unique_ptr<char[]>& text, size_t capacity, std::vector<JsonNode>& nodes)
    {
        const std::lock_guard lock(m_guard);
        if (capacity + nodes.capacity() * sizeof(JsonNode) > spare::shelfBound())
            return;
        if (capacity >= kWorthKeeping && capacity > m_textCapacity) {
            m_text = std::move(text);
            m_textCapacity = capacity;
        }
        // Nodes a tree hardly used (a reply whose bulk its reader took) were reserved but hardly touched: reserved
        // again they cost nothing, while kept they would only hold their room.
        if (nodes.size() * sizeof(JsonNode) >= kWorthKeeping && nodes.capacity() > m_nodes.capacity())
            m_nodes = std::move(nodes);
    }

    // For a tree about to read `size` bytes; small replies leave the arrays for the next large one. A tree that
    // reads its body where it lies needs no text.
    void take(JsonTree& tree, size_t size, bool withText = true)
    {
        if (size < kWorthKeeping || tree.text)
            return;
        const std::lock_guard lock(m_guard);
        if (withText) {
            tree.text = std::move(m_text);
            tree.textCapacity = std::exchange(m_textCapacity, 0);
        }
        tree.nodes = std::move(m_nodes);
        m_nodes = {};
    }

private:
    static constexpr size_t kWorthKeeping = size_t(1) << 20;
    std::mutex m_guard;
    std::unique_ptr<char[]> m_text;
    size_t m_textCapacity = 0;
    std::vector<JsonNode> m_nodes;
};

// RapidJSON's UTF-8 check takes a whole sequence (up to three bytes after its lead byte) before it
// looks at them, so a body ending right after a lead byte is read that far past its end, and its 16-byte scans
// read the aligned block that holds the zero ending them. Zeros there end a sequence as invalid, a scan, and the
// parse as a whole.
constexpr size_t kPadding = 16;
// Node offsets are 32-bit.
constexpr size_t kLargestBody = 0xFFFFFFFFu - kPadding;

class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    // With a depth limit, a container opened deeper than that stops the parse. With `members`, the root members
    // it watches or takes go to it as well or instead.
    // `end` ends the body's text in the tree.
    TreeBuilder(JsonTree& tree, const char* end, size_t depthLimit, JsonRootMembers* members = nullptr)
        : m_tree(tree), m_end(end), m_depthLimit(depthLimit), m_members(members)
    {
    }

    bool Null() { return scalar(JsonType::Null, nullptr, 0); }
    bool Bool(bool value) { return scalar(value ? JsonType::True : JsonType::False, nullptr, 0); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        return scalar(JsonType::Number, text, length);
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return scalar(JsonType::String, text, length);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        if (m_use != JsonRootMembers::Use::Leave && !m_members->key({text, length}, m_memberDepth))
            return false;
        if (m_use == JsonRootMembers::Use::Take)
            return true;
        m_nameBegin = offsetOf(text);
        m_nameLength = length;
        if (m_members && m_open.size() == 1) {
            // Past the name's closing quote (or, for a name with escapes, somewhat before it).
            const char* after = std::min(text + length + 1, m_end);
            detail::setFollowing(*m_members, {after, size_t(m_end - after)});
            m_use = m_members->use({text, length});
            detail::setFollowing(*m_members, {});
        }
        return true;
    }
    bool StartObject() { return open(JsonType::Object); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(JsonType::Array); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    // The root is the one value left waiting once the parse is done.
    void finish()
    {
        m_tree.nodes.insert(m_tree.nodes.end(), m_pending.begin(), m_pending.end());
        m_pending.clear();
    }

private:
    quint32 offsetOf(const char* text) const { return quint32(text - m_tree.base); }

    bool add(JsonType type, quint32 begin, quint32 length)
    {
        m_pending.push_back({m_nameBegin, m_nameLength, begin, length, type});
        m_nameBegin = m_nameLength = 0;
        return true;
    }

    bool scalar(JsonType type, const char* text, rapidjson::SizeType length)
    {
        if (m_use != JsonRootMembers::Use::Leave) {
            if (!m_members->scalar(type, text ? std::string_view(text, length) : raw(type), m_memberDepth))
                return false;
            if (endOfMember())
                return true;
        }
        return add(type, text ? offsetOf(text) : 0, length);
    }

    static std::string_view raw(JsonType type)
    {
        return type == JsonType::True ? "true" : type == JsonType::False ? "false" : std::string_view();
    }

    // After a watched or taken member's scalar or closing bracket: true when the member's value is taken and has
    // ended, and null takes its place in the tree. A taken value puts nothing into the tree.
    bool endOfMember()
    {
        const bool taken = m_use == JsonRootMembers::Use::Take;
        if (m_memberDepth == 0) {
            m_use = JsonRootMembers::Use::Leave;
            if (taken)
                add(JsonType::Null, 0, 0);
        }
        return taken;
    }

    bool open(JsonType type)
    {
        if (m_use != JsonRootMembers::Use::Leave) {
            if (!m_members->open(type, m_memberDepth++))
                return false;
            if (m_use == JsonRootMembers::Use::Take)
                return m_depthLimit == 0 || m_open.size() + size_t(m_memberDepth) <= m_depthLimit;
        }
        if (m_depthLimit != 0 && m_open.size() >= m_depthLimit)
            return false;
        add(type, 0, 0);
        m_open.push_back(m_pending.size());
        return true;
    }

    bool close()
    {
        if (m_use != JsonRootMembers::Use::Leave) {
            if (!m_members->close(--m_memberDepth))
                return false;
            const bool taken = m_use == JsonRootMembers::Use::Take;
            if (taken) {
                endOfMember();
                return true;
            }
            endOfMember();
        }
        return closeContainer();
    }

    // Values wait on m_pending until their container ends, then move as one run into the nodes, so
    // every container's children sit side by side there and a walk over them reads memory in order.
    bool closeContainer()
    {
        const size_t firstChild = m_open.back();
        m_open.pop_back();
        JsonNode& node = m_pending[firstChild - 1];
        node.begin = quint32(m_tree.nodes.size());
        node.length = quint32(m_pending.size() - firstChild);
        m_tree.nodes.insert(m_tree.nodes.end(), m_pending.begin() + qsizetype(firstChild), m_pending.end());
        m_pending.resize(firstChild);
        return true;
    }

    JsonTree& m_tree;
    const char* m_end;
    std::vector<JsonNode> m_pending;
    std::vector<size_t> m_open; // where the children of each open container start on m_pending
    size_t m_depthLimit;
    JsonRootMembers* m_members;
    // The root member being watched or taken, and how deep in its value the parse is.
    JsonRootMembers::Use m_use = JsonRootMembers::Use::Leave;
    int m_memberDepth = 0;
    quint32 m_nameBegin = 0;
    quint32 m_nameLength = 0;
};

struct BodyShape {
    // How many values the body can hold at most: the root, one per comma and one per opening bracket
    // (commas in strings only make it larger).
    size_t values = 1;
    // No byte above 0x7F: nothing for the UTF-8 check to find.
    bool ascii = true;
};

// One pass in blocks of fixed length, so that the compiler vectorises.
BodyShape shapeOf(std::string_view text)
{
    constexpr size_t block = 64;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    BodyShape shape;
    unsigned char high = 0;
    size_t i = 0;
    for (; i + block <= size; i += block) {
        unsigned char inBlock = 0;
        for (size_t k = 0; k < block; ++k) {
            const unsigned char c = bytes[i + k];
            // '[' and '{' differ only in 0x20.
            inBlock += (c == ',') + ((c | 0x20) == '{');
            high |= c;
        }
        shape.values += inBlock;
    }
    for (; i < size; ++i) {
        shape.values += (bytes[i] == ',') + ((bytes[i] | 0x20) == '{');
        high |= bytes[i];
    }
    shape.ascii = high < 0x80;
    return shape;
}

// Parses the `size` bytes at `text`, which are followed by their padding, in place: strings are unescaped there and
// a zero takes each closing quote's place. The tree's base must be set.
template <unsigned flags>
rapidjson::ParseResult parseBuffer(JsonTree& tree, char* text, size_t size, const BodyShape& shape, size_t depthLimit,
                                   JsonRootMembers* members)
{
    tree.nodes.clear();
    tree.nodes.reserve(shape.values);
    TreeBuilder builder(tree, text + size, depthLimit, members);
    rapidjson::InsituStringStream stream(text);
    rapidjson::Reader reader;
    constexpr unsigned common = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    // An ASCII body has no byte to check, and unchecked strings are scanned many bytes at a time.
    const rapidjson::ParseResult result = shape.ascii
                                              ? reader.Parse<common | flags>(stream, builder)
                                              : reader.Parse<common | flags | rapidjson::kParseValidateEncodingFlag>(stream, builder);
    if (!result.IsError()) {
        builder.finish();
        // A reader that took the bulk leaves most of the reserved nodes unused: the tree keeps only the ones it holds.
        if (members && tree.nodes.size() < tree.nodes.capacity() / 4)
            tree.nodes.shrink_to_fit();
    }
    return result;
}

// Copies the body into the tree with its padding and sizes the arrays for it, then parses in place.
template <unsigned flags>
rapidjson::ParseResult parseOnce(JsonTree& tree, std::string_view text, const BodyShape& shape, size_t depthLimit,
                                 JsonRootMembers* members = nullptr)
{
    KeptArrays::shared().take(tree, text.size());
    char* copy = tree.textOf(text.size() + kPadding);
    std::memcpy(copy, text.data(), text.size());
    std::memset(copy + text.size(), 0, kPadding);
    tree.base = copy;
    return parseBuffer<flags>(tree, copy, text.size(), shape, depthLimit, members);
}

// A body the parser may read where it lies, with `shape` its shape, or nothing. Without escapes, an in-place parse
// changes nothing but closing quotes into zeros, so with no zero of its own the body can be given back as received.
// The parser reads past the end only while checking UTF-8, so a body with bytes to check needs its padding within
// the room past its data (not capacity(), which also counts any room before it); any other stops at the zero that
// ends every QByteArray.
bool readableInPlace(const QByteArray& body, std::string_view text, const BodyShape& shape)
{
    if (!body.isDetached() || std::memchr(text.data(), '\\', text.size()) || std::memchr(text.data(), 0, text.size()))
        return false;
    return shape.ascii || roomOf(body) - size_t(body.size()) >= kPadding;
}

// Undoes an in-place parse of a body that had no escapes and no zeros.
void restoreQuotes(QByteArray& body)
{
    std::replace(body.data(), body.data() + body.size(), '\0', '"');
}

// Replies nest a few levels deep; past this a body is read by the iterative parser.
constexpr size_t kRecursiveDepth = 64;

rapidjson::ParseResult parseInto(JsonTree& tree, std::string_view text, const BodyShape& shape)
{
    // The recursive parser is the faster (a sixth less on a large reply), but its stack grows with the nesting, so
    // it stops at a depth the stack holds; what it cannot read, deep or not JSON, is read again by the iterative
    // parser, which uses no stack for nesting and so is the one that gives the error.
    const rapidjson::ParseResult quick = parseOnce<0>(tree, text, shape, kRecursiveDepth);
    if (!quick.IsError())
        return quick;
    return parseOnce<rapidjson::kParseIterativeFlag>(tree, text, shape, 0);
}

// The body with every string literal that is not UTF-8 re-encoded from Windows-1252, escapes and all
// (they are ASCII either way); UTF-8 strings and everything between strings stay as they are.
std::string windows1252StringsToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('"', i);
        if (open == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, open + 1 - i);
        size_t close = open + 1;
        while (close < text.size() && text[close] != '"')
            close += text[close] == '\\' ? 2 : 1;
        close = std::min(close, text.size());
        const std::string_view content = text.substr(open + 1, close - open - 1);
        if (isUtf8(content))
            out += content;
        else
            appendWindows1252AsUtf8(out, content);
        if (close < text.size()) {
            out += '"';
            ++close;
        }
        i = close;
    }
    return out;
}


QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

namespace detail {

void setFollowing(JsonRootMembers& members, std::string_view text)
{
    members.m_following = text;
}

JsonTree::~JsonTree()
{
    KeptArrays::shared().keep(text, textCapacity, nodes);
    if (bodySpare)
        bodySpare->give(std::move(body));
}

char* JsonTree::textOf(size_t size)
{
    if (!text || textCapacity < size) {
        text.reset();
        text = std::make_unique_for_overwrite<char[]>(size);
        textCapacity = size;
    }
    return text.get();
}

} // namespace detail

JsonDocument JsonDocument::parse(const QByteArray& body)
{
    JsonDocument document;
    try {
        std::string_view text(body.constData(), size_t(body.size()));
        if (text.starts_with("\xEF\xBB\xBF"))
            text.remove_prefix(3);
        if (text.size() > kLargestBody) {
            document.m_error = QStringLiteral("The reply is too large to read.");
            return document;
        }
        auto tree = std::make_shared<JsonTree>();
        const BodyShape shape = shapeOf(text);
        rapidjson::ParseResult result = parseInto(*tree, text, shape);
        if (result.Code() == rapidjson::kParseErrorStringInvalidEncoding) {
            // Older parts of the service send some texts in Windows-1252; only those are re-read.
            const std::string decoded = windows1252StringsToUtf8(text);
            if (decoded.size() > kLargestBody) {
                document.m_error = QStringLiteral("The reply is too large to read.");
                return document;
            }
            result = parseInto(*tree, decoded, {shape.values, false});
        }
        if (result.IsError()) {
            document.m_error = QStringLiteral("%1 (at byte %2)")
                                   .arg(QString::fromLatin1(rapidjson::GetParseError_En(result.Code())))
                                   .arg(result.Offset());
            return document;
        }
        document.m_tree = std::move(tree);
    } catch (const std::bad_alloc&) {
        document.m_error = QStringLiteral("Out of memory while reading the reply.");
    }
    return document;
}

JsonDocument JsonDocument::parseWith(const QByteArray& body, JsonRootMembers& members)
{
    JsonDocument document;
    try {
        std::string_view text(body.constData(), size_t(body.size()));
        if (text.starts_with("\xEF\xBB\xBF"))
            text.remove_prefix(3);
        if (text.size() > kLargestBody)
            return document;
        auto tree = std::make_shared<JsonTree>();
        if (!parseOnce<0>(*tree, text, shapeOf(text), kRecursiveDepth, &members).IsError())
            document.m_tree = std::move(tree);
    } catch (const std::bad_alloc&) {
    }
    return document;
}

JsonDocument JsonDocument::parseWithTaking(QByteArray& body, JsonRootMembers& members,
                                           SpareContainers<QByteArray>& spare)
{
    return parseWithTaking(body, members, &spare);
}

JsonDocument JsonDocument::parseWithTaking(QByteArray& body, JsonRootMembers& members)
{
    return parseWithTaking(body, members, nullptr);
}

JsonDocument JsonDocument::parseWithTaking(QByteArray& body, JsonRootMembers& members,
                                           SpareContainers<QByteArray>* spare)
{
    std::string_view text(body.constData(), size_t(body.size()));
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const BodyShape shape = shapeOf(text);
    if (text.size() > kLargestBody || !readableInPlace(body, text, shape))
        return parseWith(body, members);
    JsonDocument document;
    std::shared_ptr<JsonTree> tree;
    try {
        tree = std::make_shared<JsonTree>();
        KeptArrays::shared().take(*tree, text.size(), false);
        const size_t offset = size_t(text.data() - body.constData());
        tree->body = std::move(body);
        char* bytes = tree->body.data() + offset;
        if (!shape.ascii)
            std::memset(bytes + text.size(), 0, kPadding); // within the body's room, checked above
        tree->base = bytes;
        if (!parseBuffer<0>(*tree, bytes, text.size(), shape, kRecursiveDepth, &members).IsError()) {
            tree->bodySpare = spare;
            document.m_tree = std::move(tree);
            return document;
        }
    } catch (const std::bad_alloc&) {
    }
    if (tree && !tree->body.isEmpty()) {
        body = std::move(tree->body);
        restoreQuotes(body);
    }
    return document;
}

QByteArray JsonDocument::takeBody()
{
    if (!m_tree || m_tree.use_count() != 1 || m_tree->body.isEmpty())
        return {};
    auto* tree = const_cast<JsonTree*>(m_tree.get());
    QByteArray body = std::move(tree->body);
    tree->bodySpare = nullptr;
    m_tree.reset();
    restoreQuotes(body);
    return body;
}

JsonValue JsonDocument::root() const
{
    return m_tree ? JsonValue(m_tree.get(), quint32(m_tree->nodes.size() - 1)) : JsonValue();
}

JsonType JsonValue::type() const
{
    return m_tree ? m_tree->nodes[m_node].type : JsonType::Missing;
}

std::string_view JsonValue::raw() const
{
    switch (type()) {
    case JsonType::True:
        return "true";
    case JsonType::False:
        return "false";
    case JsonType::Number:
    case JsonType::String: {
        const JsonNode& node = m_tree->nodes[m_node];
        return {m_tree->base + node.begin, node.length};
    }
    default:
        return {};
    }
}

QString JsonValue::text() const
{
    return fromUtf8(raw());
}

bool JsonValue::toBool() const
{
    switch (type()) {
    case JsonType::True:
        return true;
    case JsonType::Number:
    case JsonType::String:
        return raw() == "1" || equalsIgnoringAsciiCase(raw(), "true");
    default:
        return false;
    }
}

std::string_view JsonValue::rawName() const
{
    if (!m_tree)
        return {};
    const JsonNode& node = m_tree->nodes[m_node];
    return {m_tree->base + node.nameBegin, node.nameLength};
}

QString JsonValue::name() const
{
    return fromUtf8(rawName());
}

JsonValue JsonValue::member(std::string_view name) const
{
    if (!isObject())
        return {};
    for (const JsonValue child : *this) {
        if (equalsIgnoringAsciiCase(child.rawName(), name))
            return child;
    }
    return {};
}

JsonValue JsonValue::exactMember(std::string_view name) const
{
    if (!isObject())
        return {};
    for (const JsonValue child : *this) {
        if (child.rawName() == name)
            return child;
    }
    return {};
}

int JsonValue::size() const
{
    return isObject() || isArray() ? int(m_tree->nodes[m_node].length) : 0;
}

JsonValue JsonValue::at(int i) const
{
    if (i < 0 || i >= size())
        return {};
    return JsonValue(m_tree, m_tree->nodes[m_node].begin + quint32(i));
}

JsonValue::Iterator JsonValue::begin() const
{
    return Iterator(m_tree, size() > 0 ? m_tree->nodes[m_node].begin : 0);
}

JsonValue::Iterator JsonValue::end() const
{
    Iterator it = begin();
    it.m_node += quint32(size());
    return it;
}

void findMembers(const JsonValue& object, const std::string_view* names, JsonValue* found, size_t count, bool exact)
{
    if (!object.isObject())
        return;
    size_t left = count;
    for (const JsonValue member : object) {
        const std::string_view name = member.rawName();
        for (size_t k = 0; k < count; ++k) {
            if (exact ? name == names[k] : equalsIgnoringAsciiCase(name, names[k])) {
                if (!found[k].isValid()) {
                    found[k] = member;
                    --left;
                }
                break;
            }
        }
        if (left == 0)
            return;
    }
}

std::optional<QStringList> memberTexts(const JsonValue& object)
{
    if (!object.isObject())
        return std::nullopt;
    QStringList texts;
    texts.reserve(object.size());
    for (const JsonValue value : object)
        texts << value.text();
    return texts;
}

} // namespace ovira
