#include "core/util/memory_pressure.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace ovira {

namespace {

// A share of stalled time, in percent, from which the memory kept for the next load is worth less than the system's.
constexpr double kStalledPercent = 10.0;
// The share of the memory still available below which the same holds.
constexpr double kAvailableShare = 0.1;

// The number after `key` in `text` ("some avg10=" in the pressure file, "MemAvailable:" in meminfo); -1 if none.
double numberAfter(std::string_view text, std::string_view key)
{
    const size_t at = text.find(key);
    if (at == std::string_view::npos)
        return -1;
    size_t from = at + key.size();
    while (from < text.size() && text[from] == ' ')
        ++from;
    double value = -1;
    const std::from_chars_result read = std::from_chars(text.data() + from, text.data() + text.size(), value);
    return read.ec == std::errc() ? value : -1;
}

std::string fileText(const char* path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path, "r")) {
        char buffer[4096];
        const size_t read = std::fread(buffer, 1, sizeof buffer, file);
        text.assign(buffer, read);
        std::fclose(file);
    }
    return text;
}

} // namespace

bool memoryUnderPressure(std::string_view pressure, std::string_view meminfo)
{
    if (numberAfter(pressure, "some avg10=") >= kStalledPercent)
        return true;
    const double total = numberAfter(meminfo, "MemTotal:");
    const double available = numberAfter(meminfo, "MemAvailable:");
    return total > 0 && available >= 0 && available < kAvailableShare * total;
}

bool memoryUnderPressure()
{
    // meminfo's lines up to MemAvailable lie within its first few hundred bytes.
    return memoryUnderPressure(fileText("/proc/pressure/memory"), fileText("/proc/meminfo"));
}

} // namespace ovira
