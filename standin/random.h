#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace ovira::standin {

// SplitMix64: tiny, fast and the same on every compiler and library, so a seed always gives the same sample data
// (std:: distributions are not specified bit for bit).
class SplitMix64 {
public:
    explicit SplitMix64(quint64 seed) : state(seed) {}

    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // In [0, 1).
    double uniform() { return double(next() >> 11) * 0x1.0p-53; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // Whole number from low to high, both included.
    int between(int low, int high) { return low + int(next() % quint64(high - low + 1)); }
    bool chance(double probability) { return uniform() < probability; }
    // Roughly normal, mean 0 and deviation 1 (sum of four uniforms), without libm in the way.
    double bell() { return (uniform() + uniform() + uniform() + uniform() - 2.0) * 1.7320508075688772; }

    template <typename List> const auto& pick(const List& list) { return list[between(0, int(list.size()) - 1)]; }

private:
    quint64 state;
};

// FNV-1a, to derive a stable seed from a name.
inline quint64 hashName(const QByteArray& bytes, quint64 hash = 0xcbf29ce484222325ull)
{
    for (char c : bytes) {
        hash ^= quint8(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace ovira::standin
