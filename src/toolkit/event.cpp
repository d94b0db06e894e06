#include "toolkit/event.h"

namespace zeblo {

Terminal* active_terminal = nullptr;

Event show_and_wait() {
  active_terminal->present(the_screen);
  return active_terminal->next_event();
}

}  // namespace zeblo
