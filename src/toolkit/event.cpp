/*
 * Presents the screen once, then waits for an event; active_terminal must be set before the call.
 */
#include "toolkit/event.h"

namespace zeblo {

Terminal* active_terminal = nullptr;

Event show_and_wait() {
  active_terminal->present(the_screen());
  for (;;) {
    Event e = active_terminal->next_event();
    if (e.type != EventType::kRepaint) return e;
    active_terminal->repaint(the_screen());
  }
}

}  // namespace zeblo
