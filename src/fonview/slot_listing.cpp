#include "fonview/slot_listing.h"

#include <algorithm>
#include <array>

#include "fonview/fon_file.h"
#include "fonview/fonview_messages.h"

namespace zeblo {

namespace {

enum class Align { kLeft, kRight };

struct Column {
  const char* title;
  Align align;
};

constexpr std::array<Column, 7> kColumns = {{
    {"Slot", Align::kRight},
    {"Name", Align::kLeft},
    {"Number", Align::kLeft},
    {"Bps", Align::kRight},
    {"Data", Align::kRight},
    {"Parity", Align::kLeft},
    {"Stop", Align::kRight},
}};

constexpr const char* kColumnGap = "  ";

using Row = std::array<ShownText, kColumns.size()>;

ShownText plain(std::string text) {
  std::size_t width = text.size();
  return {std::move(text), width};
}

Row row_of(std::size_t slot, const DIAL_DIRECTORY_RECORD& r, const Cp437Text& charset) {
  return {plain(std::to_string(slot)),     charset.show(r.NAME.view()),
          charset.show(r.PHNUMBER.view()), plain(std::to_string(r.BAUD)),
          plain(std::to_string(r.LENGTH)), plain(parity_letter(r.PARITY)),
          plain(std::to_string(r.STOP))};
}

std::vector<Row> rows_of(const std::vector<DIAL_DIRECTORY_RECORD>& records, ShowSlots slots,
                         const Cp437Text& charset) {
  std::vector<Row> rows;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (slots == ShowSlots::kAll || slot_used(records[i])) {
      rows.push_back(row_of(i + 1, records[i], charset));
    }
  }
  return rows;
}

std::string line_of(const Row& row, const std::array<std::size_t, kColumns.size()>& widths) {
  std::string line;
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    if (c > 0) line += kColumnGap;
    std::string pad(widths[c] - std::min(widths[c], row[c].width), ' ');
    line += kColumns[c].align == Align::kRight ? pad + row[c].text : row[c].text + pad;
  }
  // Padding after the last visible character is noise in a file or a diff.
  line.erase(line.find_last_not_of(' ') + 1);
  return line + '\n';
}

}  // namespace

std::string parity_letter(TPARITY parity) {
  switch (parity) {
    case TPARITY::NONE:
      return "N";
    case TPARITY::EVEN:
      return "E";
    case TPARITY::ODDD:
      return "O";
  }
  return std::to_string(static_cast<unsigned>(parity));
}

std::string format_table(const std::vector<DIAL_DIRECTORY_RECORD>& records, ShowSlots slots,
                         const Cp437Text& charset) {
  std::vector<Row> rows = rows_of(records, slots, charset);
  Row header;
  std::array<std::size_t, kColumns.size()> widths{};
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    header[c] = plain(kColumns[c].title);
    widths[c] = header[c].width;
  }
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < kColumns.size(); ++c) widths[c] = std::max(widths[c], row[c].width);
  }
  std::string table = line_of(header, widths);
  for (const Row& row : rows) table += line_of(row, widths);
  auto used = std::count_if(records.begin(), records.end(), slot_used);
  table += fonview_slots_used(static_cast<std::size_t>(used), records.size()) + '\n';
  return table;
}

std::string csv_header() {
  return "file,slot,name,number,bps,data_bits,parity,stop_bits\n";
}

std::string format_csv(const std::string& file, const std::vector<DIAL_DIRECTORY_RECORD>& records,
                       ShowSlots slots, const Cp437Text& charset) {
  std::string csv;
  for (const Row& row : rows_of(records, slots, charset)) {
    csv += csv_field(file);
    for (const ShownText& cell : row) csv += ',' + csv_field(cell.text);
    csv += '\n';
  }
  return csv;
}

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace zeblo
