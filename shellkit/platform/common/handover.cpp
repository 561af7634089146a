/*
 * Packs a second launch's working directory and arguments into one "|"-separated, NUL-ended text,
 * and splits such a text back apart.
 */
#include "shellkit/platform/common/handover.hpp"

#include "lib/utf/utf.hpp"

namespace shellkit::platform {

std::string encode_handover(std::string_view cwd, std::span<const std::string> args) {
  std::string data(cwd);
  data.push_back('|');
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i != 0) data.push_back('|');
    data += args[i];
  }
  data.push_back('\0');
  return data;
}

Handover decode_handover(std::string_view data) {
  const std::string text = utf::to_valid_utf8(data.substr(0, data.find('\0')));
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // For example, "/home|prog|-v" gives the pieces "/home", "prog" and "-v"; the piece after the
  // last bar is added after the loop.
  for (std::size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
    pieces.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  pieces.push_back(text.substr(start));
  Handover handover;
  // pieces always has at least one entry, so an empty text gives an empty cwd and no arguments.
  handover.cwd = std::move(pieces.front());
  handover.args.assign(std::make_move_iterator(pieces.begin() + 1),
                       std::make_move_iterator(pieces.end()));
  return handover;
}

}  // namespace shellkit::platform
