#pragma once

#include "core/json/json.h"

#include "core/util/reply_text.h"
#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace ovira {

// Small readers shared by the business replies: the service writes its words in any case and leaves members out.

inline bool sameWord(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A member's text; empty when the member is missing.
inline QString textOf(const JsonValue& object, std::string_view name)
{
    return object.member(name).text();
}

// The service's whole answer is the word "failed" when it refused the request.
inline bool isFailedReply(const QByteArray& reply)
{
    return sameWord(replyText(reply).trimmed(), QStringLiteral("failed"));
}

// The member values of `name` that are objects, in document order; nullopt when the member is no object.
template <typename T, typename Read>
std::optional<std::vector<T>> readObjects(const JsonValue& root, std::string_view name, Read read)
{
    const JsonValue part = root.member(name);
    if (!part.isObject())
        return std::nullopt;
    std::vector<T> out;
    out.reserve(size_t(part.size()));
    for (const JsonValue value : part)
        if (value.isObject())
            read(value, out);
    return out;
}

} // namespace ovira
