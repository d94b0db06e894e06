// The floor for fonview: the same bytes, printed with stdio by the plainest code that makes
// them, for directory files whose names and numbers are printable ASCII (the benchmark's).
//   fonview_floor [--csv] FILE...
// Exits 3 on a file it cannot show that way, so that a benchmark never times a wrong floor.
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kRecordSize = 118;
constexpr int kSlots = 200;

struct Slot {
  char name[28];
  char number[20];
  int bps, data_bits, stop_bits;
  char parity;
};

// Puts the low byte first, so 0x60 0x09 gives 0x0960, which is 2400. The result lies between 0 and
// 65535 whatever the sign of char.
int word(const unsigned char* at) {
  return at[0] | at[1] << 8;
}

// The cast to short brings the top bit back as a sign: 0xFF 0xFF reads as 65535 in word() and
// comes out as -1.
int signed_word(const unsigned char* at) {
  return static_cast<short>(word(at));
}

// A length-prefixed string of printable ASCII, or false.
bool text(const unsigned char* at, int capacity, char* out) {
  int length = at[0];
  // The capacity is one less than the caller's array (27 for name[28], 19 for number[20]), so this
  // check also leaves room for the terminator.
  if (length > capacity) return false;
  for (int i = 0; i < length; ++i) {
    if (at[1 + i] < 0x20 || at[1 + i] > 0x7e) return false;
    out[i] = static_cast<char>(at[1 + i]);
  }
  out[length] = '\0';
  return true;
}

bool read_slots(const char* path, Slot* slots) {
  // One byte more than 200 records: a file that is too long reads as 23601 bytes and is refused
  // instead of being shown cut off.
  static unsigned char bytes[kSlots * kRecordSize + 1];
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return false;
  std::size_t got = std::fread(bytes, 1, sizeof bytes, in);
  std::fclose(in);
  if (got != kSlots * kRecordSize) return false;
  for (int i = 0; i < kSlots; ++i) {
    const unsigned char* r = bytes + static_cast<std::size_t>(i) * kRecordSize;
    Slot& s = slots[i];
    // The parity byte has to be checked here, before it picks a letter from "NEO": 0 gives N, 1
    // gives E, 2 gives O.
    if (!text(r, 27, s.name) || !text(r + 30, 19, s.number) || r[56] > 2) return false;
    s.bps = word(r + 50);
    s.data_bits = signed_word(r + 52);
    s.stop_bits = signed_word(r + 54);
    s.parity = "NEO"[r[56]];
  }
  return true;
}

bool used(const Slot& s) {
  return s.name[0] != '\0' || s.number[0] != '\0';
}

// Counts the characters %d prints, the minus sign included. 0 gives 1; -12 starts at 2 and, as
// division truncates to -1, ends at 3.
int digits(int value) {
  int count = value < 0 ? 2 : 1;
  for (int rest = value / 10; rest != 0; rest /= 10) ++count;
  return count;
}

int at_least(int width, int value) {
  return width > value ? width : value;
}

// Goes through the slots twice, since a column's width depends on its longest value and the title
// line comes first.
void table(const char* path, const Slot* slots, bool first) {
  // The widths of the titles, to start with.
  int slot_w = 4;
  int name_w = 4;
  int number_w = 6;
  int bps_w = 3;
  int data_w = 4;
  int stop_w = 4;
  int count = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (!used(slots[i])) continue;
    ++count;
    slot_w = at_least(slot_w, digits(i + 1));
    name_w = at_least(name_w, static_cast<int>(std::strlen(slots[i].name)));
    number_w = at_least(number_w, static_cast<int>(std::strlen(slots[i].number)));
    bps_w = at_least(bps_w, digits(slots[i].bps));
    data_w = at_least(data_w, digits(slots[i].data_bits));
    stop_w = at_least(stop_w, digits(slots[i].stop_bits));
  }
  if (!first) std::putchar('\n');
  std::printf("%s\n%*s  %-*s  %-*s  %*s  %*s  Parity  %*s\n", path, slot_w, "Slot", name_w, "Name",
              number_w, "Number", bps_w, "Bps", data_w, "Data", stop_w, "Stop");
  for (int i = 0; i < kSlots; ++i) {
    const Slot& s = slots[i];
    if (!used(s)) continue;
    // The seven spaces after the one parity letter match the title "Parity" and its two-space gap:
    // eight characters in both lines.
    std::printf("%*d  %-*s  %-*s  %*d  %*d  %c       %*d\n", slot_w, i + 1, name_w, s.name,
                number_w, s.number, bps_w, s.bps, data_w, s.data_bits, s.parity, stop_w,
                s.stop_bits);
  }
  std::printf("%d of %d slots used\n", count, kSlots);
}

// A field with a comma, quote or line end is put in quotes and its own quotes are doubled, so a"b
// becomes "a""b".
void csv_field(const char* text) {
  if (std::strpbrk(text, ",\"\r\n") == nullptr) {
    std::fputs(text, stdout);
    return;
  }
  std::putchar('"');
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"') std::putchar('"');
    std::putchar(*c);
  }
  std::putchar('"');
}

void csv(const char* path, const Slot* slots) {
  for (int i = 0; i < kSlots; ++i) {
    const Slot& s = slots[i];
    if (!used(s)) continue;
    csv_field(path);
    std::printf(",%d,", i + 1);
    csv_field(s.name);
    std::putchar(',');
    csv_field(s.number);
    std::printf(",%d,%d,%c,%d\n", s.bps, s.data_bits, s.parity, s.stop_bits);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool as_csv = argc > 1 && std::strcmp(argv[1], "--csv") == 0;
  // One array serves each file in turn; read_slots() fills all 200 slots or fails, so nothing of
  // the previous file is printed.
  static Slot slots[kSlots];
  if (as_csv) std::fputs("file,slot,name,number,bps,data_bits,parity,stop_bits\n", stdout);
  for (int i = as_csv ? 2 : 1; i < argc; ++i) {
    if (!read_slots(argv[i], slots)) return 3;
    if (as_csv) {
      csv(argv[i], slots);
    } else {
      table(argv[i], slots, i == 1);
    }
  }
  // Output is buffered, so a failed write may not show until this flush, which turns it into exit
  // code 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
