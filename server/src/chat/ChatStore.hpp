#pragma once
// Where the chat service keeps each channel's recent messages; an interface
// for the same reason as the room store: to move it out of this process later.

#include <cstdint>
#include <string>

#include "ludo/wire/Messages.hpp"

namespace ludo::server {

// Channels live in a realm (application id and version) like rooms.
struct ChannelKey {
  std::string realm;
  std::string name;
  auto operator<=>(const ChannelKey&) const = default;
  bool operator==(const ChannelKey&) const = default;
};

struct ChatSlice {
  std::uint64_t firstMessageId = 0;
  wire::StringList senders;
  wire::StringList messages;
};

class ChatStore {
 public:
  virtual ~ChatStore() = default;
  // Keeps the message and returns its id; the ids of a channel count up from 1.
  virtual std::uint64_t append(const ChannelKey& channel, const std::string& sender,
                               const std::string& message) = 0;
  // At most `count` of the latest kept messages (all kept when negative)
  // with ids above `sinceId`.
  virtual ChatSlice history(const ChannelKey& channel, std::int32_t count, std::uint64_t sinceId) const = 0;
  // Forgets a channel and its messages.
  virtual void drop(const ChannelKey& channel) = 0;
};

}  // namespace ludo::server
