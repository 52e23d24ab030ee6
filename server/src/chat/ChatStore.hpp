#pragma once
// Where the chat service keeps each channel's recent messages; an interface
// for the same reason as the room store: to move it out of this process later.

#include <cstdint>
#include <functional>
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
  using Delivery = std::function<void(const ChannelKey& channel, std::uint64_t id, const std::string& sender,
                                      const std::string& message)>;

  using Appended = std::function<void(std::uint64_t id)>;
  using Sliced = std::function<void(ChatSlice)>;

  // Keeps the message; `done` hears its id (the ids of a channel count up
  // from 1), or 0 when a shared store cannot be reached: nothing was kept or
  // sent. A store in this process answers before it returns; a shared one
  // later, on the service's thread, in the order it was asked.
  virtual void append(const ChannelKey& channel, const std::string& sender, const std::string& message,
                      Appended done) = 0;
  // At most `count` of the latest kept messages (all kept when negative)
  // with ids above `sinceId`; answered as append is.
  virtual void history(const ChannelKey& channel, std::int32_t count, std::uint64_t sinceId, Sliced done) = 0;
  // Forgets a channel and its messages.
  virtual void drop(const ChannelKey& channel) = 0;
  // A store shared by several nodes hands every message of every node to
  // `deliver` on the service's thread, in each channel's one order, and
  // returns true; the service then sends nothing itself on append.
  virtual bool deliverThrough(Delivery) { return false; }
};

}  // namespace ludo::server
