#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace ovira::standin {

// Writes JSON text straight into a buffer, members in the order they are written (the service's replies rely on
// member order). Only what the stand-in's replies need; no validation of nesting beyond the commas.
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    void key(std::string_view name);
    void key(const char* name) { key(std::string_view(name)); }
    void key(const QString& name);

    void string(std::string_view text);
    void string(const char* text) { string(std::string_view(text)); }
    void string(const QString& text);
    // A number as the service sends it: a decimal text with up to `decimals` places, trailing zeros dropped.
    void decimal(double number, int decimals);
    // A JSON literal or number written as is ("null", "true", "12").
    void raw(std::string_view literal);

    // Shorthands for one member.
    void member(std::string_view name, std::string_view text)
    {
        key(name);
        string(text);
    }
    void member(std::string_view name, const char* text) { member(name, std::string_view(text)); }
    void member(std::string_view name, const QString& text)
    {
        key(name);
        string(text);
    }
    void decimalMember(std::string_view name, double number, int decimals)
    {
        key(name);
        decimal(number, decimals);
    }

    void reserve(size_t bytes) { out.reserve(bytes); }
    QByteArray take();
    const std::string& text() const { return out; }

private:
    void separate();
    void open(char bracket);
    void close(char bracket);

    std::string out;
    std::vector<bool> firstInLevel;
    bool afterKey = false;
};

// Appends `text` as a quoted JSON string.
void appendJsonString(std::string& out, std::string_view text);
// Appends a decimal text of `number` with up to `decimals` places and no trailing zeros ("12.5", "3", "-0.25").
void appendDecimal(std::string& out, double number, int decimals);

} // namespace ovira::standin
