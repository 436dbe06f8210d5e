#pragma once

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstddef>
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

// What every kind of spare storage does; kinds register themselves once, as they are made.
class Shelf {
public:
    Shelf();
    virtual ~Shelf();
    Shelf(const Shelf&) = delete;
    Shelf& operator=(const Shelf&) = delete;
    // Keeps no more than `bytes`, letting the largest go first.
    virtual void keepWithin(size_t bytes) = 0;
};

// How much a shelf may keep for the load at hand: a few loads' worth of what its reply holds.
size_t shelfBound();

// Gives the whole pages within [data, data + bytes) back to the system, their contents lost, before the storage is
// freed. Freed storage that joins the free end of a worker's heap would otherwise stay resident: trimming reaches
// only the main heap's end.
void givePagesBack(const void* data, size_t bytes);

} // namespace spare

// A container emptied with its room kept; false when it cannot keep its room (a shared QList).
template <class T> bool emptyKeepingRoom(std::vector<T>& v)
{
    v.clear();
    return true;
}

template <class T> bool emptyKeepingRoom(QList<T>& v)
{
    // Only a list no one else holds keeps its room when emptied; a shared one would be copied first.
    if (!v.isDetached())
        return false;
    v.resize(0);
    return true;
}

inline bool emptyKeepingRoom(QByteArray& v)
{
    if (!v.isDetached())
        return false;
    v.resize(0);
    return true;
}

template <class T> const void* dataOf(const std::vector<T>& v)
{
    return v.data();
}

template <class T> const void* dataOf(const QList<T>& v)
{
    return v.constData();
}

inline const void* dataOf(const QByteArray& v)
{
    return v.constData();
}

template <class T> size_t roomOf(const std::vector<T>& v)
{
    return v.capacity();
}

template <class T> size_t roomOf(const QList<T>& v)
{
    return size_t(v.capacity());
}

inline size_t roomOf(const QByteArray& v)
{
    return size_t(v.capacity());
}

// Emptied containers of one kind, for containers of about the same sizes in the next load. Thread-safe.
template <class Container> class SpareContainers final : public spare::Shelf {
public:
    // An emptied container with room for `count` elements: the smallest kept that is large enough, or a new one.
    Container take(size_t count)
    {
        if (count == 0)
            return {};
        const std::lock_guard lock(m_guard);
        auto best = m_kept.end();
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (roomOf(*it) >= count && (best == m_kept.end() || roomOf(*it) < roomOf(*best)))
                best = it;
        return takeOut(best);
    }

    // The largest kept, for a container whose size is known only as it is filled.
    Container takeLargest()
    {
        const std::lock_guard lock(m_guard);
        const auto largest = std::max_element(
            m_kept.begin(), m_kept.end(), [](const Container& a, const Container& b) { return roomOf(a) < roomOf(b); });
        return takeOut(largest);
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
        m_kept.push_back(std::move(given));
    }

    void keepWithin(size_t bytes) override
    {
        std::vector<Container> freed;
        {
            const std::lock_guard lock(m_guard);
            std::sort(m_kept.begin(), m_kept.end(),
                      [](const Container& a, const Container& b) { return roomOf(a) < roomOf(b); });
            while (!m_kept.empty() && m_bytes > bytes) {
                m_bytes -= bytesOf(m_kept.back());
                freed.push_back(std::move(m_kept.back()));
                m_kept.pop_back();
            }
        }
        for (const Container& c : freed)
            spare::givePagesBack(dataOf(c), bytesOf(c));
    }

private:
    // Called with m_guard held; `kept` may be the end: nothing kept fits.
    Container takeOut(typename std::vector<Container>::iterator kept)
    {
        if (kept == m_kept.end())
            return {};
        Container taken = std::move(*kept);
        m_kept.erase(kept);
        m_bytes -= bytesOf(taken);
        return taken;
    }

    static size_t bytesOf(const Container& c) { return roomOf(c) * sizeof(typename Container::value_type); }

    std::mutex m_guard;
    std::vector<Container> m_kept;
    size_t m_bytes = 0;
};

} // namespace ovira
