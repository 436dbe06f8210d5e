#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace ovira {

// ASCII letters compared without case; the replies' member names are matched this way.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

class JsonRootMembers;
template <class Container> class SpareContainers;

namespace detail {
struct JsonTree;
void setFollowing(JsonRootMembers& members, std::string_view text);
}

enum class JsonType : quint8 { Missing, Null, False, True, Number, String, Object, Array };

// A cheap handle on one value of a JsonDocument; it must not outlive its document.
// A default-constructed or missing value is invalid and reads as empty text, size 0.
class JsonValue {
public:
    class Iterator;

    JsonValue() = default;

    bool isValid() const { return m_tree != nullptr; }
    JsonType type() const;
    bool isNull() const { return type() == JsonType::Null; }
    bool isBool() const { return type() == JsonType::True || type() == JsonType::False; }
    bool isNumber() const { return type() == JsonType::Number; }
    bool isString() const { return type() == JsonType::String; }
    bool isObject() const { return type() == JsonType::Object; }
    bool isArray() const { return type() == JsonType::Array; }

    // The value as received: string content unescaped, number text untouched, "true"/"false",
    // and empty for null, objects and arrays.
    std::string_view raw() const;
    QString text() const;

    // True for JSON true and for a string or number reading "1" or "true" in any case,
    // since the service sends its flags either way.
    bool toBool() const;

    // The member name under which this value sits in its object; empty otherwise.
    std::string_view rawName() const;
    QString name() const;

    // First member in document order whose name matches ignoring ASCII case.
    JsonValue member(std::string_view name) const;
    // First member in document order whose name is exactly `name`.
    JsonValue exactMember(std::string_view name) const;

    // Members (duplicates kept) or array items, in document order.
    int size() const;
    JsonValue at(int i) const;
    Iterator begin() const;
    Iterator end() const;

private:
    friend class JsonDocument;
    JsonValue(const detail::JsonTree* tree, quint32 node) : m_tree(tree), m_node(node) {}

    const detail::JsonTree* m_tree = nullptr;
    quint32 m_node = 0;
};

class JsonValue::Iterator {
public:
    JsonValue operator*() const { return JsonValue(m_tree, m_node); }
    Iterator& operator++()
    {
        ++m_node;
        return *this;
    }
    bool operator==(const Iterator& other) const { return m_node == other.m_node; }

private:
    friend class JsonValue;
    // A container's children are consecutive nodes.
    Iterator(const detail::JsonTree* tree, quint32 node) : m_tree(tree), m_node(node) {}

    const detail::JsonTree* m_tree;
    quint32 m_node;
};

// Reads chosen members of a document's root object as the document is parsed (JsonDocument::parseWith), for
// replies whose bulk is better made into rows at once than built into the tree and walked afterwards.
class JsonRootMembers {
public:
    // Leave: the member's value goes into the tree alone. Watch: its events below come too, and it goes into the
    // tree. Take: its events come and the tree holds null in its place.
    enum class Use { Leave, Watch, Take };
    virtual ~JsonRootMembers() = default;
    // Asked for each member of the root object, in document order.
    virtual Use use(std::string_view name) = 0;
    // The watched or taken value's events; `depth` 0 is the value itself, 1 its members or items, and so on.
    // Scalars come with their text as raw() gives it. Returning false ends the parse with no document.
    virtual bool scalar(JsonType type, std::string_view text, int depth) = 0;
    virtual bool key(std::string_view name, int depth) = 0;
    virtual bool open(JsonType type, int depth) = 0;
    virtual bool close(int depth) = 0;

    // While use() is asked: the body after the member's name, its value and all that follows, as received, so that
    // a reader can size its rows before they come. Only a guess can be made of it: it is not parsed yet.
    std::string_view following() const { return m_following; }

private:
    friend void detail::setFollowing(JsonRootMembers& members, std::string_view text);
    std::string_view m_following;
};

// One parsed reply. Keeps member order and repeated names, and every number as the text received.
// Copies share the parsed tree.
class JsonDocument {
public:
    // Never throws: an empty, truncated or non-JSON body gives an invalid document.
    // A string (value or name) that is not valid UTF-8 is read as Windows-1252; the others stay UTF-8.
    static JsonDocument parse(const QByteArray& body);
    // parse(), handing the root members `members` asks for to it as they are read. In one attempt only: a body
    // that is not valid UTF-8, nests deeper than replies do, is not JSON or that `members` stops gives an invalid
    // document, and the caller reads it with parse().
    static JsonDocument parseWith(const QByteArray& body, JsonRootMembers& members);
    // parseWith() on bytes the caller gives up: a body with no escape and no zero byte is read where it lies, with
    // no copy, and the document then holds it (`body` is left empty) and gives it to `spare` once freed. Any other
    // body is read from a copy and stays the caller's. An invalid document always leaves `body` as received.
    static JsonDocument parseWithTaking(QByteArray& body, JsonRootMembers& members, SpareContainers<QByteArray>& spare);
    // The same for a reply read once and let go: the bytes read where they lay are freed with the document.
    static JsonDocument parseWithTaking(QByteArray& body, JsonRootMembers& members);
    // The bytes a taking parse read where they lay, as received, for a caller that reads the body again; the
    // document is invalid afterwards. Empty when the document read a copy or is shared.
    QByteArray takeBody();

    bool isValid() const { return m_tree != nullptr; }
    QString errorText() const { return m_error; }
    JsonValue root() const;

private:
    // Without `spare`, as the overload without it does.
    static JsonDocument parseWithTaking(QByteArray& body, JsonRootMembers& members,
                                        SpareContainers<QByteArray>* spare);

    std::shared_ptr<const detail::JsonTree> m_tree;
    QString m_error;
};

// The first member of each of `count` names, found in one walk over the object: what member() (or with `exact`,
// exactMember()) gives for each name, without walking the object once per name. Names must differ.
void findMembers(const JsonValue& object, const std::string_view* names, JsonValue* found, size_t count, bool exact);

template <size_t N>
std::array<JsonValue, N> membersNamed(const JsonValue& object, const std::array<std::string_view, N>& names,
                                      bool exact = false)
{
    std::array<JsonValue, N> found{};
    findMembers(object, names.data(), found.data(), N, exact);
    return found;
}

// The values of an object's members as text, in document order with duplicates kept (the names are not used);
// nothing when `object` is no object. The replies' lists of names (consultants, months, customers) come this way.
std::optional<QStringList> memberTexts(const JsonValue& object);

} // namespace ovira
