#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/pstring.h"
#include "toolkit/event.h"

namespace zeblo {

// Settings that every SHOW_LIST call reads.
struct L_DISPLAY {
  int X = 0;             // frame's left edge (or right edge without LEFTSIDE); 0 centres it
  int Y = 0;             // frame's top row; 0 puts it on row 7
  bool LEFTSIDE = true;  // X is the left edge
  int LINES = 0;         // entry rows; 0: one per entry, at most 10
  int TOPICWIDTH = 0;    // entry width; 0: longest entry + 1
  std::uint8_t BOXTYPE = 1;
  bool ALLOWESC = true;  // Esc and the right button close the list
  bool end_on_enter = true;
  bool end_on_left_button = true;
  bool select_with_space = true;  // the space bar marks and unmarks
  bool ALLOWTOGGLE = true;
  void (*HOOK)(const Event&) = nullptr;  // called with every event
  std::uint8_t box_attr = 0x0F;          // white on black
  std::uint8_t body_attr = 0x07;         // light gray on black
  std::uint8_t hi_attr = 0x30;           // black on cyan: the highlighted entry
  std::uint8_t mark_attr = 0x0E;         // yellow on black
};

extern L_DISPLAY LTTT;

// Position (from 1) of the entry highlighted when the last list closed.
extern std::uint8_t L_PICK;
// What closed the last list; an abort event when the set-up must end.
extern Event L_CHAR;
// Entries marked with the space bar, by position from 1.
extern std::array<bool, 256> L_PICKS;

// Shows count entries stored one after another as length-prefixed strings of capacity
// characters each, lets the user move the highlight and returns when the list closes. The
// list is left on the screen.
void SHOW_LIST(std::span<const std::byte> list, std::size_t capacity, std::size_t count);

template <std::size_t N, std::size_t M>
void SHOW_LIST(const std::array<PString<N>, M>& list) {
  SHOW_LIST(std::as_bytes(std::span(list)), N, M);
}

}  // namespace zeblo
