/*
 * Puts the executable's path in the login-start command line in double quotes, using one of two
 * rules chosen by the store that keeps the command. quote_autostart_command reads the stored value
 * and applies quoted_exec_value when the store splits commands at spaces, or quoted_run_value
 * otherwise. It writes back only when the result differs. Both rules first trim Unicode white
 * space. The run rule finds the end of the path at the first ".exe"; the exec rule asks
 * names_program whether the whole trimmed text names one program.
 */
#include "src/autostart_quote/autostart_quote.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "lib/text/ascii.hpp"
#include "lib/utf/utf.hpp"
#include "shellkit/platform/process.hpp"

namespace korvane {

namespace {

// The characters with the Unicode White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::u32string_view trim_start(std::u32string_view text) {
  while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
  return text;
}

std::u32string_view trim(std::u32string_view text) {
  text = trim_start(text);
  while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
  return text;
}

// Position of the first ".exe", its letters compared without regard to ASCII case only.
std::u32string_view::size_type find_exe(std::u32string_view text) {
  // The needle is lower case and each text character is lowered before comparing, so ".EXE" and
  // ".Exe" match, but only ASCII letters fold.
  constexpr std::u32string_view EXE = U".exe";
  const auto at = std::search(text.begin(), text.end(), EXE.begin(), EXE.end(),
                              [](char32_t a, char32_t b) { return ascii::to_lower(a) == b; });
  return at == text.end() ? std::u32string_view::npos
                          : static_cast<std::u32string_view::size_type>(at - text.begin());
}

// The running executable's path, or an executable file.
bool names_program(std::u32string_view text) {
  namespace fs = std::filesystem;
  const fs::path path(utf::utf32_to_utf8(text));
  // A text equal to the running executable's path counts as a program whatever its permission
  // bits; the test compares fs::path values, not resolved files.
  if (const auto own = shellkit::platform::current_executable(); own && *own == path) return true;
  // Any status error, such as a missing file or no access, means the text is not a program, so it
  // stays unquoted.
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Any one of the three execute bits is enough.
  constexpr fs::perms EXECUTABLE = fs::perms::owner_exec | fs::perms::group_exec |
                                   fs::perms::others_exec;
  return !error && fs::is_regular_file(status) &&
         (status.permissions() & EXECUTABLE) != fs::perms::none;
}

}  // namespace

std::u32string quoted_run_value(std::u32string_view value, const QuotePath& quote) {
  const std::u32string_view text = trim(value);
  if (text.empty()) return {};
  // A leading quote is taken as already quoted; the trimmed text comes back, so surrounding white
  // space is dropped even here.
  if (text.front() == U'"') return std::u32string(text);
  if (const auto exe = find_exe(text); exe != std::u32string_view::npos) {
    // For "C:\App\Run.EXE   --min" the match is at 10 and path_end is 14; the result is the quoted
    // path, one space, then "--min", so the run of spaces collapses to one.
    const auto path_end = exe + 4;
    std::u32string quoted = quote(text.substr(0, path_end));
    if (const auto rest = trim_start(text.substr(path_end)); !rest.empty()) {
      quoted += U' ';
      quoted += rest;
    }
    return quoted;
  }
  // With no ".exe", a text holding a space is quoted whole, and one without a space comes back
  // trimmed.
  if (text.find(U' ') != std::u32string_view::npos) return quote(text);
  return std::u32string(text);
}

std::u32string quoted_exec_value(std::u32string_view value, const QuotePath& quote,
                                 const IsProgram& is_program) {
  const std::u32string_view text = trim(value);
  // is_program is tested last, so the filesystem is consulted only for unquoted text that holds a
  // space.
  if (text.empty() || text.front() == U'"' || text.find(U' ') == std::u32string_view::npos ||
      !is_program(text)) {
    // This returns the untouched value, not the trimmed text, so the caller sees no change and
    // writes nothing.
    return std::u32string(value);
  }
  return quote(text);
}

std::expected<void, std::string> quote_autostart_command(shellkit::platform::RunValueStore& store) {
  const auto value = store.read();
  // A value that cannot be read, absent or unreadable, is success without a write.
  if (!value) return {};
  const auto quote = [&store](std::u32string_view path) { return store.quote(path); };
  const std::u32string quoted = store.splits_at_spaces()
                                    ? quoted_exec_value(*value, quote, names_program)
                                    : quoted_run_value(*value, quote);
  // An equal result skips the write, so repeated starts leave an already quoted value alone.
  if (quoted == *value) return {};
  return store.write(quoted);
}

}  // namespace korvane
