#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zeblo {

// The rates the command line accepts, in the order they are tried.
inline constexpr std::uint16_t MAXBAUDA[] = {300, 1200, 2400, 9600, 19200, 38400, 14400};

// Takes the first parameter as INFILE and the optional second as MAXBAUD. Returns an exit code
// when the run ends here (help, version, a name that matches nothing); nothing when the run
// goes on. Messages are printed here.
std::optional<int> VALIDATE_PARAM(std::span<const std::string_view> params);

}  // namespace zeblo
