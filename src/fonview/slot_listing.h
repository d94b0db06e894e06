#pragma once

#include <string>
#include <vector>

#include "convert/directory_record.h"
#include "fonview/cp437_text.h"

namespace zeblo {

enum class ShowSlots { kUsed, kAll };

// "N", "E" or "O"; any other byte as its number.
std::string parity_letter(TPARITY parity);

// One file as an aligned table: a header row, one row per slot shown and a count of the used
// slots. Every line ends in a newline.
std::string format_table(const std::vector<DIAL_DIRECTORY_RECORD>& records, ShowSlots slots,
                         const Cp437Text& charset);

// The header row of the CSV form, then one row per slot shown, each naming its file.
std::string csv_header();
std::string format_csv(const std::string& file, const std::vector<DIAL_DIRECTORY_RECORD>& records,
                       ShowSlots slots, const Cp437Text& charset);

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text);

}  // namespace zeblo
