#include "fonview/slot_listing.h"

#include <algorithm>
#include <array>

#include "fonview/fon_file.h"
#include "fonview/fonview_messages.h"

namespace zeblo {

namespace {

enum class Align { LEFT, RIGHT };

struct Column {
  const char* title;
  Align align;
};

constexpr std::array<Column, 7> COLUMNS = {{
    {"Slot", Align::RIGHT},
    {"Name", Align::LEFT},
    {"Number", Align::LEFT},
    {"Bps", Align::RIGHT},
    {"Data", Align::RIGHT},
    {"Parity", Align::LEFT},
    {"Stop", Align::RIGHT},
}};

constexpr const char* COLUMN_GAP = "  ";

using Row = std::array<ShownText, COLUMNS.size()>;

ShownText PLAIN(std::string text) {
  std::size_t width = text.size();
  return {std::move(text), width};
}

Row ROW_OF(std::size_t slot, const DIAL_DIRECTORY_RECORD& r, const Cp437Text& charset) {
  return {PLAIN(std::to_string(slot)),     charset.SHOW(r.NAME.view()),
          charset.SHOW(r.PHNUMBER.view()), PLAIN(std::to_string(r.BAUD)),
          PLAIN(std::to_string(r.LENGTH)), PLAIN(PARITY_LETTER(r.PARITY)),
          PLAIN(std::to_string(r.STOP))};
}

std::vector<Row> ROWS_OF(const std::vector<DIAL_DIRECTORY_RECORD>& records, ShowSlots slots,
                         const Cp437Text& charset) {
  std::vector<Row> rows;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (slots == ShowSlots::ALL || SLOT_USED(records[i])) {
      rows.push_back(ROW_OF(i + 1, records[i], charset));
    }
  }
  return rows;
}

std::string LINE_OF(const Row& row, const std::array<std::size_t, COLUMNS.size()>& widths) {
  std::string line;
  for (std::size_t c = 0; c < COLUMNS.size(); ++c) {
    if (c > 0) line += COLUMN_GAP;
    std::string pad(widths[c] - std::min(widths[c], row[c].width), ' ');
    line += COLUMNS[c].align == Align::RIGHT ? pad + row[c].text : row[c].text + pad;
  }
  // Padding after the last visible character is noise in a file or a diff.
  line.erase(line.find_last_not_of(' ') + 1);
  return line + '\n';
}

}  // namespace

std::string PARITY_LETTER(TPARITY parity) {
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

std::string FORMAT_TABLE(const std::vector<DIAL_DIRECTORY_RECORD>& records, ShowSlots slots,
                         const Cp437Text& charset) {
  std::vector<Row> rows = ROWS_OF(records, slots, charset);
  Row header;
  std::array<std::size_t, COLUMNS.size()> widths{};
  for (std::size_t c = 0; c < COLUMNS.size(); ++c) {
    header[c] = PLAIN(COLUMNS[c].title);
    widths[c] = header[c].width;
  }
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < COLUMNS.size(); ++c) widths[c] = std::max(widths[c], row[c].width);
  }
  std::string table = LINE_OF(header, widths);
  for (const Row& row : rows) table += LINE_OF(row, widths);
  auto used = std::count_if(records.begin(), records.end(), SLOT_USED);
  table += FONVIEW_SLOTS_USED(static_cast<std::size_t>(used), records.size()) + '\n';
  return table;
}

std::string CSV_HEADER() {
  return "file,slot,name,number,bps,data_bits,parity,stop_bits\n";
}

std::string FORMAT_CSV(const std::string& file, const std::vector<DIAL_DIRECTORY_RECORD>& records,
                       ShowSlots slots, const Cp437Text& charset) {
  std::string csv;
  for (const Row& row : ROWS_OF(records, slots, charset)) {
    csv += CSV_FIELD(file);
    for (const ShownText& cell : row) csv += ',' + CSV_FIELD(cell.text);
    csv += '\n';
  }
  return csv;
}

std::string CSV_FIELD(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace zeblo
