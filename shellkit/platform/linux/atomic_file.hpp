#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shellkit::platform {

// Gives `path` the content and the permission bits `mode` in one step: the text goes to a
// new file in the same folder, which then takes the old one's place. Readers see either the
// old file or the new one, and on failure the old one stays as it was. When `path` is a
// symbolic link, the file it leads to is replaced and the link stays. Errors are
// os_error_text.
std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                              std::string_view content, mode_t mode);

// The whole content of a file; nothing when it is missing or cannot be read, and errno says
// which.
std::optional<std::string> read_file(const std::filesystem::path& path);

}  // namespace shellkit::platform
