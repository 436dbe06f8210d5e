#pragma once

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

namespace ovira {

// Storage a finished load hands to the next one instead of freeing it. A load's rows and points are tens of
// thousands of fresh pages, and a page touched for the first time costs more than what is written on it; each
// worker thread has a heap of its own, and a heap wholly freed goes back to the system, so storage freed by one
// load is seldom what the next load, on another worker, is given. The spares are let go once the program has
// settled, and those far larger than the load at hand as it starts.
namespace spare {

// A load of `replyBytes` starts: spares far larger than such a load needs are let go, and what is given back
// later is kept only within that bound.
void startLoad(size_t replyBytes);
// Lets every spare go.
void releaseAll();
// With false, nothing is kept from now on: what the benches show beside the program's figures.
void setKeeping(bool keep);

// What every kind of spare storage does. A load starting or the program settling reaches every listed shelf from
// whichever thread it runs on, so a shelf is listed only while it is whole: the most-derived class (which is final)
// lists itself as the last step of its constructor and unlists itself as the first step of its destructor.
class Shelf {
public:
    Shelf(const Shelf&) = delete;
    Shelf& operator=(const Shelf&) = delete;
    // Keeps no more than `bytes`, letting the largest go first.
    virtual void keepWithin(size_t bytes) = 0;

protected:
    Shelf() = default;
    // Aborts when the shelf is still listed: it would be reached half torn down.
    virtual ~Shelf();
    void list();
    // Waits for any walk of the shelves under way: once it returns, nothing reaches this shelf.
    void unlist();

private:
    bool m_listed = false;
};

// How much a shelf may keep for the load at hand: a few loads' worth of what its reply holds.
size_t shelfBound();

// Gives the whole pages within [data, data + bytes) back to the system, their contents lost, before the storage is
// freed. Freed storage that joins the free end of a worker's heap would otherwise stay resident: trimming reaches
// only the main heap's end.
void givePagesBack(const void* data, size_t bytes);

// Has the whole pages within [data, data + bytes) that are not yet in memory made ready in one call, their contents
// kept. Room reserved for a load is then written page after page, and a page first written costs a fault of its
// own: the one call does that work without a fault a page, which in a virtual machine costs several times the
// page's own work. Does nothing where the system cannot.
void prefault(const void* data, size_t bytes);

} // namespace spare

// Qt's implicitly shared containers (QList, QByteArray): several may hold one block of storage.
template <class C>
concept SharedQtContainer = requires(const C& c) {
    c.isDetached();
    c.capacity();
    c.constData();
};

// Room freed at the front of a Qt container's block (after an erase from the front), which lies before constData()
// yet counts in capacity().
inline qsizetype freeSpaceAtFront(const QByteArray& v)
{
    // QByteArray offers its data pointer only in a non-const form; reading it detaches nothing.
    return const_cast<QByteArray&>(v).data_ptr().freeSpaceAtBegin();
}

template <class T> qsizetype freeSpaceAtFront(const QList<T>& v)
{
    // Qt 6.4's QList does not offer its data pointer, which is all it holds.
    static_assert(sizeof(QList<T>) == sizeof(QArrayDataPointer<T>));
    return reinterpret_cast<const QArrayDataPointer<T>&>(v).freeSpaceAtBegin();
}

// A container emptied with its room kept; false when it cannot keep its room (a shared Qt container).
template <class T> bool emptyKeepingRoom(std::vector<T>& v)
{
    v.clear();
    return true;
}

template <SharedQtContainer C> bool emptyKeepingRoom(C& v)
{
    // Only a container no one else holds keeps its room when emptied; a shared one would be copied first.
    if (!v.isDetached())
        return false;
    v.resize(0);
    return true;
}

template <class T> const void* dataOf(const std::vector<T>& v)
{
    return v.data();
}

template <SharedQtContainer C> const void* dataOf(const C& v)
{
    return v.constData();
}

template <class T> size_t roomOf(const std::vector<T>& v)
{
    return v.capacity();
}

// The room a Qt container has is what follows its data: the only part of its block given back or reused.
template <SharedQtContainer C> size_t roomOf(const C& v)
{
    return size_t(v.capacity() - freeSpaceAtFront(v));
}

// Room for `count` elements, for a load's rows or points about to be written: room newly taken for them has its pages
// made ready at once (spare::prefault); room the container had, kept from an earlier load, is in memory already.
template <class C> void reserveReady(C& c, size_t count)
{
    if (roomOf(c) >= count)
        return;
    c.reserve(static_cast<decltype(c.capacity())>(count));
    spare::prefault(dataOf(c), std::min(count, roomOf(c)) * sizeof(typename C::value_type));
}

// Emptied containers of one kind, for containers of about the same sizes in the next load. Thread-safe.
template <class Container> class SpareContainers final : public spare::Shelf {
public:
    SpareContainers() { list(); }
    ~SpareContainers() override { unlist(); }

    // An emptied container with room for `count` elements: the smallest kept that is large enough, or a new one.
    Container take(size_t count)
    {
        if (count == 0)
            return {};
        const std::lock_guard lock(m_guard);
        return takeOut(m_kept.lower_bound(count));
    }

    // The largest kept, for a container whose size is known only as it is filled.
    Container takeLargest()
    {
        const std::lock_guard lock(m_guard);
        return takeOut(m_kept.empty() ? m_kept.end() : std::prev(m_kept.end()));
    }

    // Keeps `container`'s room for a later take, within the bound for the load at hand; frees it otherwise.
    void give(Container&& container)
    {
        Container given = std::move(container);
        if (roomOf(given) == 0 || !emptyKeepingRoom(given))
            return;
        const size_t bytes = bytesOf(given);
        const std::lock_guard lock(m_guard);
        if (m_bytes + bytes > spare::shelfBound())
            return; // freed here, outside nothing that waits
        m_bytes += bytes;
        m_kept.emplace(roomOf(given), std::move(given));
    }

    void keepWithin(size_t bytes) override
    {
        std::vector<Container> freed;
        {
            const std::lock_guard lock(m_guard);
            while (!m_kept.empty() && m_bytes > bytes) {
                const auto largest = std::prev(m_kept.end());
                m_bytes -= bytesOf(largest->second);
                freed.push_back(std::move(largest->second));
                m_kept.erase(largest);
            }
        }
        for (const Container& c : freed)
            spare::givePagesBack(dataOf(c), bytesOf(c));
    }

private:
    using Kept = std::multimap<size_t, Container>; // by room, so that a take finds its fit without a scan

    // Called with m_guard held; `kept` may be the end: nothing kept fits.
    Container takeOut(typename Kept::iterator kept)
    {
        if (kept == m_kept.end())
            return {};
        Container taken = std::move(kept->second);
        m_kept.erase(kept);
        m_bytes -= bytesOf(taken);
        return taken;
    }

    static size_t bytesOf(const Container& c) { return roomOf(c) * sizeof(typename Container::value_type); }

    std::mutex m_guard;
    Kept m_kept;
    size_t m_bytes = 0;
};

} // namespace ovira
