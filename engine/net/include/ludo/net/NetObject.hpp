#pragma once
// A handle to a networked object of the current room: created from a
// resource name by its owner, copied by the service to every member. The
// handle reads as empty once the object is gone (its owner left, it was
// destroyed, or this client left the room), and then does nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ludo/net/NetTypes.hpp"

namespace ludo::net {

struct NetObjectState;

class NetObject {
 public:
  using RemoteCallHandler = std::function<void(const RemoteCall& call)>;
  // The owner's side of a state stream: the values to send, in an order the readers know.
  using StreamWriter = std::function<ValueList()>;
  using StreamReader = std::function<void(const ValueList& values, ActorNumber sender)>;

  NetObject() = default;

  bool valid() const;
  explicit operator bool() const { return valid(); }
  std::uint32_t id() const;
  ActorNumber owner() const;
  bool isMine() const;  // this client created it
  const std::string& resource() const;
  Pose pose() const;  // where the owner created it
  std::uint8_t group() const;
  const ValueList& data() const;

  // Calls `method` on this object's copies. All runs the handler here at
  // once, then on every other member; Others runs it on the others only.
  // Each member runs one sender's calls in the order they were sent.
  bool rpc(const std::string& method, RpcTarget target, ValueList args = {}) const;
  template <class... Args>
  bool call(const std::string& method, RpcTarget target, Args&&... args) const {
    return rpc(method, target, ValueList{Value(std::forward<Args>(args))...});
  }

  // The handler for calls of `method` on this object; calls with no
  // handler go to RoomsListener::onRemoteCall.
  void onRemoteCall(const std::string& method, RemoteCallHandler handler) const;

  // State streams. On the owner, `writer` is asked for values `rate` times a
  // second inside service(); with on-change-only (the default) they are sent
  // only when they differ from the last ones sent. Readers on the other
  // members get each set of values; a member entering later gets the last
  // set sent before it came.
  void setStreamWriter(StreamWriter writer) const;
  void setStreamReader(StreamReader reader) const;
  void setStreamRate(double perSecond) const;
  void setStreamOnChangeOnly(bool onChangeOnly) const;
  // The last values that arrived on the stream, if any.
  std::optional<ValueList> lastStreamValues() const;

  bool operator==(const NetObject& other) const;

 private:
  friend struct NetObjectAccess;  // the rooms client makes handles
  explicit NetObject(std::weak_ptr<NetObjectState> state) : m_state(std::move(state)) {}
  std::weak_ptr<NetObjectState> m_state;
};

}  // namespace ludo::net
