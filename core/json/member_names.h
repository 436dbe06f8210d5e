#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace ovira {

// A reader's fixed list of member names, matched exactly (case counts) as a reply's members stream past. A large
// reply holds millions of member names: each is compared, as two whole words, only with the listed names of its
// length, with no call and no loop over its bytes. Names of up to 16 bytes, at most 32 of them.
template <size_t N> class MemberNames {
public:
    static constexpr size_t kLongest = 16;
    // What slotOf() gives for a name not in the list.
    static constexpr size_t kNone = N;

    consteval explicit MemberNames(const std::array<std::string_view, N>& names)
    {
        static_assert(N > 0 && N <= 32);
        for (size_t slot = 0; slot < N; ++slot) {
            const std::string_view name = names[slot];
            if (name.empty() || name.size() > kLongest)
                throw "a listed name is empty or longer than 16 bytes";
            m_byLength[name.size()] |= std::uint32_t(1) << slot;
            m_words[slot] = wordsOf(name);
        }
    }

    // The place of `name` in the list (the first, should a name stand twice), or kNone.
    constexpr size_t slotOf(std::string_view name) const
    {
        if (name.size() > kLongest)
            return kNone;
        std::uint32_t candidates = m_byLength[name.size()];
        if (candidates == 0)
            return kNone;
        const Words words = wordsOf(name);
        for (; candidates != 0; candidates &= candidates - 1) {
            const size_t slot = size_t(std::countr_zero(candidates));
            if (m_words[slot] == words)
                return slot;
        }
        return kNone;
    }

private:
    struct Words {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        constexpr bool operator==(const Words&) const = default;
    };

    // A name of up to 16 bytes as two words: names of one length have the same words only when they are the same.
    // Read in at most two loads that may overlap, rather than byte by byte.
    static constexpr Words wordsOf(std::string_view name)
    {
        const char* text = name.data();
        const size_t size = name.size();
        if (size >= 8)
            return {load<8>(text), load<8>(text + size - 8)};
        if (size >= 4)
            return {load<4>(text) | load<4>(text + size - 4) << 32, 0};
        if (size == 0)
            return {};
        return {load<1>(text) | load<1>(text + size / 2) << 8 | load<1>(text + size - 1) << 16, 0};
    }

    // `Bytes` bytes at `text` as a little-endian number.
    template <size_t Bytes> static constexpr std::uint64_t load(const char* text)
    {
        std::uint64_t value = 0;
        if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
            std::memcpy(&value, text, Bytes);
            return value;
        }
        for (size_t i = 0; i < Bytes; ++i)
            value |= std::uint64_t(static_cast<unsigned char>(text[i])) << (8 * i);
        return value;
    }

    // For each length, the slots of the names that long.
    std::array<std::uint32_t, kLongest + 1> m_byLength{};
    std::array<Words, N> m_words{};
};

} // namespace ovira
