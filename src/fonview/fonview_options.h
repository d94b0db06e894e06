#pragma once

#include <string_view>

namespace zeblo {

// What an option asks of fonview.
enum class FonviewOption { kAllSlots, kCsv, kHelp, kEndOfOptions };

struct FonviewOptionName {
  std::string_view name;
  FonviewOption option;
};

// Every option fonview takes, under each of its names. The help, the man page, the completion
// and the README name them too, and a test holds them to this table.
inline constexpr FonviewOptionName kFonviewOptions[] = {
    {"--all", FonviewOption::kAllSlots}, {"-a", FonviewOption::kAllSlots},
    {"--csv", FonviewOption::kCsv},      {"--help", FonviewOption::kHelp},
    {"-h", FonviewOption::kHelp},        {"--", FonviewOption::kEndOfOptions},
};

}  // namespace zeblo
