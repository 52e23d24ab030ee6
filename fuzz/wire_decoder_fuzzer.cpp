// Feeds arbitrary bytes to every decoder of the wire format. Besides never
// crashing, a message that decodes must encode to bytes that decode again
// to the same encoding: what the service relays is what it understood.

#include <cstdio>
#include <cstdlib>

#include "ludo/wire/Codec.hpp"

using namespace ludo::wire;

namespace {

template <class Message, class Decoder>
void checkRoundTrip(const Decoded<Message>& first, Decoder decode) {
  if (!first) {
    if (first.failure.reason.empty()) {
      std::fprintf(stderr, "a decode failure without a reason\n");
      std::abort();
    }
    return;
  }
  Bytes once = encode(*first.message);
  Decoded<Message> again = decode(ByteView(once));
  if (!again) {
    std::fprintf(stderr, "re-encoded message does not decode: %s\n", again.failure.reason.c_str());
    std::abort();
  }
  if (encode(*again.message) != once) {
    std::fprintf(stderr, "re-encoding is not stable\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteView bytes(data, size);
  checkRoundTrip(rooms::decodeClientMessage(bytes), rooms::decodeClientMessage);
  checkRoundTrip(rooms::decodeServerMessage(bytes), rooms::decodeServerMessage);
  checkRoundTrip(chat::decodeClientMessage(bytes), chat::decodeClientMessage);
  checkRoundTrip(chat::decodeServerMessage(bytes), chat::decodeServerMessage);
  return 0;
}
