#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shellkit/platform/run_value_store.hpp"

namespace shellkit::platform {

// $XDG_CONFIG_HOME/autostart/<name>.desktop, the configuration home defaulting to ~/.config.
std::filesystem::path autostart_entry_path(std::string_view name);

// The login-start command line of a desktop entry: the value of its Exec key, with the
// entry's string escapes decoded on reading and applied on writing. An entry that is a
// symbolic link stays one: the file it leads to is replaced.
class XdgAutostartStore final : public RunValueStore {
 public:
  explicit XdgAutostartStore(std::filesystem::path entry);

  std::optional<std::u32string> read() override;

  // Replaces the Exec value of the entry as read() last saw it, keeping every other line as it
  // was and the file's permission bits.
  std::expected<void, std::string> write(std::u32string_view value) override;

  // By the quoting and escaping rules of Exec, so that the entry runs exactly that path.
  std::u32string quote(std::u32string_view path) const override;

  bool splits_at_spaces() const override { return true; }

 private:
  std::filesystem::path entry_;
  std::optional<std::string> text_;  // the entry as read() found it, when it has an Exec value
};

}  // namespace shellkit::platform
