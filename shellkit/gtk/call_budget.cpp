/*
 * Admits each call into its lane's tally under a new number; end subtracts exactly the lane and
 * bytes recorded under that number.
 */
#include "shellkit/gtk/call_budget.hpp"

#include "shellkit/kit/gui.hpp"

namespace shellkit::detail {

std::optional<std::uint64_t> CallBudget::admit(Lane lane, std::size_t bytes) {
  Held& lane_held = held(lane);
  if (lane_held.calls > 0 && (lane_held.calls >= MAX_UNANSWERED_CALLS ||
                              lane_held.bytes + bytes > MAX_CALL_ADDRESS)) {
    return std::nullopt;
  }
  lane_held.calls += 1;
  lane_held.bytes += bytes;
  // Numbers start at 1 and never repeat within one budget, so a second end of the same number
  // finds nothing and changes no tally.
  open_.emplace(++last_number_, Open{lane, bytes});
  return last_number_;
}

void CallBudget::end(std::uint64_t number) {
  const auto found = open_.find(number);
  if (found == open_.end()) return;
  Held& lane_held = held(found->second.lane);
  lane_held.calls -= 1;
  lane_held.bytes -= found->second.bytes;
  open_.erase(found);
}

}  // namespace shellkit::detail
