#include "toolkit/key_sequences.h"

#include <string_view>

namespace zeblo {

namespace {

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kSs3 = "\x1bO";

// Keys that end in a letter: the cursor keys, Home, End and the keypad's centre; then F1 to F4.
constexpr struct {
  char final;
  Key key;
} kLetterKeys[] = {
    {'A', Key::kUp},    {'B', Key::kDown},  {'C', Key::kRight}, {'D', Key::kLeft},
    {'H', Key::kHome},  {'F', Key::kEnd},   {'E', Key::kOther}, {'G', Key::kOther},
    {'P', Key::kOther}, {'Q', Key::kOther}, {'R', Key::kOther}, {'S', Key::kOther},
};

// The keypad's digits in application mode, with NumLock off: the keys printed on them. Home
// and End (7 and 1) are left to the terminfo entry, which names them as the keypad's corners.
constexpr struct {
  char final;
  Key key;
} kKeypadKeys[] = {
    {'x', Key::kUp},    {'r', Key::kDown}, {'t', Key::kLeft},
    {'v', Key::kRight}, {'y', Key::kPgUp}, {'s', Key::kPgDn},
};

// Keys sent as ESC [ n ~: the VT220's editing keys (with rxvt's and the console's Home and
// End) and the function keys.
constexpr struct {
  int number;
  Key key;
} kTildeKeys[] = {
    {1, Key::kHome},   {2, Key::kOther},  {3, Key::kOther},  {4, Key::kEnd},    {5, Key::kPgUp},
    {6, Key::kPgDn},   {7, Key::kHome},   {8, Key::kEnd},    {11, Key::kOther}, {12, Key::kOther},
    {13, Key::kOther}, {14, Key::kOther}, {15, Key::kOther}, {17, Key::kOther}, {18, Key::kOther},
    {19, Key::kOther}, {20, Key::kOther}, {21, Key::kOther}, {23, Key::kOther}, {24, Key::kOther},
    {25, Key::kOther}, {26, Key::kOther}, {28, Key::kOther}, {29, Key::kOther}, {31, Key::kOther},
    {32, Key::kOther}, {33, Key::kOther}, {34, Key::kOther},
};

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
constexpr int kCtrlModifier = 5;
constexpr int kFirstModifier = 2;
constexpr int kLastModifier = 8;

// With Ctrl, Home and End are keys of their own; with anything else a key is of no use here.
Key modified(Key key, int modifier) {
  if (modifier != kCtrlModifier) return Key::kOther;
  if (key == Key::kHome) return Key::kCtrlHome;
  if (key == Key::kEnd) return Key::kCtrlEnd;
  return Key::kOther;
}

std::string joined(std::string_view start, const std::string& middle, char end) {
  return std::string(start) + middle + end;
}

}  // namespace

std::vector<KeySequence> well_known_key_sequences() {
  std::vector<KeySequence> all;
  for (const auto& k : kLetterKeys) {
    all.push_back({joined(kCsi, "", k.final), k.key});
    all.push_back({joined(kSs3, "", k.final), k.key});
    for (int m = kFirstModifier; m <= kLastModifier; ++m) {
      all.push_back({joined(kCsi, "1;" + std::to_string(m), k.final), modified(k.key, m)});
    }
  }
  for (const auto& k : kTildeKeys) {
    std::string number = std::to_string(k.number);
    all.push_back({joined(kCsi, number, '~'), k.key});
    for (int m = kFirstModifier; m <= kLastModifier; ++m) {
      all.push_back({joined(kCsi, number + ";" + std::to_string(m), '~'), modified(k.key, m)});
    }
    // rxvt: $ with Shift, ^ with Ctrl, @ with both.
    all.push_back({joined(kCsi, number, '$'), Key::kOther});
    all.push_back({joined(kCsi, number, '^'), modified(k.key, kCtrlModifier)});
    all.push_back({joined(kCsi, number, '@'), Key::kOther});
  }
  // rxvt's Shift- and Ctrl-arrows, the console's F1 to F5, the keypad's Enter.
  for (char arrow : {'a', 'b', 'c', 'd'}) {
    all.push_back({joined(kCsi, "", arrow), Key::kOther});
    all.push_back({joined(kSs3, "", arrow), Key::kOther});
  }
  for (char f : {'A', 'B', 'C', 'D', 'E'}) all.push_back({joined(kCsi, "[", f), Key::kOther});
  all.push_back({joined(kSs3, "", 'M'), Key::kEnter});
  for (const auto& k : kKeypadKeys) all.push_back({joined(kSs3, "", k.final), k.key});
  // st's Ctrl-End while the keypad is not in application mode.
  all.push_back({joined(kCsi, "", 'J'), Key::kCtrlEnd});
  return all;
}

}  // namespace zeblo
