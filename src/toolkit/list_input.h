#pragma once

#include <chrono>
#include <optional>
#include <span>

#include "toolkit/event.h"
#include "toolkit/key_bindings.h"
#include "toolkit/list_frame.h"

namespace zeblo {

// What one event does in an open list, and to which entry.
struct ListStep {
  ListAction action = ListAction::kIgnore;
  int entry = -1;  // for kPoint and a click's kChoose, the entry under the mouse; else -1
  bool operator==(const ListStep&) const = default;
};

// The time after a click in which a press still belongs to it: the second click of a
// double-click, in the list that opened when the first closed the one before. Desktops use
// 250 to 500 ms.
inline constexpr std::chrono::milliseconds kDoubleClickTime{300};

// Where a list's entries are, for finding the one under the mouse (entry_at).
struct EntryPlaces {
  const ListFrame& frame;
  int first, count, columns;
};

// The meaning of the events that come while one list is open: the list makes one of these
// when it opens and hands it every event. Keys and the wheel mean what the list's bindings
// say; a click is a press and its release on the same entry, both while the list is open, and
// chooses that entry; the right button's release after its press leaves the list; any other
// mouse report only points at the entry under it.
class ListInput {
 public:
  ListInput();  // the list opens now, by the terminal's clock

  // What e does in a list whose entries are at places, with the entry under the mouse found
  // once here.
  ListStep step(const Event& e, std::span<const KeyBinding> bindings, const EntryPlaces& places);
  // The same for a list that is one target as a whole: every cell is on entry 0.
  ListStep step(const Event& e, std::span<const KeyBinding> bindings);

 private:
  enum class Button { kNone, kLeft, kRight };
  ListStep mouse_step(const Event& e, int entry);
  // Takes the press on entry for the list's own; false when it belongs to the click before.
  bool pressed(Button button, int entry);
  // What letting go of button on entry does; point is what a move there would do.
  ListStep released(Button button, int entry, const ListStep& point);

  std::optional<std::chrono::milliseconds> after_click_;  // the list opened that soon after it
  Button held_ = Button::kNone;      // pressed while the list is open, and not yet let go
  int pressed_entry_ = -1;           // under that press
  int last_col_ = 0, last_row_ = 0;  // the cell of the last mouse report; 0 before the first
};

}  // namespace zeblo
