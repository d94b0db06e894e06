/*
 * Looks up an event's action in table order; the first matching binding wins.
 */
#include "toolkit/key_bindings.h"

namespace zeblo {

ListAction bound_action(std::span<const KeyBinding> bindings, const Event& e) {
  for (const KeyBinding& binding : bindings) {
    if (binding.type != e.type) continue;
    // Non-key events match on type alone.
    if (e.type != EventType::kKey || binding.key == e.key) return binding.action;
  }
  return ListAction::kIgnore;
}

}  // namespace zeblo
