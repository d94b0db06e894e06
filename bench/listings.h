#pragma once

// Listings for the benchmarks, in the Korvane layout and of the benchmarks' own making.
#include <cstdint>
#include <string>
#include <string_view>

namespace bench {

// A listing of `boards` BBS lines under a short header, with CR LF line ends and a Ctrl-Z.
std::string listing_text(int boards);

// The same with an "o" of every name as code page 437's o-umlaut, saved by an editor as UTF-8.
std::string listing_saved_as_utf8(int boards);

// Writes a listing of about `bytes` bytes: lines of kLongLine characters of other text, with
// `boards` BBS lines spread evenly among them, flushed to disk so that no write-back runs
// while it is read. Returns the number of lines, or 0 when the file cannot be written.
inline constexpr std::size_t kLongLine = 10000;
std::uint64_t write_long_listing(const std::string& path, std::uint64_t bytes, int boards);

// Returns false when the file cannot be written.
bool write_file(const std::string& path, std::string_view bytes);

}  // namespace bench
