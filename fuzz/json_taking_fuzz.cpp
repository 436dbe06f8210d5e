// Feeds any bytes to the parse that reads a body where it lies (JsonDocument::parseWithTaking), laid out in its
// storage every way a body comes: exact size, with room past it (short of the padding, just enough, more), with room
// before it (as an erase from the front, a stripped byte order mark, leaves it), shared with another holder, or raw
// data it does not own. Each must read as the copying parse reads it, and a body not read in place must be left as
// received. The graph reply, the program's own caller, is read from bodies with room before them too.

#include "core/graphs/graph_reply.h"
#include "core/json/json.h"
#include "core/util/spare_storage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace ovira;

namespace {

// Aborts naming the line of the check that failed.
void checkAt(bool condition, int line)
{
    if (!condition) {
        std::fprintf(stderr, "json_taking_fuzz: check at line %d failed\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

// Every event the parse hands over, in order. Watches "w", takes "t" and stops at a key "stop", as the tests' reader
// does; with `all`, watches every root member instead.
class EventLog : public JsonRootMembers {
public:
    explicit EventLog(bool all) : m_all(all) {}
    std::string log;

    Use use(std::string_view name) override
    {
        log.append("[").append(name).append("]");
        if (m_all)
            return Use::Watch;
        return name == "w" ? Use::Watch : name == "t" ? Use::Take : Use::Leave;
    }
    bool scalar(JsonType type, std::string_view text, int depth) override
    {
        log.append(" ").append(std::to_string(depth)).append(":").append(std::to_string(int(type))).append(text);
        return true;
    }
    bool key(std::string_view name, int depth) override
    {
        log.append(" ").append(std::to_string(depth)).append(".").append(name);
        return name != "stop";
    }
    bool open(JsonType type, int depth) override
    {
        log.append(" ").append(std::to_string(depth)).append(type == JsonType::Object ? "{" : "[");
        return true;
    }
    bool close(int depth) override
    {
        log.append(" ").append(std::to_string(depth)).append("/");
        return true;
    }

private:
    bool m_all;
};

// The two trees hold the same values, names and types in the same order. Iterative, since a body may nest deeply.
bool sameTree(const JsonValue a, const JsonValue b)
{
    std::vector<std::pair<JsonValue, JsonValue>> pending{{a, b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (x.type() != y.type() || x.raw() != y.raw() || x.rawName() != y.rawName() || x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i)
            pending.emplace_back(x.at(i), y.at(i));
    }
    return true;
}

enum class Holding { Own, Shared, Raw };

struct Layout {
    qsizetype front; // room before the body, within its block
    qsizetype room;  // room past the body, within its block
    Holding holding;
    bool allMembers; // which reader
};

// What the parse writes past a body it reads in place with bytes past ASCII to check.
constexpr qsizetype kPadding = 16;

// Around the parse's 16 bytes of padding and the 2 bytes Qt keeps past every QByteArray's room; 3 in front is what
// a stripped byte order mark leaves.
constexpr Layout kLayouts[] = {
    {0, 0, Holding::Own, false}, // exact size
    {0, 13, Holding::Own, true},
    {0, 15, Holding::Own, false},
    {0, 16, Holding::Own, true},
    {0, 64, Holding::Own, false},
    {3, 0, Holding::Own, true},
    {3, 13, Holding::Own, false},
    {3, 16, Holding::Own, true},
    {40, 0, Holding::Own, false},
    {40, 8, Holding::Own, true},
    {40, 14, Holding::Own, false},
    {40, 16, Holding::Own, true},
    {40, 0, Holding::Shared, false},
    {0, 64, Holding::Shared, true},
    {0, 0, Holding::Raw, false},
};

// A body of its own with exactly `front` bytes of room before it and `room` past it. An empty one has none before
// it: Qt's erase of every byte leaves the data where it was.
QByteArray laidOut(std::string_view body, qsizetype front, qsizetype room)
{
    if (body.empty())
        front = 0;
    QByteArray out;
    out.reserve(front + qsizetype(body.size()) + room);
    out.append(QByteArray(front, ' '));
    out.append(body.data(), qsizetype(body.size()));
    out.remove(0, front);
    check(freeSpaceAtFront(out) == front);
    check(out.capacity() == 0 || roomOf(out) == body.size() + size_t(room));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The caller's copy: what every layout must leave as received when it is not read in place.
    const QByteArray original(bytes.data(), qsizetype(size));
    // A shelf that keeps what it is given, as it does while a load of this size runs.
    spare::startLoad(size);

    EventLog expectedLogs[2] = {EventLog(false), EventLog(true)};
    const JsonDocument expected[2] = {JsonDocument::parseWith(original, expectedLogs[0]),
                                      JsonDocument::parseWith(original, expectedLogs[1])};

    // Past a byte order mark, as the parse reads it.
    const std::string_view text = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    const bool ascii = std::none_of(text.begin(), text.end(), [](char c) { return (unsigned char)c >= 0x80; });

    int i = 0;
    for (const Layout& layout : kLayouts) {
        ++i;
        const int reader = layout.allMembers ? 1 : 0;
        SpareContainers<QByteArray> spare;
        QByteArray given = layout.holding == Holding::Raw ? QByteArray::fromRawData(bytes.data(), qsizetype(size))
                                                          : laidOut(bytes, layout.front, layout.room);
        const QByteArray other = layout.holding == Holding::Shared ? given : QByteArray();
        const char* const where = given.constData();

        EventLog log(layout.allMembers);
        JsonDocument document = JsonDocument::parseWithTaking(given, log, spare);
        check(log.log == expectedLogs[reader].log);
        check(document.isValid() == expected[reader].isValid());
        if (layout.holding == Holding::Shared)
            check(other == original && other.constData() == where);

        const bool readInPlace = given.isEmpty() && size > 0;
        if (!readInPlace) {
            // Read from a copy, or not read: the caller's bytes as received, where they were (an empty body has no
            // bytes to keep where they were).
            check(given == original && (size == 0 || given.constData() == where));
            check(document.takeBody().isNull());
        }
        if (!document.isValid())
            continue;
        check(sameTree(document.root(), expected[reader].root()));
        if (!readInPlace)
            continue;
        // Only a body of its own, with no escape and no zero byte, is read where it lies, and one with bytes past
        // ASCII only when the parse's padding fits in the room past it.
        check(layout.holding == Holding::Own);
        check(!std::memchr(bytes.data(), '\\', size) && !std::memchr(bytes.data(), 0, size));
        check(ascii || layout.room >= kPadding);
        if (i % 2) {
            // Taken back as received, the document is done with.
            check(document.takeBody() == original);
            check(!document.isValid());
        } else {
            // Freed, the document gives the storage to the shelf.
            document = {};
            check(spare.takeLargest().constData() == where);
        }
    }

    // The program's caller of the taking parse, from bodies with room before them: it reads as the copying path.
    const GrafiekeReply copied = parseGrafiekeReply(original);
    for (const Layout& layout : {Layout{3, 13, Holding::Own, false}, Layout{40, 0, Holding::Own, false}}) {
        const GrafiekeReply taken = parseGrafiekeReply(laidOut(bytes, layout.front, layout.room));
        check(taken.reached == copied.reached && taken.records.size() == copied.records.size());
    }
    return 0;
}
