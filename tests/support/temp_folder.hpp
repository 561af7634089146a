#pragma once

#include <filesystem>
#include <string_view>

namespace korvane_test {

// A new private folder (mode 0700) under the temporary directory, its name starting with
// `prefix`. It is removed with everything in it when the object ends, folders that a test made
// read-only included. Throws when the folder cannot be made.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace korvane_test
