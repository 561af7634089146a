/*
 * Every copy of a Reply shares one state. The atomic exchange lets only the first answer reach the
 * sink, from any thread. When the last copy goes, the destructor rejects a call that is still
 * unanswered.
 */
#include "shellkit/kit/call.hpp"

#include <atomic>

namespace shellkit {

struct Reply::State {
  Sink sink;
  std::atomic<bool> answered = false;

  void answer(bool ok, std::string json) {
    if (!answered.exchange(true)) sink(ok, std::move(json));
  }
  // A call that its handler let go of unanswered still settles the page's promise.
  ~State() { answer(false, nlohmann::json("the command gave no answer").dump()); }
};

Reply::Reply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

void Reply::resolve(const nlohmann::json& value) const {
  // The replace handler puts U+FFFD in place of invalid UTF-8 instead of throwing.
  state_->answer(true, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Reply::reject(std::string_view message) const {
  state_->answer(false, nlohmann::json(message).dump(-1, ' ', false,
                                                     nlohmann::json::error_handler_t::replace));
}

bool Reply::answered() const { return state_->answered; }

}  // namespace shellkit
