#pragma once
// Channel histories in memory, the last `historyLength` messages of each.

#include <deque>
#include <map>

#include "chat/ChatStore.hpp"

namespace ludo::server {

class MemoryChatStore final : public ChatStore {
 public:
  explicit MemoryChatStore(std::size_t historyLength) : m_historyLength(historyLength) {}

  void append(const ChannelKey& channel, const std::string& sender, const std::string& message,
              Appended done) override {
    done(append(channel, sender, message));
  }
  void history(const ChannelKey& channel, std::int32_t count, std::uint64_t sinceId, Sliced done) override {
    done(history(channel, count, sinceId));
  }
  // The same, answered as they return.
  std::uint64_t append(const ChannelKey& channel, const std::string& sender, const std::string& message);
  ChatSlice history(const ChannelKey& channel, std::int32_t count, std::uint64_t sinceId) const;
  void drop(const ChannelKey& channel) override { m_channels.erase(channel); }

 private:
  struct Entry {
    std::string sender;
    std::string message;
  };
  struct Channel {
    std::uint64_t nextId = 1;
    std::deque<Entry> kept;  // the newest last; the first has id nextId - kept.size()
  };
  std::size_t m_historyLength;
  std::map<ChannelKey, Channel> m_channels;
};

}  // namespace ludo::server
