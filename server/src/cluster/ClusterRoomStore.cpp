/*
 * Keeps this node's rooms in a local store and mirrors them in Redis, where other nodes find and
 * list them. Calls on the service's thread change m_local at once, note the change in m_owned,
 * m_released and m_dirty under m_mutex, and wake the store's thread, which does the Redis work.
 * There beat() renews the keys before they expire, writeChanges() sends what is dirty, and
 * gather() leads through probeNodes(), readLists() and gathered() to the differences in other
 * nodes' lists. Those are posted back to the service's thread, where applyRemote() merges them
 * into m_remote. Writing and gathering pause while m_healthy is false, until a beat succeeds.
 */
#include "cluster/ClusterRoomStore.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <boost/asio/post.hpp>

#include <random>

#include "cluster/ClusterKeys.hpp"

namespace ludo::server {

using namespace cluster;
using wire::rooms::RoomListEntry;

namespace {

// A name is this node's when free, already its own, or held by a node whose
// heartbeat has stopped (its entry would expire in a moment anyway); {1}
// when claimed, {0, address} when another node holds it. A claim also says
// that its node lives (KEYS[2], its address), so that it counts as held
// even before the node's first heartbeat, or its first after an outage.
const std::string kClaim = R"(
local owner = redis.call('GET', KEYS[1])
if owner and owner ~= ARGV[1] then
  local address = redis.call('GET', ARGV[3] .. owner)
  if address then return {0, address} end
end
redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2])
redis.call('SET', KEYS[2], ARGV[4], 'PX', ARGV[2])
return {1})";

// The owner and its address, forgetting an entry whose node is gone.
const std::string kLocate = R"(
local owner = redis.call('GET', KEYS[1])
if not owner then return false end
local address = redis.call('GET', ARGV[1] .. owner)
if not address then redis.call('DEL', KEYS[1]) return false end
return {owner, address})";

// Deletes the entry only while it is still this node's.
const std::string kRelease = R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0)";

// Keeps this node's entry alive, writing it again after Redis lost it; 0 when another node took it.
const std::string kRefresh = R"(
local owner = redis.call('GET', KEYS[1])
if owner == ARGV[1] then return redis.call('PEXPIRE', KEYS[1], ARGV[2]) end
if not owner then redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2]) return 1 end
return 0)";

// A lobby "eu" with 2 of 4 players and open becomes "2:eu2;4;1;". The room's name is left out
// because it is in the hash field beside this value. Other nodes read it with unpackEntry(), so
// the order of the fields must stay the same in both.
std::string packEntry(const std::string& lobby, const RoomListEntry& e) {
  return Packer().text(lobby).number(e.playerCount).number(e.maxPlayers).number(e.open ? 1 : 0).done();
}

// Reverses roomField(): "4:demo3:abc" gives realm "demo" and name "abc". Text left over after the
// name makes the whole field unreadable.
std::optional<std::pair<RoomKey, std::string>> unpackField(const std::string& field) {
  Unpacker in(field);
  auto realm = in.text();
  auto name = in.text();
  if (!realm || !name || !in.rest().empty()) return std::nullopt;
  return std::pair{RoomKey{*realm, *name}, std::string()};
}

// Nullopt when any of the four fields is missing or malformed. Text after the fourth is ignored,
// unlike in unpackField().
std::optional<std::pair<std::string, RoomListEntry>> unpackEntry(const std::string& name,
                                                                 const std::string& value) {
  Unpacker in(value);
  auto lobby = in.text();
  auto players = in.number();
  auto maxPlayers = in.number();
  auto open = in.number();
  if (!lobby || !players || !maxPlayers || !open) return std::nullopt;
  return std::pair{*lobby, RoomListEntry{name, static_cast<std::uint32_t>(*players),
                                         static_cast<std::uint32_t>(*maxPlayers), *open != 0, false}};
}

}  // namespace

// The number is padded to eight hex digits, so 255 gives "node-000000ff". Each call draws anew, so
// a process restarted under such a name counts as another node.
std::string ClusterRoomStore::madeUpNodeId() {
  std::random_device random;
  return fmt::format("node-{:08x}", random());
}

// No thread runs yet: start() makes it. The work guard keeps m_loop.run() from returning while
// nothing is pending, until leave() resets it.
ClusterRoomStore::ClusterRoomStore(asio::io_context& service, const ClusterSettings& settings,
                                   const RoomsLimits& limits, std::string nodeId)
    : m_service(service),
      m_settings(settings),
      m_limits(limits),
      m_nodeId(std::move(nodeId)),
      m_keepRunning(m_loop.get_executor()),
      m_link(m_loop, RedisEndpoint::of(settings), "rooms"),
      m_beatTimer(m_loop),
      m_gatherTimer(m_loop) {
  // Back from an outage, which may have emptied Redis (or let its entries
  // expire while it stood still): this node is written again at once.
  m_link.onAnsweringAgain([this] {
    // A beat under way sets the timer itself when its answer comes. Otherwise setting it to zero
    // pulls the waiting beat forward instead of adding a second one.
    if (!m_beating) beatAfter(RedisLink::Millis(0));
  });
}

// The thread uses this object's members and must be joined before they go; a std::thread destroyed
// while joinable ends the process.
ClusterRoomStore::~ClusterRoomStore() { stop(); }

// The address is set before the thread is made, so the store's thread reads it without a lock. The
// work posted here waits in the loop until run() starts.
void ClusterRoomStore::start(const std::string& publicAddress) {
  m_address = publicAddress;
  spdlog::info("cluster: node \"{}\" at {}, Redis: {}", m_nodeId, m_address,
               RedisEndpoint::of(m_settings).describe());
  asio::post(m_loop, [this] {
    beat();
    gather();
  });
  m_thread = std::thread([this] { m_loop.run(); });
}

// The first call does the work and later ones return at once. It blocks until leave() has ended
// the loop, so it must not be called on the store's thread, which cannot join itself.
void ClusterRoomStore::stop() {
  {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return;
    m_stopping = true;
  }
  if (!m_thread.joinable()) return;
  asio::post(m_loop, [this] { leave(); });
  m_thread.join();
}

// ---- the service's thread ---------------------------------------------------------

InsertResult ClusterRoomStore::insert(const RoomKey& key, RoomState room) {
  // Taken before the room is moved into m_local. A hidden room is published without an entry: its
  // name stays held for this node, but it shows in no list.
  Published now{room.lobby(), room.visible() ? std::optional(room.listing()) : std::nullopt};
  InsertResult result = m_local.insert(key, std::move(room));
  if (result == InsertResult::Added) publish(key, std::move(now));
  return result;
}

// Takes the node out of Redis while its thread goes on running. From then on beat(), gather() and
// writeChanges() return at once, so nothing writes the node's keys again; m_local is untouched.
void ClusterRoomStore::withdraw() {
  asio::post(m_loop, [this] {
    if (std::exchange(m_withdrawn, true)) return;
    m_beatTimer.cancel();
    m_gatherTimer.cancel();
    forget(nullptr);
  });
}

// Asks on the store's thread and answers on the service's. A claimed name is held in Redis before
// any room exists; when none comes of it, abandon() gives it back.
void ClusterRoomStore::claim(const RoomKey& key, std::function<void(NameClaim)> done) {
  asio::post(m_loop, [this, key, done = std::move(done)]() mutable {
    // The claim script also writes the node's address, which would make a withdrawn node look
    // alive again.
    if (m_withdrawn)
      return asio::post(m_service, [done = std::move(done)] { done({NameClaim::Outcome::Unavailable, {}}); });
    // The "2" says that two keys follow, the room's and the node's; the rest are ARGV[1] to
    // ARGV[4] in the order the script reads them.
    m_link.run({{"EVAL", kClaim, "2", roomKey(key.realm, key.name), nodeKey(m_nodeId), m_nodeId,
                 std::to_string(m_settings.directoryTtl.count()), kNodePrefix, m_address}},
               [this, done = std::move(done)](RedisLink::Answers answers) mutable {
                 // Stands when Redis gives no answer or an error, and when the holder is
                 // advertised at this node's own address.
                 NameClaim claim{NameClaim::Outcome::Unavailable, {}};
                 const RedisReply* reply = answers ? &answers->front() : nullptr;
                 if (reply && reply->kind == RedisReply::Kind::List && !reply->items.empty()) {
                   if (reply->items[0].integer == 1)
                     claim.outcome = NameClaim::Outcome::Claimed;
                   else if (reply->items.size() == 2 && !pointsHere(reply->items[1].text))
                     claim = {NameClaim::Outcome::HeldElsewhere, reply->items[1].text};
                 } else if (reply) {
                   spdlog::warn("cluster: Redis refused a name's claim: {}", reply->text);
                 }
                 asio::post(m_service, [done = std::move(done), claim = std::move(claim)] { done(claim); });
               });
  });
}

// Three results: known with an address means another node holds the room; known without one means
// no other node does; not known means that Redis could not say or the address is this node's own.
// An entry {"node-b", "b:7000"} gives known and "b:7000".
void ClusterRoomStore::locate(const RoomKey& key, std::function<void(RoomLocation)> done) {
  asio::post(m_loop, [this, key, done = std::move(done)]() mutable {
    m_link.run({{"EVAL", kLocate, "1", roomKey(key.realm, key.name), kNodePrefix}},
               [this, done = std::move(done)](RedisLink::Answers answers) mutable {
                 RoomLocation where{false, std::nullopt};
                 const RedisReply* reply = answers ? &answers->front() : nullptr;
                 if (reply && reply->kind == RedisReply::Kind::List && reply->items.size() == 2) {
                   // An entry of this node's own for a room it no longer holds is on its way out.
                   where.known = reply->items[0].text == m_nodeId || !pointsHere(reply->items[1].text);
                   if (reply->items[0].text != m_nodeId && where.known) where.address = reply->items[1].text;
                 } else if (reply && reply->kind != RedisReply::Kind::Error) {
                   where.known = true;  // nil: no node holds it
                 }
                 asio::post(m_service, [done = std::move(done), where = std::move(where)] { done(where); });
               });
  });
}

// The store's thread: another node advertised at this process's own address
// would send players here and back without end (its --public-address is
// wrong); its rooms are taken as out of reach.
bool ClusterRoomStore::pointsHere(const std::string& address) {
  if (address != m_address) return false;
  // Logged once, since each later claim or lookup of such a room comes through here again.
  if (!m_misdirected) {
    m_misdirected = true;
    spdlog::error("cluster: another node advertises this node's address {}; its --public-address is wrong",
                  address);
  }
  return true;
}

// Gives back a claimed name for which no room was made. A room that exists by now keeps its entry.
void ClusterRoomStore::abandon(const RoomKey& key) {
  {
    std::lock_guard lock(m_mutex);
    if (m_owned.count(key)) return;
    m_released.insert(key);
    // Marked dirty too, because writeChanges() returns on an empty m_dirty before it looks at
    // m_released.
    m_dirty.insert(key);
  }
  wakeWriter();
}

// After the change there are three cases: now is set and the new state is published; the room is
// empty, listed stays false and it is unpublished; or nothing a list shows has changed and Redis
// is left alone.
bool ClusterRoomStore::update(const RoomKey& key, const std::function<void(RoomState&)>& change) {
  std::optional<Published> now;
  bool listed = false;
  bool found = m_local.update(key, [&](RoomState& room) {
    change(room);
    if (room.empty()) return;
    listed = true;
    // Most updates (calls, streams) change nothing a list shows: compared without building an entry.
    auto last = m_lastPublished.find(key);
    if (last != m_lastPublished.end()) {
      const auto& entry = last->second.entry;
      // Hidden before and hidden still: there is no entry to correct.
      if (!room.visible() && !entry) return;
      // A room published as 3 of 4 and open that still is so stops here. Anything new that lists
      // are to show must be compared here too, or a change to it alone would not be published.
      if (room.visible() && entry && entry->playerCount == room.players().size() &&
          entry->maxPlayers == room.maxPlayers() && entry->open == room.open())
        return;
    }
    now = Published{room.lobby(), room.visible() ? std::optional(room.listing()) : std::nullopt};
  });
  if (found && (now || !listed)) publish(key, std::move(now));
  return found;
}

// An empty now means that the room is gone. m_lastPublished is the service's thread's own copy and
// needs no lock; m_owned is the one shared with the store's thread.
void ClusterRoomStore::publish(const RoomKey& key, std::optional<Published> now) {
  auto last = m_lastPublished.find(key);
  if (now && last != m_lastPublished.end() && last->second == *now) return;
  // Never published or already taken back. This also ensures that last is a valid iterator for the
  // erase below.
  if (!now && last == m_lastPublished.end()) return;
  {
    std::lock_guard lock(m_mutex);
    if (now) {
      m_owned[key] = *now;
      // A room made again before the writer ran must not have its new entry deleted by the old
      // release.
      m_released.erase(key);
    } else {
      m_owned.erase(key);
      m_released.insert(key);
    }
    m_dirty.insert(key);
  }
  if (now)
    m_lastPublished[key] = std::move(*now);
  else
    m_lastPublished.erase(last);
  wakeWriter();
}

void ClusterRoomStore::wakeWriter() {
  // One wake-up posted at a time, however many rooms change meanwhile.
  if (!m_writeWanted.exchange(true))
    asio::post(m_loop, [this] {
      // Cleared before the changes are read, so that a room changed during the write posts another
      // wake-up. Cleared afterwards, that wake-up could be lost.
      m_writeWanted = false;
      writeChanges();
    });
}

// This node's own room comes first. m_remote is grouped by lobby, so without a lobby to go by each
// one of the realm is searched. begin() is valid because applyRemote() removes a name once its
// last node is gone.
std::optional<RoomListEntry> ClusterRoomStore::listing(const RoomKey& key) const {
  if (auto entry = m_local.listing(key)) return entry;
  for (const auto& [lobby, rooms] : m_remote) {
    if (lobby.realm != key.realm) continue;
    if (auto it = rooms.find(key.name); it != rooms.end()) return it->second.begin()->second;
  }
  return std::nullopt;
}

// A room of this node's in that lobby first, then the first node's that lists one.
std::optional<RoomListEntry> ClusterRoomStore::listingIn(const LobbyKey& lobby,
                                                         const std::string& name) const {
  std::optional<RoomListEntry> local = m_local.listingIn(lobby, name);
  // A local entry marked removed gives way to another node's, and is the answer when no other node
  // lists the name.
  if (local && !local->removed) return local;
  auto rooms = m_remote.find(lobby);
  if (rooms == m_remote.end()) return local;
  auto it = rooms->second.find(name);
  if (it == rooms->second.end()) return local;
  return it->second.begin()->second;
}

// Own rooms first, then other nodes' while there is space, each name once. With a limit of 5,
// three own rooms and four remote ones of which one shares an own name, two remote rooms are
// added.
std::vector<RoomListEntry> ClusterRoomStore::listLobby(const LobbyKey& lobby, std::size_t limit) const {
  std::vector<RoomListEntry> out = m_local.listLobby(lobby, limit);
  auto rooms = m_remote.find(lobby);
  if (rooms == m_remote.end()) return out;
  std::set<std::string> local;
  for (const RoomListEntry& entry : out) local.insert(entry.name);
  for (const auto& [name, byNode] : rooms->second) {
    if (out.size() >= limit) break;
    if (!local.count(name)) out.push_back(byNode.begin()->second);
  }
  return out;
}

// Applied in order, as a room that moved lobby comes as a removal from the old one followed by an
// entry in the new one. Entries are kept per node, since two nodes may list the same name for a
// while.
void ClusterRoomStore::applyRemote(const std::vector<RemoteChange>& changes) {
  for (const RemoteChange& change : changes) {
    const LobbyKey lobby{change.key.realm, change.lobby};
    if (change.entry) {
      m_remote[lobby][change.key.name][change.node] = *change.entry;
    } else if (auto rooms = m_remote.find(lobby); rooms != m_remote.end()) {
      if (auto byNode = rooms->second.find(change.key.name); byNode != rooms->second.end()) {
        byNode->second.erase(change.node);
        // Emptied levels are removed, as the readers take begin() of a name's nodes without
        // checking.
        if (byNode->second.empty()) rooms->second.erase(byNode);
      }
      if (rooms->second.empty()) m_remote.erase(rooms);
    }
    // Called after the change is applied, so a watcher that reads the lists sees the new state.
    if (m_watcher) m_watcher(change.key, change.lobby);
  }
}

// ---- the store's thread -------------------------------------------------------------

void ClusterRoomStore::beatAfter(RedisLink::Millis pause) {
  // Setting the expiry cancels a wait already pending, whose handler then gets an error and does
  // nothing; so one beat at most is due.
  m_beatTimer.expires_after(pause);
  m_beatTimer.async_wait([this](const boost::system::error_code& ec) {
    if (!ec) beat();
  });
}

// Renews the node's keys and those of its rooms, and sets the next beat when the answer comes.
// Once withdrawn it returns without setting another, which ends the chain.
void ClusterRoomStore::beat() {
  if (m_beating || m_withdrawn) return;
  m_beating = true;
  const std::string ttl = std::to_string(m_settings.directoryTtl.count());
  // The address is set in full, not just extended, so it comes back after Redis lost it. The
  // rooms' refreshes follow these four commands, so the answer for rooms[i] is at 4 + i; a command
  // added here moves that offset.
  std::vector<RedisCommand> commands{{"SET", nodeKey(m_nodeId), m_address, "PX", ttl},
                                     {"SADD", kNodesSet, m_nodeId},
                                     {"PEXPIRE", nodeRoomsKey(m_nodeId), ttl},
                                     {"PEXPIRE", nodeVersionKey(m_nodeId), ttl}};
  // Kept in the order of the commands, since m_owned may have changed by the time the answers
  // arrive.
  std::vector<RoomKey> rooms;
  {
    std::lock_guard lock(m_mutex);
    for (const auto& [key, published] : m_owned) {
      rooms.push_back(key);
      commands.push_back({"EVAL", kRefresh, "1", roomKey(key.realm, key.name), m_nodeId, ttl});
    }
  }
  m_link.run(std::move(commands), [this, rooms = std::move(rooms)](RedisLink::Answers answers) {
    m_beating = false;
    const bool healthy = answers && firstError(*answers).empty();
    if (healthy && !m_healthy) {
      // Back from an outage, which may have emptied Redis: everything is written again.
      std::lock_guard lock(m_mutex);
      for (const auto& [key, published] : m_owned) m_dirty.insert(key);
      // A version counter that starts over could reach a number already seen, and the list behind
      // it would go unread.
      m_nodeVersions.clear();
    }
    m_healthy = healthy;
    // With a time to live of 30 s the beats are 10 s apart, well before the keys expire. After a
    // failure it is tried every 250 ms.
    beatAfter(healthy ? m_settings.directoryTtl / 3 : RedisLink::Millis(250));
    if (!healthy) return;
    for (std::size_t i = 0; i < rooms.size(); ++i)
      if ((*answers)[4 + i].integer == 0)
        spdlog::warn("cluster: room \"{}\" is also held by another node; new players there go there",
                     rooms[i].name);
    // Sends what gathered in m_dirty while Redis was away.
    writeChanges();
  });
}

// One batch at a time. While Redis is away the changes stay in m_dirty, and the next healthy beat
// calls this again.
void ClusterRoomStore::writeChanges() {
  if (!m_healthy || m_writing || m_withdrawn) return;
  std::set<RoomKey> dirty;
  std::set<RoomKey> released;
  std::vector<RedisCommand> commands;
  const std::string ttl = std::to_string(m_settings.directoryTtl.count());
  {
    std::lock_guard lock(m_mutex);
    if (m_dirty.empty()) return;
    // Swapped out, so that changes made while the batch is under way collect in the emptied sets
    // for the next one.
    dirty.swap(m_dirty);
    released.swap(m_released);
    for (const RoomKey& key : dirty) {
      // The room's state is looked up now, not recorded with each change, so ten changes since the
      // last batch make one write. A room that is hidden or gone is deleted from the list.
      auto owned = m_owned.find(key);
      std::string field = roomField(key.realm, key.name);
      if (owned != m_owned.end() && owned->second.entry)
        commands.push_back(
            {"HSET", nodeRoomsKey(m_nodeId), field, packEntry(owned->second.lobby, *owned->second.entry)});
      else
        commands.push_back({"HDEL", nodeRoomsKey(m_nodeId), field});
    }
    for (const RoomKey& key : released)
      commands.push_back({"EVAL", kRelease, "1", roomKey(key.realm, key.name), m_nodeId});
  }
  // Counted up after the list has changed. The other way round, a node could read the old list
  // under the new version and not look again.
  commands.push_back({"INCR", nodeVersionKey(m_nodeId)});
  // HSET and INCR create a missing key without an expiry, so both are given one here instead of at
  // the next beat.
  commands.push_back({"PEXPIRE", nodeRoomsKey(m_nodeId), ttl});
  commands.push_back({"PEXPIRE", nodeVersionKey(m_nodeId), ttl});
  m_writing = true;
  m_link.run(std::move(commands),
             [this, dirty = std::move(dirty), released = std::move(released)](RedisLink::Answers answers) {
               m_writing = false;
               if (answers) return writeChanges();  // whatever changed meanwhile
               // Kept for the next try; a room entered again meanwhile is no longer released.
               {
                 std::lock_guard lock(m_mutex);
                 // Part of the failed batch may have reached Redis; sending it again gives the
                 // same result, as the current state is written.
                 m_dirty.insert(dirty.begin(), dirty.end());
                 for (const RoomKey& key : released)
                   if (!m_owned.count(key)) m_released.insert(key);
               }
               // Holds back further writes until a beat succeeds, which then marks each owned room
               // dirty.
               m_healthy = false;
               if (!m_beating) beatAfter(RedisLink::Millis(0));
             });
}

void ClusterRoomStore::gatherAfter(RedisLink::Millis pause) {
  m_gatherTimer.expires_after(pause);
  m_gatherTimer.async_wait([this](const boost::system::error_code& ec) {
    if (!ec) gather();
  });
}

// Lists of other nodes are read twice per update interval, so a change shows within one.
void ClusterRoomStore::gather() {
  if (m_withdrawn) return;
  // An update interval of 500 ms gives a round every 250 ms; one of 30 ms would give 15 and is
  // raised to 20.
  const RedisLink::Millis every = std::max(RedisLink::Millis(20), m_limits.lobbyUpdateInterval / 2);
  // Set before the checks below, so that a skipped round does not end the chain.
  gatherAfter(every);
  if (!m_healthy || m_gathering) return;
  m_gathering = true;
  m_link.run({{"SMEMBERS", kNodesSet}}, [this](RedisLink::Answers answers) {
    if (!answers || answers->front().kind != RedisReply::Kind::List) {
      // Each way out of a round must clear this, or no later round would start.
      m_gathering = false;
      return;
    }
    std::vector<std::string> others;
    for (const RedisReply& item : answers->front().items)
      if (item.text != m_nodeId) others.push_back(item.text);
    probeNodes(std::move(others));
  });
}

// Two commands per node, so the answers for others[i] are at 2 * i and 2 * i + 1. Only a list
// whose version differs from the last one seen is read: "7" after "7" is skipped, "8" is read.
void ClusterRoomStore::probeNodes(std::vector<std::string> others) {
  std::vector<RedisCommand> probes;
  for (const std::string& node : others) {
    probes.push_back({"EXISTS", nodeKey(node)});
    probes.push_back({"GET", nodeVersionKey(node)});
  }
  m_link.run(std::move(probes), [this, others](RedisLink::Answers answers) {
    if (!answers) {
      m_gathering = false;
      return;
    }
    std::vector<RemoteChange> changes;
    std::set<std::string> alive;
    std::vector<std::string> toRead;
    std::vector<RedisCommand> forget;
    for (std::size_t i = 0; i < others.size(); ++i) {
      const std::string& node = others[i];
      if ((*answers)[2 * i].integer == 0) {
        forget.push_back({"SREM", kNodesSet, node});  // its heartbeat stopped: its rooms leave every list
        continue;
      }
      alive.insert(node);
      const RedisReply& version = (*answers)[2 * i + 1];
      // A node without a counter is seen as an empty version: its list is read once, and again
      // when the counter appears.
      std::string seen = version.nil() ? std::string() : version.text;
      auto last = m_nodeVersions.find(node);
      if (last == m_nodeVersions.end() || last->second != seen) {
        toRead.push_back(node);
        // Noted before the list is read. A change in between raises the version again, so the next
        // round reads the list once more.
        m_nodeVersions[node] = seen;
      }
    }
    if (!forget.empty()) m_link.run(std::move(forget), nullptr);
    // Covers nodes whose heartbeat stopped as well as those another node has already taken out of
    // the set.
    for (auto it = m_nodeRooms.begin(); it != m_nodeRooms.end();) {
      if (alive.count(it->first)) {
        ++it;
        continue;
      }
      spdlog::info("cluster: node \"{}\" is gone; its {} listed rooms leave the lists", it->first,
                   it->second.size());
      for (auto& [field, change] : it->second)
        changes.push_back({it->first, change.key, change.lobby, std::nullopt});
      // Forgotten so that a node that comes back is read in full, even with the same version.
      m_nodeVersions.erase(it->first);
      it = m_nodeRooms.erase(it);
    }
    readLists(std::move(toRead), std::move(changes));
  });
}

// Compares each list read with the one known before and adds the differences to the departures
// found by probeNodes().
void ClusterRoomStore::readLists(std::vector<std::string> toRead, std::vector<RemoteChange> changes) {
  // A round with nothing to read must still pass through gathered(), which ends it.
  if (toRead.empty()) return gathered(std::move(changes));
  std::vector<RedisCommand> reads;
  for (const std::string& node : toRead) reads.push_back({"HGETALL", nodeRoomsKey(node)});
  m_link.run(std::move(reads), [this, toRead,
                                changes = std::move(changes)](RedisLink::Answers lists) mutable {
    if (!lists) {
      // Read again next time.
      for (const std::string& node : toRead) m_nodeVersions.erase(node);
      return gathered(std::move(changes));
    }
    for (std::size_t n = 0; n < toRead.size(); ++n) {
      NodeRooms fresh;
      const auto& items = (*lists)[n].items;
      // HGETALL answers with fields and values in turn, so each step takes a pair.
      for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        auto field = unpackField(items[i].text);
        // An unreadable entry is left out of fresh, so a room known before under that field counts
        // as gone.
        if (!field) continue;
        auto entry = unpackEntry(field->first.name, items[i + 1].text);
        if (!entry) continue;
        fresh[items[i].text] = RemoteChange{toRead[n], field->first, entry->first, entry->second};
      }
      // Creates an empty record for a node met for the first time, so all its rooms count as new.
      NodeRooms& known = m_nodeRooms[toRead[n]];
      for (const auto& [field, change] : known)
        if (!fresh.count(field)) changes.push_back({change.node, change.key, change.lobby, std::nullopt});
      for (const auto& [field, change] : fresh) {
        auto old = known.find(field);
        // A name made again in another lobby leaves the old lobby's list too.
        if (old != known.end() && old->second.lobby != change.lobby)
          changes.push_back({change.node, change.key, old->second.lobby, std::nullopt});
        if (old == known.end() || old->second.lobby != change.lobby || !(old->second.entry == change.entry))
          changes.push_back(change);
      }
      // The base for the next comparison.
      known = std::move(fresh);
    }
    gathered(std::move(changes));
  });
}

void ClusterRoomStore::gathered(std::vector<RemoteChange> changes) {
  m_gathering = false;
  if (changes.empty()) return;
  // m_remote belongs to the service's thread, so the changes are applied there.
  asio::post(m_service, [this, changes = std::move(changes)] { applyRemote(changes); });
}

void ClusterRoomStore::leave() {
  m_beatTimer.cancel();
  m_gatherTimer.cancel();
  m_keepRunning.reset();
  // Without a healthy Redis the loop stops at once, so that stop() is not held up; the keys then
  // expire by themselves.
  if (!m_healthy || std::exchange(m_withdrawn, true)) return m_loop.stop();
  // The loop stops only from the answer's callback; stopped earlier, the deletions might not be
  // sent.
  forget([this] { m_loop.stop(); });
}

// This node's rooms go from the directory at once rather than at their expiry, and the node from the lists.
void ClusterRoomStore::forget(std::function<void()> then) {
  std::vector<RedisCommand> commands;
  {
    std::lock_guard lock(m_mutex);
    // Released through the script, so a name that another node has taken meanwhile stays with it.
    for (const auto& [key, published] : m_owned)
      commands.push_back({"EVAL", kRelease, "1", roomKey(key.realm, key.name), m_nodeId});
  }
  commands.push_back({"DEL", nodeKey(m_nodeId), nodeRoomsKey(m_nodeId), nodeVersionKey(m_nodeId)});
  commands.push_back({"SREM", kNodesSet, m_nodeId});
  // The callback runs then even when no answers came, so that leave() still ends the loop.
  m_link.run(std::move(commands), [then = std::move(then)](RedisLink::Answers) {
    if (then) then();
  });
}

}  // namespace ludo::server
