#pragma once

// The budget of unanswered page calls of one page, kept by the call gate in its web process.
// Calls go in two lanes, the kit's own bridge calls and all others, so that a flood in one lane
// leaves the other its turn. A lane holds at most MAX_UNANSWERED_CALLS calls and the bytes of
// one longest call (MAX_CALL_ADDRESS); a call always passes when its lane holds none.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace shellkit::detail {

inline constexpr std::size_t MAX_UNANSWERED_CALLS = 64;

class CallBudget {
 public:
  enum class Lane { OWN, OTHERS };

  // The number of the call, now unanswered in its lane; none when the lane has no room for it.
  std::optional<std::uint64_t> admit(Lane lane, std::size_t bytes);
  // The call of that number was answered; a number not held is ignored.
  void end(std::uint64_t number);

 private:
  struct Held {
    std::size_t calls = 0;
    std::size_t bytes = 0;
  };
  struct Open {
    Lane lane;
    std::size_t bytes;
  };

  Held& held(Lane lane) { return lane == Lane::OWN ? own_ : others_; }

  Held own_;
  Held others_;
  std::uint64_t last_number_ = 0;
  std::unordered_map<std::uint64_t, Open> open_;
};

}  // namespace shellkit::detail
