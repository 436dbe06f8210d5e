// Feeds any bytes to the reply reader and walks whatever tree it gives, through every accessor.

#include "core/json/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace ovira;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Iterative, since a reply may nest far deeper than the stack allows.
void walk(const JsonValue root)
{
    std::vector<JsonValue> pending{root};
    while (!pending.empty()) {
        const JsonValue value = pending.back();
        pending.pop_back();
        check(value.isValid());
        (void)value.text();
        (void)value.name();
        (void)value.toBool();
        const int size = value.size();
        check(size == 0 || value.isObject() || value.isArray());
        check(!value.at(-1).isValid() && !value.at(size).isValid());
        int i = 0;
        for (const JsonValue child : value) {
            const JsonValue same = value.at(i);
            check(same.raw().data() == child.raw().data() && same.rawName() == child.rawName());
            if (value.isObject()) {
                // The first member of a name, in any case, is at or before this one.
                const JsonValue first = value.member(child.rawName());
                check(first.isValid() && first.rawName().size() == child.rawName().size());
                check(value.exactMember(child.rawName()).isValid());
            } else {
                check(child.rawName().empty());
            }
            pending.push_back(child);
            ++i;
        }
        check(i == size);
        (void)value.member("sukses");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Raw data, so a read past the caller's bytes is caught, not hidden by a copy's terminator.
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const JsonDocument doc = JsonDocument::parse(body);
    if (!doc.isValid()) {
        check(!doc.errorText().isEmpty() && !doc.root().isValid());
        return 0;
    }
    walk(doc.root());
    return 0;
}
