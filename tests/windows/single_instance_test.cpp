#include "shellkit/platform/single_instance.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "shellkit/platform/windows/text.hpp"
#include "tests/windows/windows_test_support.hpp"

namespace shellkit::platform {
namespace {

using Role = SingleInstance::Role;

// Each test process has identifiers of its own, so tests can run side by side.
std::string identifier() {
  // The test name makes the mutex and window names differ between tests of the same process too.
  return "com.korvane.test-" + std::to_string(GetCurrentProcessId()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Starts the second-launch program in `folder` and runs this thread's messages until it
// ends; gives its exit status.
DWORD second_launch(const std::wstring& command_line, const std::wstring& folder) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  std::wstring line = command_line;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &process)) {
    ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
    // All bits set can never be mistaken for the expected exit status 0.
    return ~DWORD{0};
  }
  CloseHandle(process.hThread);
  // MsgWaitForMultipleObjects returns WAIT_OBJECT_0 + 1 when input is queued. Dispatching it lets
  // this thread's windows handle messages while the child runs. The loop ends when the child
  // exits, on the 30-second timeout, or on failure.
  while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 30000, QS_ALLINPUT) ==
         WAIT_OBJECT_0 + 1) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  DWORD status = ~DWORD{0};
  // A child that is still running reports STILL_ACTIVE, which is not 0, so a hung second launch
  // fails the test.
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  return status;
}

TEST(SingleInstance, SecondLaunchHandsOverDirectoryAndArgumentsAndEndsWithZero) {
  std::vector<Handover> received;
  // The callback appends by reference to received, which is read only after both launches have
  // ended.
  auto first = SingleInstance::acquire(identifier(), [&](Handover h) { received.push_back(h); });
  ASSERT_TRUE(first.has_value()) << first.error();
  ASSERT_EQ(first->role(), Role::first);

  // A working directory with non-ASCII letters, as the second launch's own.
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder =
      std::wstring(temp) + L"korvane-起動-" + std::to_wstring(GetCurrentProcessId());
  // Errors are ignored, so a folder left from an earlier run with the same process id is simply
  // reused.
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring program = korvane_test::program_folder() + L"second_launch.exe";
  // The program path and the file name containing a space are quoted, so the child sees four
  // arguments: program, identifier, address and the file name.
  const std::wstring line = L"\"" + program + L"\" " + utf8_to_wide(identifier()) +
                            L" https://example.com/ \"メモ 1.txt\"";

  // Two launches one after the other: each hands over and ends with 0.
  EXPECT_EQ(second_launch(line, folder), 0u);
  // A second launch shows that the first instance keeps receiving after one hand-over.
  EXPECT_EQ(second_launch(line, folder), 0u);
  // The folder is removed before the assertions, so a failing ASSERT cannot leave it behind.
  RemoveDirectoryW(folder.c_str());

  ASSERT_EQ(received.size(), 2u);
  for (const Handover& h : received) {
    // Both cwd and args arrive as UTF-8, and args starts with the program path as the child's
    // argv[0].
    EXPECT_EQ(h.cwd, wide_to_utf8(folder));
    EXPECT_EQ(h.args, (std::vector<std::string>{wide_to_utf8(program), identifier(),
                                                "https://example.com/", "メモ 1.txt"}));
  }
}

TEST(SingleInstance, ReceivingWindowAnswersOtherMarksWithoutActing) {
  int calls = 0;
  auto first = SingleInstance::acquire(identifier(), [&](Handover) { ++calls; });
  ASSERT_TRUE(first.has_value()) << first.error();

  // The receiving window is found by a class name and a title, both built from the identifier.
  HWND window = FindWindowW(utf8_to_wide(identifier() + "-sic").c_str(),
                            utf8_to_wide(identifier() + "-siw").c_str());
  ASSERT_NE(window, nullptr);
  // All four extended styles must be present, and the window must have zero width and height.
  const LONG_PTR hidden = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & hidden, hidden);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right - rect.left, 0);
  EXPECT_EQ(rect.bottom - rect.top, 0);

  char data[] = "C:\\|prog";
  // A mark other than HANDOVER_MARK is still answered with TRUE, but the callback is not called;
  // SendMessageW waits for that answer before calls is checked.
  COPYDATASTRUCT copy{7, sizeof(data), data};
  EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), TRUE);
  EXPECT_EQ(calls, 0);
  // Only the data mark changes, so the same payload now counts as a hand-over.
  copy.dwData = HANDOVER_MARK;
  EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), TRUE);
  EXPECT_EQ(calls, 1);
}

TEST(SingleInstance, MutexWithoutWindowMeansIndependentInstance) {
  // The mutex is created and owned here without any receiving window, so acquire finds it taken
  // with nobody to hand over to.
  HANDLE held = CreateMutexW(nullptr, TRUE, utf8_to_wide(identifier() + "-sim").c_str());
  ASSERT_NE(held, nullptr);
  auto independent = SingleInstance::acquire(identifier(), {});
  ASSERT_TRUE(independent.has_value()) << independent.error();
  EXPECT_EQ(independent->role(), Role::independent);
  CloseHandle(held);

  // Once nobody holds the mutex any more, the next launch is a first instance again.
  auto first = SingleInstance::acquire(identifier(), {});
  ASSERT_TRUE(first.has_value()) << first.error();
  EXPECT_EQ(first->role(), Role::first);
}

}  // namespace
}  // namespace shellkit::platform
