#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shellkit/platform/common/handover.hpp"

namespace shellkit::platform {

// One running instance per logon, named after an application identifier: the first
// instance holds the mutex "<identifier>-sim" and a hidden window of class
// "<identifier>-sic" titled "<identifier>-siw"; a second launch finds that window and hands
// it its working directory and arguments in a WM_COPYDATA message.
class SingleInstance {
 public:
  enum class Role {
    first,        // holds the mutex and receives hand-overs from now on
    handed_over,  // a second launch whose data the first instance has handled: end with 0
    independent,  // the mutex is taken but nobody receives: go on without a hand-over
  };

  // Called on the thread that acquired, from its message loop, once per hand-over.
  using Callback = std::function<void(Handover handover)>;

  // Creates the mutex with initial ownership and acts on what it finds. A first instance
  // must pump messages on this thread for the hand-overs to arrive. A second launch blocks
  // until the first instance has handled its message.
  static std::expected<SingleInstance, std::string> acquire(std::string_view identifier,
                                                            Callback callback);

  SingleInstance(SingleInstance&&) noexcept;
  SingleInstance& operator=(SingleInstance&&) noexcept;
  ~SingleInstance();  // a first instance gives up its window and its mutex

  Role role() const { return role_; }

 private:
  struct Receiver;
  SingleInstance(Role role, std::unique_ptr<Receiver> receiver);

  Role role_;
  std::unique_ptr<Receiver> receiver_;
};

}  // namespace shellkit::platform
