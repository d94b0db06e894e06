#pragma once

#include <span>

#include "toolkit/event.h"

namespace zeblo {

// What an input does in a list. Each list applies the actions in its own way: Up wraps in a
// pick list and stops at the top of the directory picker, for one.
enum class ListAction {
  kIgnore,
  kUp,        // one row up
  kDown,      // one row down
  kPrevious,  // one entry back, stopping at the first
  kNext,      // one entry on, stopping at the last
  kPageUp,    // a page up
  kPageDown,
  kFirst,
  kLast,
  kPoint,   // the highlight follows the mouse
  kChoose,  // close with the highlighted entry (a key) or the one clicked
  kLeave,   // close without a choice (a pick list keeps its highlighted entry)
  kToggle,  // the space bar: mark the entry, or switch the details off and on
};

// One input and its action: a key (with type kKey), or the wheel (key left kNone). What the
// mouse's buttons and moves do is the same in every list (ListInput, list_input.h).
struct KeyBinding {
  EventType type;
  Key key;
  ListAction action;
};

// The pick list: Up and Down wrap, the wheel does not; Home, PgUp and Ctrl-Home go to the first
// entry.
inline constexpr KeyBinding kPickListBindings[] = {
    {EventType::kKey, Key::kUp, ListAction::kUp},
    {EventType::kKey, Key::kDown, ListAction::kDown},
    {EventType::kKey, Key::kHome, ListAction::kFirst},
    {EventType::kKey, Key::kPgUp, ListAction::kFirst},
    {EventType::kKey, Key::kCtrlHome, ListAction::kFirst},
    {EventType::kKey, Key::kEnd, ListAction::kLast},
    {EventType::kKey, Key::kPgDn, ListAction::kLast},
    {EventType::kKey, Key::kCtrlEnd, ListAction::kLast},
    {EventType::kKey, Key::kEnter, ListAction::kChoose},
    {EventType::kKey, Key::kEsc, ListAction::kLeave},
    {EventType::kKey, Key::kSpace, ListAction::kToggle},
    {EventType::kWheelUp, Key::kNone, ListAction::kPrevious},
    {EventType::kWheelDown, Key::kNone, ListAction::kNext},
};

// The directory picker: rows and columns of files, pages of them, and the ends.
inline constexpr KeyBinding kDirectoryPickerBindings[] = {
    {EventType::kKey, Key::kUp, ListAction::kUp},
    {EventType::kKey, Key::kDown, ListAction::kDown},
    {EventType::kKey, Key::kLeft, ListAction::kPrevious},
    {EventType::kKey, Key::kRight, ListAction::kNext},
    {EventType::kKey, Key::kPgUp, ListAction::kPageUp},
    {EventType::kKey, Key::kPgDn, ListAction::kPageDown},
    {EventType::kKey, Key::kHome, ListAction::kFirst},
    {EventType::kKey, Key::kCtrlHome, ListAction::kFirst},
    {EventType::kKey, Key::kEnd, ListAction::kLast},
    {EventType::kKey, Key::kCtrlEnd, ListAction::kLast},
    {EventType::kKey, Key::kEnter, ListAction::kChoose},
    {EventType::kKey, Key::kEsc, ListAction::kLeave},
    {EventType::kKey, Key::kSpace, ListAction::kToggle},
    {EventType::kWheelUp, Key::kNone, ListAction::kPrevious},
    {EventType::kWheelDown, Key::kNone, ListAction::kNext},
};

// The action bound to the event; kIgnore for one the list has no use for.
ListAction bound_action(std::span<const KeyBinding> bindings, const Event& e);

}  // namespace zeblo
