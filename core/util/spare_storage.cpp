#include "core/util/spare_storage.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace ovira::spare {

namespace {

// A load's rows and points together take a few times its reply; this many replies' worth is kept of each kind.
constexpr size_t kRepliesKept = 4;
// Small loads keep at least this much: a fortnight's storage is not worth giving back.
constexpr size_t kLeastKept = size_t(2) << 20;

struct Shelves {
    std::mutex guard;
    std::vector<Shelf*> all;
    std::atomic<size_t> replyBytes{0};
    std::atomic<bool> keeping{true};

    static Shelves& instance()
    {
        static Shelves shelves;
        return shelves;
    }
};

void keepEachWithin(size_t bytes)
{
    Shelves& shelves = Shelves::instance();
    const std::lock_guard lock(shelves.guard);
    for (Shelf* shelf : shelves.all)
        shelf->keepWithin(bytes);
}

} // namespace

void Shelf::list()
{
    Shelves& shelves = Shelves::instance();
    const std::lock_guard lock(shelves.guard);
    shelves.all.push_back(this);
    m_listed = true;
}

void Shelf::unlist()
{
    Shelves& shelves = Shelves::instance();
    const std::lock_guard lock(shelves.guard);
    std::erase(shelves.all, this);
    m_listed = false;
}

Shelf::~Shelf()
{
    if (m_listed) {
        std::fputs("a spare storage shelf was destroyed while still listed\n", stderr);
        std::abort();
    }
}

size_t shelfBound()
{
    if (!Shelves::instance().keeping)
        return 0;
    return std::max(kLeastKept, kRepliesKept * Shelves::instance().replyBytes.load());
}

void startLoad(size_t replyBytes)
{
    Shelves::instance().replyBytes = replyBytes;
    keepEachWithin(shelfBound());
}

void setKeeping(bool keep)
{
    Shelves::instance().keeping = keep;
    if (!keep)
        releaseAll();
}

void releaseAll()
{
    keepEachWithin(0);
}

namespace {

// Advises the system of the whole pages within [data, data + bytes); does nothing where it cannot. A failure (a system
// older than the advice) leaves the pages as they were.
void advisePages([[maybe_unused]] const void* data, [[maybe_unused]] size_t bytes, [[maybe_unused]] int advice)
{
#if defined(__linux__)
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t to = (uintptr_t(data) + bytes) & ~(page - 1);
    if (data && to > from)
        madvise(reinterpret_cast<void*>(from), to - from, advice);
#endif
}

} // namespace

void givePagesBack([[maybe_unused]] const void* data, [[maybe_unused]] size_t bytes)
{
#if defined(__linux__)
    advisePages(data, bytes, MADV_DONTNEED);
#endif
}

void prefault([[maybe_unused]] const void* data, [[maybe_unused]] size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    advisePages(data, bytes, MADV_POPULATE_WRITE);
#endif
}

} // namespace ovira::spare
