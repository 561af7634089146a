// The hand-over as the first instance reads it: the message framing of the socket over any
// bytes in any split into reads, then the hand-over data of a whole message.
//
// Input: the bytes of the connection, then (from the end, as FuzzedDataProvider takes
// numbers) the sizes of the reads they arrive in.

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_input.hpp"
#include "shellkit/platform/common/handover.hpp"
#include "shellkit/platform/linux/message_socket.hpp"

namespace {

using shellkit::platform::MessageReader;

void check_handover(std::string_view data) {
  const auto handover = shellkit::platform::decode_handover(data);
  if (handover.args.empty()) return;  // encoding adds a "|", which would add an argument
  const auto again = shellkit::platform::decode_handover(
      shellkit::platform::encode_handover(handover.cwd, handover.args));
  fuzz::require(again.cwd == handover.cwd && again.args == handover.args,
                "decoded hand-over data encodes to the same data");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string stream = provider.ConsumeRandomLengthString();

  MessageReader whole;
  const auto expected = whole.add(stream);
  MessageReader reader;
  auto state = MessageReader::State::partial;
  for (std::string_view rest = stream; !rest.empty();) {
    const auto read = provider.ConsumeIntegralInRange<std::size_t>(1, rest.size());
    state = reader.add(rest.substr(0, read));
    rest.remove_prefix(read);
  }
  fuzz::require(state == expected, "the split into reads does not change the outcome");
  if (state != MessageReader::State::complete) return 0;
  fuzz::require(reader.message() == whole.message(),
                "the split into reads does not change the message");
  fuzz::require(stream.starts_with(shellkit::platform::encode_message(reader.message())),
                "the message is the start of the bytes");
  check_handover(reader.message().data);
  return 0;
}
