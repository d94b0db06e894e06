#include "toolkit/list_input.h"

namespace zeblo {

namespace {

std::chrono::milliseconds terminal_now() {
  return active_terminal->now();
}

bool is_pointer_report(EventType type) {
  switch (type) {
    case EventType::kMouseMove:
    case EventType::kMouseLeft:
    case EventType::kMouseLeftUp:
    case EventType::kMouseRight:
    case EventType::kMouseRightUp:
    case EventType::kMouseUp:
      return true;
    default:
      return false;
  }
}

}  // namespace

ListInput::ListInput() {
  // Only the list that opens next, in place of the one a click closed, can get its second.
  std::optional<std::chrono::milliseconds>& click = active_terminal->closing_click;
  if (click && terminal_now() - *click < kDoubleClickTime) after_click_ = click;
  click.reset();
}

ListStep ListInput::step(const Event& e, std::span<const KeyBinding> bindings,
                         const EntryPlaces& places) {
  if (!is_pointer_report(e.type)) return step(e, bindings);
  return mouse_step(e, entry_at(places.frame, e, places.first, places.count, places.columns));
}

ListStep ListInput::step(const Event& e, std::span<const KeyBinding> bindings) {
  if (is_pointer_report(e.type)) return mouse_step(e, 0);
  return {bound_action(bindings, e)};  // a key or the wheel
}

ListStep ListInput::mouse_step(const Event& e, int entry) {
  const ListStep point = entry >= 0 ? ListStep{ListAction::kPoint, entry} : ListStep{};
  // urxvt reports a plain move as a move with the left button down (32, where xterm sends 35).
  // ncurses takes the first such move for a press of the left button, and the real press that
  // follows for a move, as it believes the button down already. A terminal reports motion only
  // when the pointer reaches another cell, so a move reported in the cell of the last report
  // is that real press (of the button ncurses believes held).
  EventType type = e.type;
  if (type == EventType::kMouseMove && e.col == last_col_ && e.row == last_row_) {
    type = held_ == Button::kRight ? EventType::kMouseRight : EventType::kMouseLeft;
  }
  last_col_ = e.col;
  last_row_ = e.row;

  switch (type) {
    case EventType::kMouseLeft:
      return pressed(Button::kLeft, entry) ? point : ListStep{};
    case EventType::kMouseRight:
      pressed(Button::kRight, entry);
      return {};
    case EventType::kMouseLeftUp:
      return released(Button::kLeft, entry, point);
    case EventType::kMouseRightUp:
      return released(Button::kRight, entry, point);
    case EventType::kMouseUp:
      // The old report form (X10) does not say which button was let go, and ncurses then
      // reports every button it believes down, the left one too after a move like urxvt's: the
      // release is the one of the press it ends.
      return released(held_, entry, point);
    default:
      return point;  // a move
  }
}

bool ListInput::pressed(Button button, int entry) {
  // In a list that a click has just closed the one before of, a press this soon after that
  // click is the second of a double-click: it belongs to that click, not to this list.
  if (after_click_ && terminal_now() - *after_click_ < kDoubleClickTime) {
    held_ = Button::kNone;
    return false;
  }
  held_ = button;
  pressed_entry_ = entry;
  return true;
}

ListStep ListInput::released(Button button, int entry, const ListStep& point) {
  // A release counts only after its own press, made while this list was open: one whose press
  // came before does nothing at all.
  bool own_press = held_ == button && button != Button::kNone;
  held_ = Button::kNone;
  if (!own_press) return {};
  ListStep clicked;
  if (button == Button::kRight) {
    clicked = {ListAction::kLeave};
  } else if (entry >= 0 && entry == pressed_entry_) {
    clicked = {ListAction::kChoose, entry};
  } else {
    return point;  // a drag that ended elsewhere only moves the highlight
  }
  active_terminal->closing_click = terminal_now();
  return clicked;
}

}  // namespace zeblo
