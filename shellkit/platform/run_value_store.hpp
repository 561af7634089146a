#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace shellkit::platform {

// The program's path as the Run value quotes it: between two double quotes, as it is.
inline std::u32string run_value_quoted(std::u32string_view path) {
  return U"\"" + std::u32string(path) + U"\"";
}

// The place where the operating system keeps the login-start command line of the product:
// the Exec value of the XDG autostart entry, or the product's value under the Run key of
// the registry. One store object stands for one open of that place (a Windows form keeps
// its key open from construction to destruction).
class RunValueStore {
 public:
  virtual ~RunValueStore() = default;

  // The command line as stored, decoded to code points. Nothing when the place, the
  // value or its text is missing or cannot be read: there is nothing to repair then.
  virtual std::optional<std::u32string> read() = 0;

  // Replaces the command line in its plain text form. The error is the system's message
  // followed by " (os error <code>)"; the stored value is left as it was.
  virtual std::expected<void, std::string> write(std::u32string_view value) = 0;

  // The program's path as the quoted first item of the command line kept here; by default as
  // the Run value quotes it.
  virtual std::u32string quote(std::u32string_view path) const { return run_value_quoted(path); }

  // Whether an unquoted command line kept here reads as a program and its arguments split at
  // its spaces (a desktop entry's Exec), rather than as a path that runs up to ".exe" (the Run
  // value, by default).
  virtual bool splits_at_spaces() const { return false; }
};

}  // namespace shellkit::platform
