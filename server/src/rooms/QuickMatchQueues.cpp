/*
 * Gathers waiting players into groups of the size their key asks for. enter() tries to form a
 * group on each arrival, and leave() withdraws a connection. A queue exists in m_queues only while
 * someone waits in it.
 */
#include "rooms/QuickMatchQueues.hpp"

#include <algorithm>

namespace ludo::server {

std::optional<std::vector<Seeker>> QuickMatchQueues::enter(const QuickMatchKey& key, Seeker seeker) {
  std::deque<Seeker>& queue = m_queues[key];
  queue.push_back(std::move(seeker));
  // one user never plays itself: its second connection waits for the next group
  std::vector<std::size_t> picked;
  // For two players and a queue of A, A, B this picks places 0 and 2, and the second A stays first
  // in line.
  for (std::size_t i = 0; i < queue.size() && picked.size() < key.players; ++i) {
    const bool again = std::any_of(picked.begin(), picked.end(),
                                   [&](std::size_t p) { return queue[p].userId == queue[i].userId; });
    if (!again) picked.push_back(i);
  }
  if (picked.size() < key.players) return std::nullopt;
  std::vector<Seeker> group;
  for (std::size_t i : picked) group.push_back(queue[i]);
  // `picked` is ascending, so erasing from the back leaves the places still to be erased
  // unshifted.
  for (auto it = picked.rbegin(); it != picked.rend(); ++it)
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(*it));
  if (queue.empty()) m_queues.erase(key);
  return group;
}

bool QuickMatchQueues::leave(const QuickMatchKey& key, SessionId session) {
  auto it = m_queues.find(key);
  if (it == m_queues.end()) return false;
  const std::size_t before = it->second.size();
  std::erase_if(it->second, [&](const Seeker& s) { return s.session == session; });
  const bool left = it->second.size() != before;
  if (it->second.empty()) m_queues.erase(it);
  return left;
}

std::size_t QuickMatchQueues::waiting(const QuickMatchKey& key) const {
  auto it = m_queues.find(key);
  return it == m_queues.end() ? 0 : it->second.size();
}

}  // namespace ludo::server
