#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/outside_text.h"
#include "convert/record/directory_record.h"

namespace zeblo {

enum class ShowSlots { kUsed, kAll };

// A number or a parity letter, formatted in place.
struct ShortField {
  std::array<char, 8> chars{};
  std::size_t size = 0;
  std::string_view view() const { return {chars.data(), size}; }
};

// "N", "E" or "O"; any other byte as its number.
ShortField parity_letter(TPARITY parity);

// Each form appends to out, so that one buffer holds a whole file's lines and no field needs
// a string of its own.

// One file as an aligned table: a header row, one row per slot shown and a count of the used
// slots. Every line ends in a newline.
void append_table(std::string& out, std::span<const DIAL_DIRECTORY_RECORD> records, ShowSlots slots,
                  const Cp437Text& charset);

// The header row of the CSV form, then one row per slot shown, each naming its file (in the
// terminal's own character set, shown safely).
inline constexpr std::string_view kCsvHeader =
    "file,slot,name,number,bps,data_bits,parity,stop_bits\n";
void append_csv(std::string& out, std::string_view file,
                std::span<const DIAL_DIRECTORY_RECORD> records, ShowSlots slots,
                const Cp437Text& charset);

// A CSV field, quoted when it holds a comma, a quote or a line break.
void append_csv_field(std::string& out, std::string_view text);

}  // namespace zeblo
