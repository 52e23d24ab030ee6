/*
 * Forwards the calls on a handle to the shared state that the rooms client keeps for the object. A
 * handle holds only a weak reference, so apart from the comparison its methods first ask live()
 * for the state; without one, getters return empty values and setters do nothing. Handlers and
 * stream settings are kept in that state, so copies of a handle share them.
 */
#include "ludo/net/NetObject.hpp"

#include "RoomsClientImpl.hpp"

namespace ludo::net {

namespace {
std::shared_ptr<NetObjectState> live(const std::weak_ptr<NetObjectState>& weak) {
  // Locking alone is not enough: the client clears state->client when an object goes, while a
  // callback in progress may still hold the state.
  std::shared_ptr<NetObjectState> state = weak.lock();
  return state && state->client ? state : nullptr;
}
// Getters return these by reference for an empty handle, so they must outlive the call.
const std::string kEmpty;
const ValueList kNoValues;
}  // namespace

bool NetObject::valid() const { return live(m_state) != nullptr; }

std::uint32_t NetObject::id() const {
  auto s = live(m_state);
  return s ? s->info.objectId : 0;
}

ActorNumber NetObject::owner() const {
  auto s = live(m_state);
  return s ? s->info.ownerActor : 0;
}

bool NetObject::isMine() const {
  auto s = live(m_state);
  return s && s->info.ownerActor == s->client->localActor;
}

const std::string& NetObject::resource() const {
  auto s = live(m_state);
  return s ? s->info.resource : kEmpty;
}

Pose NetObject::pose() const {
  auto s = live(m_state);
  return s ? s->info.pose : Pose{};
}

std::uint8_t NetObject::group() const {
  auto s = live(m_state);
  return s ? s->info.group : 0;
}

const ValueList& NetObject::data() const {
  auto s = live(m_state);
  return s ? s->info.data : kNoValues;
}

bool NetObject::rpc(const std::string& method, RpcTarget target, ValueList args) const {
  auto s = live(m_state);
  return s && s->client->sendRemoteCall(*s, method, target, std::move(args));
}

void NetObject::onRemoteCall(const std::string& method, RemoteCallHandler handler) const {
  if (auto s = live(m_state)) s->handlers[method] = std::move(handler);
}

void NetObject::setStreamWriter(StreamWriter writer) const {
  if (auto s = live(m_state)) s->writer = std::move(writer);
}

void NetObject::setStreamReader(StreamReader reader) const {
  if (auto s = live(m_state)) s->reader = std::move(reader);
}

void NetObject::setStreamRate(double perSecond) const {
  if (auto s = live(m_state)) s->streamRate = perSecond;
}

void NetObject::setStreamOnChangeOnly(bool onChangeOnly) const {
  if (auto s = live(m_state)) s->onChangeOnly = onChangeOnly;
}

std::optional<ValueList> NetObject::lastStreamValues() const {
  auto s = live(m_state);
  return s ? s->lastReceived : std::nullopt;
}

// Compares which state the handles refer to, not its contents. This still works once the object is
// gone, and two default handles are equal.
bool NetObject::operator==(const NetObject& other) const {
  return !m_state.owner_before(other.m_state) && !other.m_state.owner_before(m_state);
}

}  // namespace ludo::net
