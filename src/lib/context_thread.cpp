#include "src/lib/context_thread.hpp"

#include <pthread.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace korvane {
namespace {

// The context and the working data of its construction are large: they get a stack of 8 MiB,
// well above the main thread's.
constexpr std::size_t STACK_SIZE = 8 * 1024 * 1024;
constexpr char THREAD_NAME[] = "shell-context";  // at most 15 bytes, as the kernel keeps them

// A fatal report: where the error arose, then the message, on one line.
void report(std::string_view thread, std::string_view message) {
  std::fprintf(stderr, "thread '%.*s': %.*s\n", static_cast<int>(thread.size()), thread.data(),
               static_cast<int>(message.size()), message.data());
}

[[noreturn]] void exit_fatally() { std::exit(101); }

// What moves into the thread and what comes back through the join.
struct Handover {
  ShellContextBuilder build;
  std::optional<shellkit::EmbeddedAssetTable> table;
  std::optional<shellkit::ShellContext> context;
};

void* thread_body(void* arg) {
  auto& handover = *static_cast<Handover*>(arg);
  pthread_setname_np(pthread_self(), THREAD_NAME);
  auto built = handover.build(*std::exchange(handover.table, std::nullopt));
  if (built) {
    handover.context = std::move(*built);
  } else {
    report(THREAD_NAME, built.error());
  }
  return nullptr;
}

}  // namespace

shellkit::ShellContext create_shell_context(shellkit::EmbeddedAssetTable table,
                                            ShellContextBuilder build) {
  Handover handover{.build = build, .table = std::move(table), .context = std::nullopt};

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, STACK_SIZE);
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attributes, thread_body, &handover);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    report("main",
           "unable to create thread with 8MiB stack: " + std::generic_category().message(error));
    exit_fatally();
  }

  pthread_join(thread, nullptr);
  if (!handover.context) {
    std::fputs("the generated shell context failed while it was being created\n", stderr);
    exit_fatally();
  }
  return std::move(*handover.context);
}

}  // namespace korvane
