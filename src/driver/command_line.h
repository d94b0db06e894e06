#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zeblo {

// Takes the first parameter as INFILE and the optional second as MAXBAUD. Returns an exit code
// when the run ends here (help, version, a name that matches nothing); nothing when the run
// goes on. Messages are printed here.
std::optional<int> VALIDATE_PARAM(std::span<const std::string_view> params);

}  // namespace zeblo
