#include "toolkit/event.h"

namespace zeblo {

TERMINAL* ACTIVE_TERMINAL = nullptr;

Event SHOW_AND_WAIT() {
  ACTIVE_TERMINAL->PRESENT(SCREEN);
  return ACTIVE_TERMINAL->NEXT_EVENT();
}

}  // namespace zeblo
