/*
 * Keeps one instance per logon with a named mutex and a hidden window. The launch that creates the
 * mutex registers a window class and a window whose procedure passes each marked WM_COPYDATA to
 * the callback. A later launch finds the mutex already there, looks up that window by class and
 * title, and sends it the encoded working directory and arguments. Receiver owns all of the first
 * instance's objects and tears them down in its destructor, which also runs when acquire fails
 * partway.
 */
#include "shellkit/platform/single_instance.hpp"

#include <windows.h>

#include <utility>

#include "shellkit/platform/windows/os_error.hpp"
#include "shellkit/platform/process.hpp"
#include "shellkit/platform/windows/text.hpp"

namespace shellkit::platform {

namespace {

// The title of the hidden window, after the application identifier.
constexpr std::wstring_view WINDOW_TITLE_SUFFIX = L"-siw";

// Lets unique_ptr own a kernel HANDLE and close it with CloseHandle.
struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace

// The first instance's half: the mutex it owns and the hidden window that receives.
struct SingleInstance::Receiver {
  UniqueHandle mutex;
  std::wstring class_name;
  Callback callback;
  ATOM window_class = 0;
  HWND window = nullptr;

  // The window goes before its class, which cannot be unregistered while a window of it exists.
  // The mutex is released here, and its handle is closed afterwards when the member is destroyed.
  ~Receiver() {
    if (window != nullptr) DestroyWindow(window);
    if (window_class != 0) UnregisterClassW(class_name.c_str(), GetModuleHandleW(nullptr));
    if (mutex) ReleaseMutex(mutex.get());
  }

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // lpCreateParams is the Receiver passed to CreateWindowExW, and storing it on the window lets
    // later messages find it. Messages that arrive before this one read a null pointer, which is
    // why self is checked below.
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_COPYDATA) {
      const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      const auto* self =
          reinterpret_cast<const Receiver*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      if (copy->dwData == HANDOVER_MARK && self != nullptr && self->callback) {
        self->callback(decode_handover({static_cast<const char*>(copy->lpData), copy->cbData}));
      }
      return TRUE;  // any other mark is acknowledged and ignored
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }
};

std::expected<SingleInstance, std::string> SingleInstance::acquire(std::string_view identifier,
                                                                   Callback callback) {
  const std::wstring base = utf8_to_wide(identifier);
  const std::wstring mutex_name = base + utf8_to_wide(INSTANCE_LOCK_SUFFIX);
  const std::wstring class_name = base + utf8_to_wide(INSTANCE_CHANNEL_SUFFIX);
  const std::wstring title = base + std::wstring(WINDOW_TITLE_SUFFIX);

  UniqueHandle mutex(CreateMutexW(nullptr, TRUE, mutex_name.c_str()));
  if (!mutex) return std::unexpected(os_error_text(GetLastError()));

  // GetLastError must be read straight after CreateMutexW. When the mutex already existed, this
  // launch was not given ownership of it.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    HWND first = FindWindowW(class_name.c_str(), title.c_str());
    if (first == nullptr) return SingleInstance(Role::independent, nullptr);
    std::string data = encode_handover(current_directory(), process_arguments());
    COPYDATASTRUCT copy{};
    copy.dwData = HANDOVER_MARK;
    copy.cbData = static_cast<DWORD>(data.size());
    // For WM_COPYDATA the system copies the data into the receiving process, so the local string
    // only has to live until SendMessageW returns.
    copy.lpData = data.data();
    // Returns once the first instance's window procedure has handled the message; what it
    // answers does not change how this launch ends.
    SendMessageW(first, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
    return SingleInstance(Role::handed_over, nullptr);
  }

  // The Receiver lives on the heap, so the pointer handed to the window stays valid when the
  // unique_ptr moves into the SingleInstance.
  auto receiver = std::make_unique<Receiver>();
  receiver->mutex = std::move(mutex);
  receiver->class_name = class_name;
  receiver->callback = std::move(callback);

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &Receiver::procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = receiver->class_name.c_str();
  receiver->window_class = RegisterClassExW(&window_class);
  // Returning here or at the failed window creation below destroys receiver, which unregisters
  // what was made and releases the mutex.
  if (receiver->window_class == 0) return std::unexpected(os_error_text(GetLastError()));

  receiver->window =
      CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT,
                      receiver->class_name.c_str(), title.c_str(), WS_POPUP | WS_VISIBLE, 0, 0, 0,
                      0, nullptr, nullptr, instance, receiver.get());
  if (receiver->window == nullptr) return std::unexpected(os_error_text(GetLastError()));
  return SingleInstance(Role::first, std::move(receiver));
}

SingleInstance::SingleInstance(Role role, std::unique_ptr<Receiver> receiver)
    : role_(role), receiver_(std::move(receiver)) {}
SingleInstance::SingleInstance(SingleInstance&&) noexcept = default;
SingleInstance& SingleInstance::operator=(SingleInstance&&) noexcept = default;
SingleInstance::~SingleInstance() = default;

}  // namespace shellkit::platform
