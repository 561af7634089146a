/*
 * Removes two capabilities from the effective set for the object's lifetime, through the raw
 * capget and capset system calls. It restores the saved effective words on destruction. The
 * permitted set is left alone, which is what lets the destructor raise the bits again.
 */
#include "tests/support/file_mode_override.hpp"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace korvane_test {

namespace {

using Header = __user_cap_header_struct;
using Data = __user_cap_data_struct;

void set(Header& header, Data* data) {
  if (::syscall(SYS_capset, &header, data) != 0) {
    throw std::system_error(errno, std::generic_category(), "capset");
  }
}

}  // namespace

NoFileModeOverride::NoFileModeOverride() {
  Header header{_LINUX_CAPABILITY_VERSION_3, 0};
  Data data[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capget, &header, data) != 0) {
    throw std::system_error(errno, std::generic_category(), "capget");
  }
  // Version 3 spreads the capability bits over two 32-bit words. Both effective words are saved,
  // so the destructor puts back exactly what was set before.
  for (int i = 0; i < 2; ++i) saved_[i] = data[i].effective;
  for (const unsigned cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    // cap / 32 picks the word and cap % 32 the bit within it. Only the effective bits are cleared.
    data[cap / 32].effective &= ~(1u << (cap % 32));
  }
  set(header, data);
}

NoFileModeOverride::~NoFileModeOverride() {
  Header header{_LINUX_CAPABILITY_VERSION_3, 0};
  Data data[_LINUX_CAPABILITY_U32S_3]{};
  // A destructor must not throw, so if the read fails the rights are left as they are.
  if (::syscall(SYS_capget, &header, data) != 0) return;
  for (int i = 0; i < 2; ++i) data[i].effective = saved_[i];
  ::syscall(SYS_capset, &header, data);
}

}  // namespace korvane_test
