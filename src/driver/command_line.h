#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zeblo {

// The first parameters that are switches, not file names: the help screen's, in the order they
// are tried, and the version's. The man page, the completion and the README name them too,
// and a test holds them to these.
inline constexpr std::string_view kHelpSwitches[] = {"/?", "?", "-?", "-h", "--help"};
inline constexpr std::string_view kVersionSwitch = "--version";

// The options that stand before either form of the run: carry last month's directory files
// over, or only say what that would change. The man page, the completion and the README name
// them too.
inline constexpr std::string_view kKeepSwitch = "--keep";
inline constexpr std::string_view kChangesSwitch = "--changes";

// Takes the first parameter as INFILE and the optional second as MAXBAUD. A name that names no
// entry, where exactly one entry of its directory is that name in other letter case, is taken
// as that entry. Returns an exit code when the run ends here (help, version, a name that
// matches nothing); nothing when the run goes on. Messages are printed here.
std::optional<int> VALIDATE_PARAM(std::span<const std::string_view> params);

}  // namespace zeblo
