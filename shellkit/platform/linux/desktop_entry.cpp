#include "shellkit/platform/linux/desktop_entry.hpp"

namespace shellkit::platform {

std::string decode_entry_value(std::string_view raw) {
  std::string value;
  value.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      value.push_back(raw[i]);
      continue;
    }
    switch (raw[i + 1]) {
      case 's':
        value.push_back(' ');
        break;
      case 'n':
        value.push_back('\n');
        break;
      case 't':
        value.push_back('\t');
        break;
      case 'r':
        value.push_back('\r');
        break;
      case '\\':
        value.push_back('\\');
        break;
      default:
        value.push_back('\\');
        continue;  // not an escape: keep both characters
    }
    ++i;
  }
  return value;
}

std::string encode_entry_value(std::string_view value) {
  std::string raw;
  raw.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    switch (value[i]) {
      case '\\':
        raw += "\\\\";
        break;
      case '\n':
        raw += "\\n";
        break;
      case '\t':
        raw += "\\t";
        break;
      case '\r':
        raw += "\\r";
        break;
      case ' ':
        raw += i == 0 ? "\\s" : " ";
        break;
      default:
        raw.push_back(value[i]);
    }
  }
  return raw;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<EntryLine> find_entry_key(std::string_view text, std::string_view key) {
  bool in_main_group = false;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(begin, end - begin);
    if (line.starts_with('[')) {
      in_main_group = trim_blanks(line) == "[Desktop Entry]";
    } else if (in_main_group && !line.starts_with('#')) {
      const std::size_t equals = line.find('=');
      if (equals != std::string_view::npos && trim_blanks(line.substr(0, equals)) == key) {
        std::size_t value = equals + 1;
        while (value < line.size() && is_blank(line[value])) ++value;
        return EntryLine{begin, end, begin + value};
      }
    }
    begin = end + 1;
  }
  return std::nullopt;
}

}  // namespace shellkit::platform
