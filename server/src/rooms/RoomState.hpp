#pragma once
// One room and the rules of the game's rooms: who may enter, actor numbers,
// the master client, properties with check-and-swap, the level, networked
// objects and their last streamed state. Plain data and logic, no I/O, so a
// room can be stored anywhere.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Settings.hpp"
#include "ludo/wire/Messages.hpp"

namespace ludo::server {

using wire::ActorNumber;

// Rooms and lobbies live in a realm: one application id and version, so
// clients of different versions never meet.
struct RoomKey {
  std::string realm;
  std::string name;
  bool operator==(const RoomKey&) const = default;
  auto operator<=>(const RoomKey&) const = default;
};

struct LobbyKey {
  std::string realm;
  std::string name;
  bool operator==(const LobbyKey&) const = default;
  auto operator<=>(const LobbyKey&) const = default;
};

struct RoomKeyHash {
  std::size_t operator()(const RoomKey& key) const {
    return std::hash<std::string>()(key.realm) * 31 + std::hash<std::string>()(key.name);
  }
};

// Why a request was turned down.
struct Refusal {
  wire::ErrorCode code;
  std::string message;
};

struct StoredObject {
  wire::rooms::ObjectInfo info;
  std::uint64_t createdSeq = 0;
  std::optional<wire::ValueList> lastStream;
};

class RoomState {
 public:
  RoomState(std::string name, std::string lobby, const wire::rooms::RoomOptions& options,
            std::uint32_t maxPlayersCap);

  const std::string& name() const { return m_name; }
  const std::string& lobby() const { return m_lobby; }
  bool visible() const { return m_visible; }
  bool open() const { return m_open; }
  std::uint32_t maxPlayers() const { return m_maxPlayers; }
  ActorNumber master() const { return m_master; }
  const std::vector<wire::rooms::PlayerInfo>& players() const { return m_players; }
  const wire::PropertyMap& properties() const { return m_properties; }
  bool empty() const { return m_players.empty(); }
  /// Places held for expected users who have not entered yet.
  std::size_t placesHeld() const { return m_expectedUsers.size(); }

  // The initial properties of a new room, held to the same limits as changes.
  std::optional<Refusal> checkInitialProperties(const RoomsLimits& limits) const;

  // Lets a player in and gives it the next actor number. Expected users
  // hold places that only they can take; a player coming back to the seat
  // a refereed match keeps for it (`seatHeld`) enters the closed room.
  std::optional<Refusal> admit(const std::string& userId, const std::string& nickName,
                               const wire::StringList& expectedUsers, ActorNumber& actor,
                               bool seatHeld = false);

  struct Departure {
    bool wasMember = false;
    std::vector<std::uint32_t> destroyedObjects;  // the leaver's objects, removed with it
    std::optional<ActorNumber> newMaster;
  };
  Departure remove(ActorNumber actor);

  // Applies the changed keys (nil removes one) if every expected value
  // holds now; `applied` receives what the members are told.
  std::optional<Refusal> setProperties(const wire::PropertyMap& changed, const wire::PropertyMap& expected,
                                       const RoomsLimits& limits);

  // A value the service itself writes (the turn of a refereed match), past the members' limits.
  void setServiceProperty(const std::string& key, wire::Value value);

  void setFlags(std::optional<bool> open, std::optional<bool> visible);
  bool setNickName(ActorNumber actor, const std::string& nickName);
  std::optional<Refusal> setLevel(ActorNumber actor, std::int32_t level);

  std::optional<Refusal> addObject(ActorNumber owner, wire::rooms::ObjectInfo info,
                                   const RoomsLimits& limits);
  std::optional<Refusal> removeObject(ActorNumber actor, std::uint32_t objectId);
  std::optional<Refusal> checkObject(std::uint32_t objectId) const;
  // Refused past the room's object bytes, so that a newcomer can always be sent the room.
  std::optional<Refusal> setStream(ActorNumber actor, std::uint32_t objectId, const wire::ValueList& values,
                                   const RoomsLimits& limits);

  // Objects in the order they were created, as a member entering late gets them.
  std::vector<const StoredObject*> objectsInOrder() const;

  wire::rooms::RoomSnapshot snapshot(ActorNumber localActor) const;
  wire::rooms::RoomListEntry listing() const;

 private:
  std::optional<Refusal> checkPropertyLimits(const wire::PropertyMap& result,
                                             const wire::PropertyMap& changed,
                                             const RoomsLimits& limits) const;

  std::string m_name;
  std::string m_lobby;
  bool m_visible;
  bool m_open;
  std::uint32_t m_maxPlayers;
  std::vector<wire::rooms::PlayerInfo> m_players;  // in order of entering
  std::set<std::string> m_expectedUsers;
  ActorNumber m_nextActor = 1;
  ActorNumber m_master = 0;
  wire::PropertyMap m_properties;
  std::optional<std::int32_t> m_level;
  std::map<std::uint32_t, StoredObject> m_objects;
  std::size_t m_objectBytes = 0;  // objects and their last streams, as a newcomer is sent them
  std::uint64_t m_nextObjectSeq = 0;
};

}  // namespace ludo::server
