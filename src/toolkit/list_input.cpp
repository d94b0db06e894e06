#include "toolkit/list_input.h"

namespace zeblo {

namespace {

std::chrono::milliseconds terminal_now() {
  return active_terminal->now();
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
  switch (e.type) {
    case EventType::kMouseMove:
    case EventType::kMouseLeft:
    case EventType::kMouseLeftUp:
    case EventType::kMouseRight:
    case EventType::kMouseRightUp:
    case EventType::kMouseUp:
      return mouse_step(e, entry_at(places.frame, e, places.first, places.count, places.columns));
    default:
      return step(e, bindings);
  }
}

ListStep ListInput::step(const Event& e, std::span<const KeyBinding> bindings) {
  switch (e.type) {
    case EventType::kMouseMove:
    case EventType::kMouseLeft:
    case EventType::kMouseLeftUp:
    case EventType::kMouseRight:
    case EventType::kMouseRightUp:
    case EventType::kMouseUp:
      return mouse_step(e, 0);
    case EventType::kWheelUp:
    case EventType::kWheelDown:
      last_col_ = e.col;
      last_row_ = e.row;
      return {bound_action(bindings, e)};
    default:
      return {bound_action(bindings, e)};
  }
}

ListStep ListInput::mouse_step(const Event& e, int entry) {
  const ListStep point = entry >= 0 ? ListStep{ListAction::kPoint, entry} : ListStep{};
  EventType type = e.type;
  // urxvt reports a plain move as a move with the left button down (32, where xterm sends 35).
  // ncurses takes the first such move for a press of the left button, and the real press that
  // follows for a move, as it believes the button down already. A terminal reports motion only
  // when the pointer reaches another cell, so a move reported in the cell of the last report
  // is that real press (of the button ncurses believes held).
  bool same_cell = e.col == last_col_ && e.row == last_row_;
  if (type == EventType::kMouseMove && same_cell) {
    type = held_ == Button::kRight ? EventType::kMouseRight : EventType::kMouseLeft;
  }
  last_col_ = e.col;
  last_row_ = e.row;

  Button button = Button::kNone;
  bool press = false;
  switch (type) {
    case EventType::kMouseLeft:
      button = Button::kLeft;
      press = true;
      break;
    case EventType::kMouseRight:
      button = Button::kRight;
      press = true;
      break;
    case EventType::kMouseLeftUp:
      button = Button::kLeft;
      break;
    case EventType::kMouseRightUp:
      button = Button::kRight;
      break;
    case EventType::kMouseUp:
      // The old report form (X10) does not say which button was let go, and ncurses then
      // reports every button it believes down, the left one too after a move like urxvt's: the
      // release is the one of the press it ends.
      button = held_;
      break;
    default:
      return point;  // a move
  }

  if (press) {
    // In a list that a click has just closed the one before of, a press this soon after that
    // click is the second of a double-click: it belongs to that click, not to this list.
    if (after_click_ && terminal_now() - *after_click_ < kDoubleClickTime) {
      held_ = Button::kNone;
      return {};
    }
    held_ = button;
    pressed_entry_ = entry;
    return button == Button::kLeft ? point : ListStep{};
  }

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
