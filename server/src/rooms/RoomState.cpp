/*
 * Holds one room's players, properties, level and objects, and decides which changes to them are
 * allowed. Methods that may refuse make their checks first and change the room only afterwards, so
 * a returned Refusal means nothing was altered. Actor numbers tie the parts together: they show
 * who is master, who owns an object and which object ids a player may use. m_objectBytes is a
 * running total that has to match objectSize() summed over m_objects.
 */
#include "rooms/RoomState.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "ludo/wire/Codec.hpp"

namespace ludo::server {

using wire::ErrorCode;

namespace {

// Bytes of one message beyond its values: op, ids, pose, framing.
constexpr std::size_t kMessageOverhead = 64;

// Adds the overhead even for an empty list, so many tiny messages still count towards the room's
// limit.
std::size_t valuesSize(const wire::ValueList& values) {
  std::size_t total = kMessageOverhead;
  for (const wire::Value& value : values) total += wire::encodedSize(value);
  return total;
}

// A 10-byte resource name with 20 bytes of data counts 10 + 64 + 20 = 94; a last stream of 30
// bytes adds 64 + 30 more. Whatever changes a stored object must adjust m_objectBytes by the same
// measure.
std::size_t objectSize(const StoredObject& object) {
  return object.info.resource.size() + valuesSize(object.info.data) +
         (object.lastStream ? valuesSize(*object.lastStream) : 0);
}

Refusal tooManyObjectBytes(const RoomsLimits& limits) {
  return Refusal{
      ErrorCode::LimitExceeded,
      fmt::format("the room's objects and streams would be over {} bytes", limits.maxRoomObjectBytes)};
}

}  // namespace

// Applies no property limits; checkInitialProperties() does that separately. Nil properties are
// left out, since nil stands for an absent property, and a maxPlayers of 0 takes the cap.
RoomState::RoomState(std::string name, std::string lobby, const wire::rooms::RoomOptions& options,
                     std::uint32_t maxPlayersCap)
    : m_name(std::move(name)),
      m_lobby(std::move(lobby)),
      m_visible(options.visible),
      m_open(options.open),
      m_maxPlayers(options.maxPlayers == 0 ? maxPlayersCap : options.maxPlayers) {
  for (const auto& [key, value] : options.properties)
    if (!value.isNil()) m_properties.emplace(key, value);
}

std::optional<Refusal> RoomState::checkInitialProperties(const RoomsLimits& limits) const {
  return checkPropertyLimits(m_properties, m_properties, limits);
}

// Places reserved in m_expectedUsers count as taken, except the one held for `userId` itself. With
// 4 places, 2 players, one place reserved for the joiner and one new friend expected, 2 + 0 + 2 =
// 4 still fits. `seatHeld` gets a player past a closed room, but not past a full one.
std::optional<Refusal> RoomState::admit(const std::string& userId, const std::string& nickName,
                                        const wire::StringList& expectedUsers, ActorNumber& actor,
                                        bool seatHeld) {
  if (!m_open && !seatHeld) return Refusal{ErrorCode::RoomClosed, "room closed"};
  bool holdsPlace = m_expectedUsers.count(userId) > 0;
  std::set<std::string> newlyExpected;
  for (const std::string& other : expectedUsers) {
    bool present = std::any_of(m_players.begin(), m_players.end(),
                               [&](const wire::rooms::PlayerInfo& p) { return p.userId == other; });
    // Skips the joiner, players already inside and users already expected, so nobody is counted
    // twice; the set also absorbs repeated names.
    if (other != userId && !present && !m_expectedUsers.count(other)) newlyExpected.insert(other);
  }
  std::size_t reserved = m_expectedUsers.size() - (holdsPlace ? 1 : 0);
  std::size_t needed = 1 + newlyExpected.size();
  if (m_players.size() + reserved + needed > m_maxPlayers) return Refusal{ErrorCode::RoomFull, "room full"};

  if (holdsPlace) m_expectedUsers.erase(userId);
  m_expectedUsers.insert(newlyExpected.begin(), newlyExpected.end());
  // Numbers are handed out upwards and not reused, which remove() relies on to find the
  // longest-staying player.
  actor = m_nextActor++;
  m_players.push_back({actor, userId, nickName});
  if (m_master == 0) m_master = actor;
  return std::nullopt;
}

RoomState::Departure RoomState::remove(ActorNumber actor) {
  Departure out;
  auto it = std::find_if(m_players.begin(), m_players.end(),
                         [&](const wire::rooms::PlayerInfo& p) { return p.actor == actor; });
  if (it == m_players.end()) return out;
  out.wasMember = true;
  m_players.erase(it);

  // A player's objects leave with it. Their ids go into the result, and their bytes are subtracted
  // before each erase, while the object can still be measured.
  for (auto obj = m_objects.begin(); obj != m_objects.end();) {
    if (obj->second.info.ownerActor == actor) {
      out.destroyedObjects.push_back(obj->first);
      m_objectBytes -= objectSize(obj->second);
      obj = m_objects.erase(obj);
    } else {
      ++obj;
    }
  }
  if (actor == m_master) {
    // The master's part passes to the player who has been in the room longest.
    m_master = 0;
    if (!m_players.empty()) {
      // The lowest actor number entered first. newMaster is set only here, when the master left
      // and someone remains.
      m_master = std::min_element(m_players.begin(), m_players.end(), [](const auto& a, const auto& b) {
                   return a.actor < b.actor;
                 })->actor;
      out.newMaster = m_master;
    }
  }
  return out;
}

// `result` is the whole map as it would become, `changed` just the values being written. The size
// of a single value is checked on `changed` alone, while the count and the total, keys included,
// are taken over `result`.
std::optional<Refusal> RoomState::checkPropertyLimits(const wire::PropertyMap& result,
                                                      const wire::PropertyMap& changed,
                                                      const RoomsLimits& limits) const {
  if (result.size() > limits.maxProperties)
    return Refusal{ErrorCode::LimitExceeded,
                   fmt::format("a room holds at most {} properties", limits.maxProperties)};
  for (const auto& [key, value] : changed) {
    if (wire::encodedSize(value) > limits.maxPropertyBytes)
      return Refusal{ErrorCode::LimitExceeded,
                     fmt::format("property \"{}\" is over {} bytes", key, limits.maxPropertyBytes)};
  }
  std::size_t total = 0;
  for (const auto& [key, value] : result) total += key.size() + wire::encodedSize(value);
  if (total > limits.maxRoomPropertyBytes)
    return Refusal{ErrorCode::LimitExceeded,
                   fmt::format("the room's properties would be over {} bytes", limits.maxRoomPropertyBytes)};
  return std::nullopt;
}

// A compare-and-set: every expected value must hold before any change is made, so of two players
// racing to claim the same property, the second is refused. Expecting nil means the property must
// be absent, and writing nil removes it.
std::optional<Refusal> RoomState::setProperties(const wire::PropertyMap& changed,
                                                const wire::PropertyMap& expected,
                                                const RoomsLimits& limits) {
  for (const auto& [key, want] : expected) {
    auto it = m_properties.find(key);
    bool holds = it == m_properties.end() ? want.isNil() : it->second == want;
    if (!holds)
      return Refusal{ErrorCode::ExpectedValuesDiffer,
                     fmt::format("property \"{}\" is not the expected value", key)};
  }
  // Worked out on a copy, because the limits apply to the outcome and a refusal must leave the old
  // properties in place.
  wire::PropertyMap result = m_properties;
  for (const auto& [key, value] : changed) {
    if (value.isNil())
      result.erase(key);
    else
      result.insert_or_assign(key, value);
  }
  if (auto refusal = checkPropertyLimits(result, changed, limits)) return refusal;
  m_properties = std::move(result);
  return std::nullopt;
}

// Skips the expected values and the limits, so the service's own writes cannot be refused. What it
// stores still counts in the totals the next time a player sets properties.
void RoomState::setServiceProperty(const std::string& key, wire::Value value) {
  m_properties.insert_or_assign(key, std::move(value));
}

void RoomState::setFlags(std::optional<bool> open, std::optional<bool> visible) {
  if (open) m_open = *open;
  if (visible) m_visible = *visible;
}

bool RoomState::setNickName(ActorNumber actor, const std::string& nickName) {
  for (auto& player : m_players) {
    if (player.actor == actor) {
      player.nickName = nickName;
      return true;
    }
  }
  return false;
}

std::optional<Refusal> RoomState::setLevel(ActorNumber actor, std::int32_t level) {
  if (actor != m_master)
    return Refusal{ErrorCode::NotMasterClient, "only the master client loads levels for the room"};
  m_level = level;
  return std::nullopt;
}

std::optional<Refusal> RoomState::addObject(ActorNumber owner, wire::rooms::ObjectInfo info,
                                            const RoomsLimits& limits) {
  const std::uint32_t id = info.objectId;
  // With 1000 ids per actor, as the message's 999 implies, actor 3 may use 3001 to 3999: 3000
  // fails on the remainder and 4001 on the quotient. Separate ranges let players choose ids
  // without colliding.
  if (id / wire::kObjectIdsPerActor != owner || id % wire::kObjectIdsPerActor == 0)
    return Refusal{ErrorCode::BadObjectId,
                   fmt::format("object id {} is outside actor {}'s range {}..{}", id, owner,
                               owner * wire::kObjectIdsPerActor + 1, owner * wire::kObjectIdsPerActor + 999)};
  if (m_objects.count(id)) return Refusal{ErrorCode::BadObjectId, fmt::format("object id {} is in use", id)};
  if (m_objects.size() >= limits.maxObjectsPerRoom)
    return Refusal{ErrorCode::LimitExceeded,
                   fmt::format("a room holds at most {} objects", limits.maxObjectsPerRoom)};
  // Overwrites whatever owner the caller filled in, since removal and streaming rights are judged
  // by this field.
  info.ownerActor = owner;
  StoredObject object{std::move(info), m_nextObjectSeq, std::nullopt};
  const std::size_t size = objectSize(object);
  if (m_objectBytes + size > limits.maxRoomObjectBytes) return tooManyObjectBytes(limits);
  m_objectBytes += size;
  // Advanced only once the object is accepted; objectsInOrder() sorts by this number.
  ++m_nextObjectSeq;
  m_objects.emplace(id, std::move(object));
  return std::nullopt;
}

std::optional<Refusal> RoomState::removeObject(ActorNumber actor, std::uint32_t objectId) {
  auto it = m_objects.find(objectId);
  if (it == m_objects.end()) return Refusal{ErrorCode::NoSuchObject, fmt::format("no object {}", objectId)};
  if (it->second.info.ownerActor != actor)
    return Refusal{ErrorCode::NotObjectOwner, fmt::format("object {} belongs to another player", objectId)};
  m_objectBytes -= objectSize(it->second);
  m_objects.erase(it);
  return std::nullopt;
}

std::optional<Refusal> RoomState::checkObject(std::uint32_t objectId) const {
  if (!m_objects.count(objectId))
    return Refusal{ErrorCode::NoSuchObject, fmt::format("no object {}", objectId)};
  return std::nullopt;
}

// Keeps just the latest values of an object's stream, so only the difference counts against the
// limit: at 1000 bytes in total, replacing 100 with 150 gives 1050. A first stream replaces 0.
std::optional<Refusal> RoomState::setStream(ActorNumber actor, std::uint32_t objectId,
                                            const wire::ValueList& values, const RoomsLimits& limits) {
  auto it = m_objects.find(objectId);
  if (it == m_objects.end()) return Refusal{ErrorCode::NoSuchObject, fmt::format("no object {}", objectId)};
  if (it->second.info.ownerActor != actor)
    return Refusal{ErrorCode::NotObjectOwner, fmt::format("only the owner streams object {}", objectId)};
  const std::size_t before = it->second.lastStream ? valuesSize(*it->second.lastStream) : 0;
  const std::size_t after = valuesSize(values);
  // Subtracting first cannot go below zero, because `before` is already part of m_objectBytes.
  if (m_objectBytes - before + after > limits.maxRoomObjectBytes) return tooManyObjectBytes(limits);
  m_objectBytes = m_objectBytes - before + after;
  it->second.lastStream = values;
  return std::nullopt;
}

// Oldest first, whatever order the map gives. The pointers lead into m_objects, so they are good
// only until an object is removed.
std::vector<const StoredObject*> RoomState::objectsInOrder() const {
  std::vector<const StoredObject*> out;
  out.reserve(m_objects.size());
  for (const auto& [id, object] : m_objects) out.push_back(&object);
  std::sort(out.begin(), out.end(),
            [](const StoredObject* a, const StoredObject* b) { return a->createdSeq < b->createdSeq; });
  return out;
}

// `localActor` is passed through unchecked, so each receiver can be told its own number in an
// otherwise equal snapshot.
wire::rooms::RoomSnapshot RoomState::snapshot(ActorNumber localActor) const {
  return {m_name,   m_lobby,    m_visible, m_open,       m_maxPlayers,
          m_master, localActor, m_players, m_properties, m_level};
}

// The last field is the entry's `removed` flag: a hidden or empty room reports itself as removed,
// and LobbyBoard::flush() relies on that to take it off the lists.
wire::rooms::RoomListEntry RoomState::listing() const {
  return {m_name, static_cast<std::uint32_t>(m_players.size()), m_maxPlayers, m_open,
          !m_visible || m_players.empty()};
}

}  // namespace ludo::server
