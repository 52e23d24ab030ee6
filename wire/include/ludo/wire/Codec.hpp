#pragma once
// Encoding and decoding of whole messages. One message is one MessagePack
// array; a decoder accepts any byte string and never throws.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ludo/wire/Messages.hpp"

namespace ludo::wire {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Why a message could not be read, with what could be read of its head so
// that the answer can name the request.
struct DecodeFailure {
  RequestId reqId = 0;
  std::uint8_t op = 0;
  std::string reason;
};

template <class Message>
struct Decoded {
  std::optional<Message> message;
  DecodeFailure failure;  // meaningful only when message is empty
  explicit operator bool() const { return message.has_value(); }
};

// The encoded size of a value, for the services' size limits.
std::size_t encodedSize(const Value& value);

namespace rooms {
Bytes encode(const ClientMessage& message);
Bytes encode(const ServerMessage& message);
Decoded<ClientMessage> decodeClientMessage(ByteView bytes);
Decoded<ServerMessage> decodeServerMessage(ByteView bytes);

// Appending forms for a buffer kept between messages. The relayed events
// are written straight from the request they pass on, without building the
// event first; the bytes are those of encode() of that event.
void encodeTo(Bytes& out, const ServerMessage& message);
void encodeCallReceived(Bytes& out, ActorNumber sender, const RemoteCall& call);
void encodeStreamReceived(Bytes& out, ActorNumber sender, const StreamState& state);
void encodePropertiesChanged(Bytes& out, ActorNumber sender, const PropertyMap& changed);
// The referee's announcement, without a copy of the match into a ServerMessage.
void encodeMatchUpdate(Bytes& out, const MatchUpdate& update);
}  // namespace rooms

namespace chat {
Bytes encode(const ClientMessage& message);
Bytes encode(const ServerMessage& message);
Decoded<ClientMessage> decodeClientMessage(ByteView bytes);
Decoded<ServerMessage> decodeServerMessage(ByteView bytes);
}  // namespace chat

}  // namespace ludo::wire
