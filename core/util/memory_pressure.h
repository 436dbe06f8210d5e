#pragma once

#include <string_view>

namespace ovira {

// Whether the system is short of memory now: tasks stalled waiting for memory in a tenth or more of the last ten
// seconds (Linux's pressure stall information), or less than a tenth of the memory left to take without reclaim.
// Two small reads of /proc, cheap enough for a timer; false where neither can be read.
bool memoryUnderPressure();

// The same from the text of /proc/pressure/memory and of /proc/meminfo; either may be empty (not readable).
bool memoryUnderPressure(std::string_view pressure, std::string_view meminfo);

} // namespace ovira
