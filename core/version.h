#pragma once

namespace ovira {

// The release number the service compares against, and the text users see.
inline constexpr char kProgramVersion[] = "20250403";
inline constexpr char kProgramVersionText[] = "3 February 2025";
inline constexpr char kUserAgent[] = "Hydrovale Windows 20250403";

} // namespace ovira
