/*
 * Numbers each channel's messages and keeps the newest in a deque, whose ids are derived from
 * nextId instead of being stored.
 */
#include "chat/MemoryChatStore.hpp"

#include <algorithm>

namespace ludo::server {

std::uint64_t MemoryChatStore::append(const ChannelKey& channel, const std::string& sender,
                                      const std::string& message) {
  Channel& c = m_channels[channel];
  std::uint64_t id = c.nextId++;
  if (m_historyLength == 0) return id;
  c.kept.push_back({sender, message});
  if (c.kept.size() > m_historyLength) c.kept.pop_front();
  return id;
}

ChatSlice MemoryChatStore::history(const ChannelKey& channel, std::int32_t count,
                                   std::uint64_t sinceId) const {
  ChatSlice out;
  auto it = m_channels.find(channel);
  if (it == m_channels.end() || count == 0) return out;
  const Channel& c = it->second;
  // Nothing is newer than sinceId; this also keeps sinceId + 1 from overflowing.
  if (sinceId >= c.nextId) return out;
  const std::uint64_t firstKept = c.nextId - c.kept.size();
  std::uint64_t first = std::max(firstKept, sinceId + 1);
  // With nextId 11 and ids 8 to 10 kept, sinceId 5 gives first 8; count 2 moves it to 9, returning
  // 9 and 10.
  if (count > 0 && c.nextId - first > static_cast<std::uint64_t>(count))
    first = c.nextId - static_cast<std::uint64_t>(count);
  out.firstMessageId = first;
  for (std::uint64_t id = first; id < c.nextId; ++id) {
    const Entry& e = c.kept[id - firstKept];
    out.senders.push_back(e.sender);
    out.messages.push_back(e.message);
  }
  return out;
}

}  // namespace ludo::server
