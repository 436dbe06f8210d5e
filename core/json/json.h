#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace ovira {

namespace detail {
struct JsonTree;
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

// One parsed reply. Keeps member order and repeated names, and every number as the text received.
// Copies share the parsed tree.
class JsonDocument {
public:
    // Never throws: an empty, truncated or non-JSON body gives an invalid document.
    // A string (value or name) that is not valid UTF-8 is read as Windows-1252; the others stay UTF-8.
    static JsonDocument parse(const QByteArray& body);

    bool isValid() const { return m_tree != nullptr; }
    QString errorText() const { return m_error; }
    JsonValue root() const;

private:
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
