/*
 * Lays out decoded records as an aligned table or as CSV rows, appended to the caller's string.
 * Both forms take their cells from row_of(), which borrows text from the records and formats
 * numbers in place, so the records must outlive the row. The table needs two passes, one for the
 * widest cell of each column and one to write padded lines. CSV needs one, and quotes each field
 * where it already stands in the output.
 */
#include "fonview/slot_listing.h"

#include <algorithm>
#include <charconv>

#include "fonview/fon_file.h"
#include "fonview/fonview_messages.h"

namespace zeblo {

namespace {

enum class Align { kLeft, kRight };

struct Column {
  std::string_view title;
  Align align;
};

// Cells are matched to columns by position, so row_of(), widths_of() and kCsvHeader (after its
// file field) must keep this order.
constexpr std::array<Column, 7> kColumns = {{
    {"Slot", Align::kRight},
    {"Name", Align::kLeft},
    {"Number", Align::kLeft},
    {"Bps", Align::kRight},
    {"Data", Align::kRight},
    {"Parity", Align::kLeft},
    {"Stop", Align::kRight},
}};

constexpr std::string_view kColumnGap = "  ";

ShortField number_field(long value) {
  ShortField field;
  auto [end, error] =
      std::to_chars(field.chars.data(), field.chars.data() + field.chars.size(), value);
  // A value that needs more than the eight characters, such as 123456789, gives an empty field,
  // not a cut one.
  field.size = error == std::errc{} ? static_cast<std::size_t>(end - field.chars.data()) : 0;
  return field;
}

// One cell of a row: code page 437 text from the file (or a title), or a field formatted here.
struct Cell {
  std::string_view cp437;
  ShortField plain;
  bool is_plain = false;
  // Columns on the terminal, not bytes: in UTF-8 a character above 127 takes several bytes but one
  // column.
  std::size_t width = 0;
};

using Row = std::array<Cell, kColumns.size()>;
using Widths = std::array<std::size_t, kColumns.size()>;

Cell text_cell(std::string_view cp437, const Cp437Text& charset) {
  return {cp437, {}, false, charset.width(cp437)};
}

Cell plain_cell(ShortField field) {
  return {{}, field, true, field.size};
}

Row row_of(std::size_t slot, const DIAL_DIRECTORY_RECORD& r, const Cp437Text& charset) {
  return {plain_cell(number_field(static_cast<long>(slot))),
          text_cell(r.NAME.view(), charset),
          text_cell(r.PHNUMBER.view(), charset),
          plain_cell(number_field(r.BAUD)),
          plain_cell(number_field(r.LENGTH)),
          plain_cell(parity_letter(r.PARITY)),
          plain_cell(number_field(r.STOP))};
}

std::size_t digits(long value) {
  // Must agree with what number_field() writes, or the column is misaligned. A negative value
  // starts at 2 for its sign: -250 counts 2, then 3 and 4 as the rest goes through -25 and -2.
  std::size_t count = value < 0 ? 2 : 1;
  for (long rest = value / 10; rest != 0; rest /= 10) ++count;
  return count;
}

// The widths of row_of's cells, without formatting them.
Widths widths_of(std::size_t slot, const DIAL_DIRECTORY_RECORD& r, const Cp437Text& charset) {
  return {digits(static_cast<long>(slot)),
          charset.width(r.NAME.view()),
          charset.width(r.PHNUMBER.view()),
          digits(r.BAUD),
          digits(r.LENGTH),
          parity_letter(r.PARITY).size,
          digits(r.STOP)};
}

Row header_row(const Cp437Text& charset) {
  Row row;
  for (std::size_t c = 0; c < kColumns.size(); ++c) row[c] = text_cell(kColumns[c].title, charset);
  return row;
}

void append_cell_text(std::string& out, const Cell& cell, const Cp437Text& charset) {
  if (cell.is_plain) {
    out.append(cell.plain.view());
  } else {
    charset.append(out, cell.cp437);
  }
}

void append_line(std::string& out, const Row& row, const Widths& widths, const Cp437Text& charset) {
  std::size_t start = out.size();
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    if (c > 0) out.append(kColumnGap);
    // The min keeps the unsigned subtraction from wrapping round when a cell is wider than its
    // column; such a cell gets no padding.
    std::size_t pad = widths[c] - std::min(widths[c], row[c].width);
    if (kColumns[c].align == Align::kRight) out.append(pad, ' ');
    append_cell_text(out, row[c], charset);
    if (kColumns[c].align == Align::kLeft) out.append(pad, ' ');
  }
  // Padding after the last visible character is noise in a file or a diff.
  std::size_t last = out.find_last_not_of(' ');
  // In a line of blanks alone the search runs back past start into earlier text; the cut then
  // stops at start and leaves that text whole.
  out.resize(last == std::string::npos || last < start ? start : last + 1);
  out += '\n';
}

bool shown(const DIAL_DIRECTORY_RECORD& record, ShowSlots slots) {
  return slots == ShowSlots::kAll || slot_used(record);
}

// Quotes the field that starts at start, in place, when it holds a comma, a quote or a line
// break.
void quote_csv_tail(std::string& out, std::size_t start) {
  std::string_view field = std::string_view(out).substr(start);
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) return;
  // Counted before the resize, which may move the string and leave field pointing at freed memory.
  auto quotes = static_cast<std::size_t>(std::count(field.begin(), field.end(), '"'));
  std::size_t from = out.size();
  out.resize(out.size() + quotes + 2);
  std::size_t to = out.size();
  out[--to] = '"';
  // Copying from the back keeps characters not yet read from being overwritten. For a"b the text
  // grows from 3 to 6 characters: the closing quote goes to index 5, b to 4, the doubled quote to
  // 3 and 2, a to 1, and the opening quote to 0.
  while (from > start) {
    char c = out[--from];
    out[--to] = c;
    if (c == '"') out[--to] = '"';
  }
  out[--to] = '"';
}

}  // namespace

ShortField parity_letter(TPARITY parity) {
  switch (parity) {
    case TPARITY::NONE:
      return {{'N'}, 1};
    case TPARITY::EVEN:
      return {{'E'}, 1};
    case TPARITY::ODDD:
      return {{'O'}, 1};
  }
  return number_field(static_cast<long>(parity));
}

void append_table(std::string& out, std::span<const DIAL_DIRECTORY_RECORD> records, ShowSlots slots,
                  const Cp437Text& charset) {
  Row header = header_row(charset);
  Widths widths{};
  // Starting from the titles keeps the header aligned when no slot is shown or every value is
  // shorter than its title.
  for (std::size_t c = 0; c < kColumns.size(); ++c) widths[c] = header[c].width;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!shown(records[i], slots)) continue;
    // The slot is the record's place in the file, not a count of rows: with only slots 1 and 5 in
    // use, the rows are numbered 1 and 5.
    const Widths row = widths_of(i + 1, records[i], charset);
    for (std::size_t c = 0; c < kColumns.size(); ++c) widths[c] = std::max(widths[c], row[c]);
  }
  append_line(out, header, widths, charset);
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (shown(records[i], slots))
      append_line(out, row_of(i + 1, records[i], charset), widths, charset);
  }
  // Counts over all records whatever slots says, so the last line is the same with and without the
  // empty slots.
  auto used = std::count_if(records.begin(), records.end(), slot_used);
  out += fonview_slots_used(static_cast<std::size_t>(used), records.size());
  out += '\n';
}

void append_csv(std::string& out, std::string_view file,
                std::span<const DIAL_DIRECTORY_RECORD> records, ShowSlots slots,
                const Cp437Text& charset) {
  // The name is the same in every row, so it is converted and quoted once.
  std::string file_field;
  append_local_text(file_field, file, charset.local());
  quote_csv_tail(file_field, 0);
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!shown(records[i], slots)) continue;
    out += file_field;
    for (const Cell& cell : row_of(i + 1, records[i], charset)) {
      out += ',';
      std::size_t start = out.size();
      append_cell_text(out, cell, charset);
      // Quoting looks at the converted text: a line feed in a name has already become "^J" and
      // needs no quotes, while a comma still does.
      quote_csv_tail(out, start);
    }
    out += '\n';
  }
}

void append_csv_field(std::string& out, std::string_view text) {
  std::size_t start = out.size();
  out.append(text);
  quote_csv_tail(out, start);
}

}  // namespace zeblo
