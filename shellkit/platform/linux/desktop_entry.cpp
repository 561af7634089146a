#include "shellkit/platform/linux/desktop_entry.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace shellkit::platform {

namespace {

constexpr std::string_view GROUP = "Desktop Entry";

using KeyFile = std::unique_ptr<GKeyFile, decltype(&g_key_file_unref)>;

// Comments and translations are kept, as a desktop reads them.
// A desktop entry is UTF-8 throughout: GLib checks only the values, and a key whose name is no
// valid UTF-8 would not read back.
std::optional<KeyFile> load(std::string_view text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
  KeyFile file(g_key_file_new(), g_key_file_unref);
  if (!g_key_file_load_from_data(
          file.get(), text.data(), text.size(),
          static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
          nullptr)) {
    return std::nullopt;
  }
  return file;
}

// The value as the key file writes it: \s, \n, \t, \r and \\ escaped.
std::string escaped(std::string_view value) {
  const KeyFile file(g_key_file_new(), g_key_file_unref);
  g_key_file_set_string(file.get(), "g", "k", std::string(value).c_str());
  gchar* raw = g_key_file_get_value(file.get(), "g", "k", nullptr);
  std::string result(raw);
  g_free(raw);
  return result;
}

// One line of a text that GLib reads as a key file, classified the way GLib does: its body ends
// before the line feed, and before a carriage return right in front of it (one at the very end
// of the text stays in the body); white space at its start is skipped; then "#" or nothing makes
// a comment, "[" a group header, and anything else is a key before the first "=".
struct Line {
  std::string_view body;
  std::string_view whole;  // body and line ending
  enum { COMMENT, HEADER, KEY } kind;
  std::string_view name;  // of the group or the key
};

// GLib's ASCII white space: no vertical tab.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::vector<Line> lines(std::string_view text) {
  std::vector<Line> result;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    const std::string_view whole = text.substr(0, feed == text.npos ? text.size() : feed + 1);
    std::string_view body = whole;
    if (body.ends_with('\n')) {
      body.remove_suffix(1);
      if (body.ends_with('\r')) body.remove_suffix(1);
    }
    text.remove_prefix(whole.size());
    std::string_view start = body;
    while (!start.empty() && is_space(start.front())) start.remove_prefix(1);
    Line line{body, whole, Line::COMMENT, {}};
    if (!start.empty() && start.front() == '[') {
      line.kind = Line::HEADER;
      line.name = start.substr(1, start.rfind(']') - 1);
    } else if (!start.empty() && start.front() != '#') {
      line.kind = Line::KEY;
      line.name = start.substr(0, start.find('='));
      while (!line.name.empty() && is_space(line.name.back())) line.name.remove_suffix(1);
    }
    result.push_back(line);
  }
  return result;
}

}  // namespace

std::optional<std::string> entry_value(std::string_view text, std::string_view key) {
  const auto file = load(text);
  if (!file) return std::nullopt;
  gchar* value =
      g_key_file_get_string(file->get(), GROUP.data(), std::string(key).c_str(), nullptr);
  if (value == nullptr) return std::nullopt;
  std::string result(value);
  g_free(value);
  return result;
}

std::optional<bool> entry_flag(std::string_view text, std::string_view key) {
  const auto file = load(text);
  if (!file) return std::nullopt;
  GError* error = nullptr;
  const bool flag =
      g_key_file_get_boolean(file->get(), GROUP.data(), std::string(key).c_str(), &error);
  if (error != nullptr) {
    g_error_free(error);
    return std::nullopt;
  }
  return flag;
}

std::optional<std::string> edited_entry(std::string_view text, std::span<const EntryValue> set,
                                        std::span<const std::string_view> remove) {
  if (!load(text)) return std::nullopt;
  std::vector<std::string> new_lines;
  for (const auto& [key, value] : set) {
    if (value.starts_with('\f') || value.starts_with('\v')) return std::nullopt;
    new_lines.push_back(std::string(key) + "=" + escaped(value));
  }
  const auto index_of = [&set](std::string_view key) {
    return std::ranges::find(set, key, &EntryValue::first) - set.begin();
  };

  std::string result;
  std::vector<bool> written(set.size(), false);
  std::optional<std::size_t> header_end;  // where the keys not found go
  bool in_group = false;
  for (const Line& line : lines(text)) {
    if (line.kind == Line::HEADER) in_group = line.name == GROUP;
    if (!in_group || line.kind != Line::KEY) {
      result += line.whole;
      if (in_group && !header_end) {
        if (!line.whole.ends_with('\n')) result += '\n';
        header_end = result.size();
      }
      continue;
    }
    if (std::ranges::find(remove, line.name) != remove.end()) continue;
    const auto index = static_cast<std::size_t>(index_of(line.name));
    if (index == set.size()) {
      result += line.whole;
      continue;
    }
    result += new_lines[index];
    result += line.whole.substr(line.body.size());  // the line's own ending
    written[index] = true;
  }

  std::string added = header_end ? "" : "[" + std::string(GROUP) + "]\n";
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (!written[i]) added += new_lines[i] + "\n";
  }
  result.insert(header_end.value_or(0), added);
  return result;
}

std::string exec_argument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace shellkit::platform
