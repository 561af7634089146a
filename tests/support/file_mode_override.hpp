#pragma once

namespace korvane_test {

// While it lives, the process cannot override file modes, as root can (CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH leave its effective set), yet stays the same user, so it still reaches
// the build wherever that is. For every other user nothing changes. Throws when the rights
// cannot be given up.
class NoFileModeOverride {
 public:
  NoFileModeOverride();
  ~NoFileModeOverride();
  NoFileModeOverride(const NoFileModeOverride&) = delete;
  NoFileModeOverride& operator=(const NoFileModeOverride&) = delete;

 private:
  unsigned saved_[2];  // the effective sets as they were
};

}  // namespace korvane_test
