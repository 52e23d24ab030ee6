/*
 * Turns the message structs of the rooms and chat services into MessagePack bytes and back, driven
 * by each struct's fields() tuple, so message types need no hand-written codec. Encoding goes from
 * the variant to its held message, then packs one array of operation number and fields into a byte
 * sink. Decoding unpacks into a zone reused per thread, picks the variant's alternative by
 * operation number and fills its fields in the same order. packField and readField are mirror
 * images, and a change to one form needs the same change in the other. Decoding errors travel as
 * an internal exception that gains the field path on its way up and ends as a result, not a throw.
 */
#include "ludo/wire/Codec.hpp"

#include <msgpack.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ludo::wire {
namespace {

// ---- encoding ----------------------------------------------------------------

struct ByteSink {
  // A reference to the caller's buffer: records are added behind what it already holds, and the
  // buffer must outlive the sink.
  Bytes& out;
  void write(const char* data, std::size_t size) { out.insert(out.end(), data, data + size); }
};

// Has the same write() as ByteSink but only adds up lengths, so a size is measured by the very
// code that encodes and no buffer is filled.
struct CountingSink {
  std::size_t size = 0;
  void write(const char*, std::size_t n) { size += n; }
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
// Marks a record. The encoder calls fields() on a const object and readFields calls it on a
// mutable one to write through it, so a decodable record must offer both.
template <class T>
concept HasFields = requires(const T& t) {
  t.fields();
};

// msgpack-c writes a whole-numbered float as an integer (and one of 2^64 with
// undefined behaviour), so a float would come back as an integer or not at
// all; a float stays a float on our wire: its IEEE bytes are written as they
// are, behind their own header, through the packer's raw-body writer.
template <class Sink>
void packDouble(msgpack::packer<Sink>& p, double d) {
  // Copying the bits into an integer lets the shifts below write the highest byte first on any
  // host, as MessagePack requires. 1.0 is 0x3ff0000000000000 and goes out as cb 3f f0 followed by
  // six zero bytes.
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  char buf[9];
  buf[0] = static_cast<char>(0xcb);
  for (int i = 0; i < 8; ++i) buf[1 + i] = static_cast<char>((bits >> (56 - 8 * i)) & 0xff);
  p.pack_str_body(buf, sizeof buf);
}

// The 32-bit form takes 5 bytes where packDouble takes 9; the Pose fields use it, being floats
// already. 1.5 is 0x3fc00000 and goes out as ca 3f c0 00 00.
template <class Sink>
void packFloat32(msgpack::packer<Sink>& p, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  char buf[5];
  buf[0] = static_cast<char>(0xca);
  for (int i = 0; i < 4; ++i) buf[1 + i] = static_cast<char>((bits >> (24 - 8 * i)) & 0xff);
  p.pack_str_body(buf, sizeof buf);
}

template <class Sink>
void packValue(msgpack::packer<Sink>& p, const Value& value) {
  switch (value.type()) {
    case Value::Type::Nil: p.pack_nil(); break;
    case Value::Type::Bool: value.asBool() ? p.pack_true() : p.pack_false(); break;
    // The packer picks the shortest form that holds the number, so 5 takes one byte; the reader
    // must therefore accept every integer width.
    case Value::Type::Int: p.pack_int64(value.asInt()); break;
    case Value::Type::Float: packDouble(p, value.asFloat()); break;
    case Value::Type::String:
      p.pack_str(static_cast<std::uint32_t>(value.asString().size()));
      p.pack_str_body(value.asString().data(), static_cast<std::uint32_t>(value.asString().size()));
      break;
    case Value::Type::Array:
      p.pack_array(static_cast<std::uint32_t>(value.asArray().size()));
      for (const Value& item : value.asArray()) packValue(p, item);
      break;
  }
}

template <class Sink, class T>
void packField(msgpack::packer<Sink>& p, const T& field) {
  // bool has to be tested before the integer branches: it counts as an unsigned integral type and
  // would otherwise go out as 0 or 1, which readField refuses for a bool.
  if constexpr (std::is_same_v<T, bool>) {
    field ? p.pack_true() : p.pack_false();
  } else if constexpr (std::is_enum_v<T>) {
    p.pack_uint64(static_cast<std::uint64_t>(field));
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
    p.pack_uint64(field);
  } else if constexpr (std::is_integral_v<T>) {
    p.pack_int64(field);
  } else if constexpr (std::is_same_v<T, std::string>) {
    p.pack_str(static_cast<std::uint32_t>(field.size()));
    p.pack_str_body(field.data(), static_cast<std::uint32_t>(field.size()));
  } else if constexpr (std::is_same_v<T, Value>) {
    packValue(p, field);
  } else if constexpr (std::is_same_v<T, PropertyMap>) {
    p.pack_map(static_cast<std::uint32_t>(field.size()));
    for (const auto& [key, value] : field) {
      packField(p, key);
      packValue(p, value);
    }
  } else if constexpr (std::is_same_v<T, Pose>) {
    p.pack_array(4);
    packFloat32(p, field.x);
    packFloat32(p, field.y);
    packFloat32(p, field.z);
    packFloat32(p, field.rotation);
  } else if constexpr (IsOptional<T>::value) {
    // An empty optional still takes up its place as nil. Fields are known by position alone, so
    // leaving it out would shift every field after it.
    if (field)
      packField(p, *field);
    else
      p.pack_nil();
  } else if constexpr (IsVector<T>::value) {
    p.pack_array(static_cast<std::uint32_t>(field.size()));
    for (const auto& item : field) packField(p, item);
  } else if constexpr (HasFields<T>) {
    // A record inside a message becomes an array of its own without an operation number, which is
    // why readField reads it from item 0.
    std::apply(
        [&](const auto&... members) {
          p.pack_array(static_cast<std::uint32_t>(sizeof...(members)));
          (packField(p, members), ...);
        },
        field.fields());
  } else {
    // The condition depends on T so that it fails only when this branch is really chosen for a
    // type, not whenever the template is parsed.
    static_assert(sizeof(T) == 0, "no wire form for this type");
  }
}

// A message is its operation followed by its fields, in one array.
template <class... Fields>
void appendRecord(Bytes& out, Op op, const Fields&... fields) {
  ByteSink sink{out};
  msgpack::packer<ByteSink> p(sink);
  // The operation counts as an item: a stream event with sender, object id and values is an array
  // of 4.
  p.pack_array(static_cast<std::uint32_t>(1 + sizeof...(fields)));
  p.pack_uint8(static_cast<std::uint8_t>(op));
  (packField(p, fields), ...);
}

template <class Variant>
void appendMessage(Bytes& out, const Variant& message) {
  std::visit(
      [&](const auto& m) {
        using M = std::decay_t<decltype(m)>;
        // The operation comes from the type's static op, so a message cannot be sent under another
        // message's number.
        std::apply([&](const auto&... members) { appendRecord(out, M::op, members...); }, m.fields());
      },
      message);
}

template <class Variant>
Bytes encodeMessage(const Variant& message) {
  Bytes out;
  out.reserve(64);
  appendMessage(out, message);
  return out;
}

// ---- decoding ------------------------------------------------------------------

// Thrown inside the decoder only; decode*() turns it into a DecodeFailure.
struct Failure {
  // Changed in flight: each level catches the failure by reference, puts its own place in front
  // and rethrows. The result reads like "operation.field: item 2: expected string, got nil".
  std::string reason;
};

using msgpack::type::object_type;

const char* typeName(object_type t) {
  switch (t) {
    case object_type::NIL: return "nil";
    case object_type::BOOLEAN: return "bool";
    case object_type::POSITIVE_INTEGER:
    case object_type::NEGATIVE_INTEGER: return "integer";
    case object_type::FLOAT32:
    case object_type::FLOAT64: return "float";
    case object_type::STR: return "string";
    case object_type::BIN: return "binary";
    case object_type::ARRAY: return "array";
    case object_type::MAP: return "map";
    case object_type::EXT: return "extension";
  }
  return "unknown";
}

// Being noreturn, it can close a switch or an else branch in the readers without a value to return
// after it.
[[noreturn]] void expected(const char* what, const msgpack::object& o) {
  throw Failure{std::string("expected ") + what + ", got " + typeName(o.type)};
}

// Enums are sent as their number; only the numbers the protocol names are accepted.
bool isKnown(ErrorCode c) { return c >= ErrorCode::BadMessage && c <= ErrorCode::BadCredential; }
bool isKnown(RpcTarget t) { return t == RpcTarget::All || t == RpcTarget::Others; }
// Any lobby type reads; the rooms service answers the ones it lacks.
bool isKnown(LobbyType) { return true; }
// This check and the three below test only the upper end, since the underlying types are unsigned
// and the values run from 0 without gaps. A value added at the end of such an enum must replace
// the bound here, or the decoder refuses it.
bool isKnown(LeaveReason r) { return r <= LeaveReason::TimedOut; }
bool isKnown(MatchEventKind k) { return k <= MatchEventKind::Retired; }
bool isKnown(MatchPhase p) { return p <= MatchPhase::Over; }
bool isKnown(RetireReason r) { return r <= RetireReason::TimedOut; }

// depth is the number of arrays around this value, 0 at the top. With kMaxValueDepth at 4, arrays
// at depths 0 to 3 are read and a fifth one inside them is refused, while plain values may sit at
// depth 4.
Value readValue(const msgpack::object& o, std::size_t depth) {
  switch (o.type) {
    case object_type::NIL: return Value();
    case object_type::BOOLEAN: return Value(o.via.boolean);
    case object_type::POSITIVE_INTEGER:
      // Value stores signed 64-bit integers, so anything above 2^63-1 is refused instead of
      // turning negative in the cast.
      if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw Failure{"integer value too large"};
      return Value(static_cast<std::int64_t>(o.via.u64));
    case object_type::NEGATIVE_INTEGER: return Value(o.via.i64);
    case object_type::FLOAT32:
    case object_type::FLOAT64: return Value(o.via.f64);
    // The unpacked string points into the input bytes; the copy lets the Value outlive them.
    case object_type::STR: return Value(std::string(o.via.str.ptr, o.via.str.size));
    case object_type::ARRAY: {
      if (depth >= kMaxValueDepth) throw Failure{"values nested too deep"};
      ValueList list;
      list.reserve(o.via.array.size);
      for (std::uint32_t i = 0; i < o.via.array.size; ++i)
        list.push_back(readValue(o.via.array.ptr[i], depth + 1));
      return Value(std::move(list));
    }
    default: expected("nil, bool, number, string or array", o);
  }
}

// Integers are accepted as well, so a sender may write a pose as 1, 0, 0, 90 without any float
// among them.
float readFloat(const msgpack::object& o) {
  switch (o.type) {
    case object_type::FLOAT32:
    case object_type::FLOAT64: return static_cast<float>(o.via.f64);
    case object_type::POSITIVE_INTEGER: return static_cast<float>(o.via.u64);
    case object_type::NEGATIVE_INTEGER: return static_cast<float>(o.via.i64);
    default: expected("number", o);
  }
}

// Picks an entry from a comma-separated list. For index 1 of "a, b, c" it drops "a,", cuts " b, c"
// at the next comma and strips the space, giving "b". An index past the list gives "?", so a short
// list spoils only the error text.
std::string_view fieldName(std::string_view names, std::size_t index) {
  for (std::size_t i = 0; i < index; ++i) {
    std::size_t comma = names.find(',');
    if (comma == std::string_view::npos) return "?";
    names.remove_prefix(comma + 1);
  }
  names = names.substr(0, names.find(','));
  while (!names.empty() && names.front() == ' ') names.remove_prefix(1);
  return names;
}

// Declared ahead because readFields and readField call each other for records that contain
// records.
template <class T>
void readField(const msgpack::object& o, T& out);

// How many of a record's fields a sender must give: all of them, unless the
// record names fewer (fields added at the end later, which older senders lack).
template <class T>
constexpr std::size_t requiredFields() {
  // The default is the number of members in fields(), so a newly added field is mandatory, and
  // messages without it are refused, until the record sets kRequiredFields.
  if constexpr (requires { T::kRequiredFields; })
    return T::kRequiredFields;
  else
    return std::tuple_size_v<decltype(std::declval<T&>().fields())>;
}

// Reads the fields of a record from o's items starting at `first`; items
// beyond the known fields are ignored so later versions can add fields.
template <class T>
void readFields(const msgpack::object& o, T& out, std::size_t first) {
  if (o.type != object_type::ARRAY) expected("array", o);
  std::size_t index = 0;
  std::apply(
      [&](auto&... members) {
        auto readOne = [&](auto& member) {
          // first is 1 for a message, to step over the operation, and 0 for a nested record. In a
          // message array of 3 items, the field at index 2 would be item 3 and is absent: it is
          // skipped if the record requires 2 fields and is a failure if it requires 3.
          std::size_t item = first + index;
          // The name is looked up only for a failure: this runs for every field of every message.
          const std::size_t at = index++;
          if (item >= o.via.array.size) {
            if (at >= requiredFields<T>()) return;  // an older sender's: it keeps its default
            throw Failure{"missing field " + std::string(fieldName(T::fieldNames, at))};
          }
          try {
            readField(o.via.array.ptr[item], member);
          } catch (Failure& f) {
            f.reason = std::string(fieldName(T::fieldNames, at)) + ": " + f.reason;
            throw;
          }
        };
        (readOne(members), ...);
      },
      out.fields());
}

template <class T>
void readField(const msgpack::object& o, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (o.type != object_type::BOOLEAN) expected("bool", o);
    out = o.via.boolean;
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    // Reading through the underlying integer applies its range check first: 256 for a one-byte
    // enum is refused instead of wrapping to 0 and passing as a known value.
    U raw = 0;
    readField(o, raw);
    if (!isKnown(static_cast<T>(raw))) throw Failure{"unknown value " + std::to_string(raw)};
    out = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
    if (o.type != object_type::POSITIVE_INTEGER) expected("unsigned integer", o);
    if (o.via.u64 > std::numeric_limits<T>::max()) throw Failure{"integer out of range"};
    out = static_cast<T>(o.via.u64);
  } else if constexpr (std::is_integral_v<T>) {
    std::int64_t v = 0;
    // msgpack sorts integers by sign into two union members, so each sign is read from its own
    // member and checked against the one limit it can cross.
    if (o.type == object_type::POSITIVE_INTEGER) {
      if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        throw Failure{"integer out of range"};
      v = static_cast<std::int64_t>(o.via.u64);
    } else if (o.type == object_type::NEGATIVE_INTEGER) {
      v = o.via.i64;
      if (v < std::numeric_limits<T>::min()) throw Failure{"integer out of range"};
    } else {
      expected("integer", o);
    }
    out = static_cast<T>(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (o.type != object_type::STR) expected("string", o);
    out.assign(o.via.str.ptr, o.via.str.size);
  } else if constexpr (std::is_same_v<T, Value>) {
    out = readValue(o, 0);
  } else if constexpr (std::is_same_v<T, PropertyMap>) {
    if (o.type != object_type::MAP) expected("map", o);
    out.clear();
    for (std::uint32_t i = 0; i < o.via.map.size; ++i) {
      const msgpack::object_kv& kv = o.via.map.ptr[i];
      std::string key;
      readField(kv.key, key);
      Value value = readValue(kv.val, 0);
      // emplace leaves an existing entry alone and reports it, so a repeated key fails the message
      // instead of one of the two values silently winning.
      if (!out.emplace(key, std::move(value)).second) throw Failure{"key \"" + key + "\" given twice"};
    }
  } else if constexpr (std::is_same_v<T, Pose>) {
    if (o.type != object_type::ARRAY) expected("array of 4 numbers", o);
    // Fewer than four numbers fail; further items are ignored, as they are for records.
    if (o.via.array.size < 4) throw Failure{"a pose has 4 numbers"};
    out.x = readFloat(o.via.array.ptr[0]);
    out.y = readFloat(o.via.array.ptr[1]);
    out.z = readFloat(o.via.array.ptr[2]);
    out.rotation = readFloat(o.via.array.ptr[3]);
  } else if constexpr (IsOptional<T>::value) {
    if (o.type == object_type::NIL) {
      out.reset();
    } else {
      typename T::value_type inner{};
      readField(o, inner);
      out = std::move(inner);
    }
  } else if constexpr (IsVector<T>::value) {
    if (o.type != object_type::ARRAY) expected("array", o);
    out.clear();
    // The array was already held to kMaxArrayItems while unpacking, which bounds this allocation.
    // Items are then read in place.
    out.resize(o.via.array.size);
    for (std::uint32_t i = 0; i < o.via.array.size; ++i) {
      try {
        readField(o.via.array.ptr[i], out[i]);
      } catch (Failure& f) {
        f.reason = "item " + std::to_string(i) + ": " + f.reason;
        throw;
      }
    }
  } else if constexpr (HasFields<T>) {
    readFields(o, out, 0);
  } else {
    static_assert(sizeof(T) == 0, "no wire form for this type");
  }
}

// Tries the variant's alternatives in order and stops at the first whose op matches; false means
// that none does. A matching message with bad fields throws instead, so the caller can tell the
// two apart.
template <class Variant, std::size_t... I>
bool readAlternative(std::uint8_t op, const msgpack::object& root, std::optional<Variant>& out,
                     std::index_sequence<I...>) {
  auto tryOne = [&]<std::size_t Index>(std::integral_constant<std::size_t, Index>) {
    using M = std::variant_alternative_t<Index, Variant>;
    if (static_cast<std::uint8_t>(M::op) != op) return false;
    M message;
    try {
      readFields(root, message, 1);
    } catch (Failure& f) {
      f.reason = std::string(opName(M::op)) + "." + f.reason;
      throw;
    }
    // Reached only once every field has been read, so a half-filled message never gets into out.
    out.emplace(std::move(message));
    return true;
  };
  return (tryOne(std::integral_constant<std::size_t, I>{}) || ...);
}

// The two zeros are the limits for binary and extension data, which no field type here uses. The
// unpacker checks a declared length before making room for it, so a few bytes claiming a huge
// array cost nothing.
const msgpack::unpack_limit kLimits(kMaxArrayItems, kMaxMapItems, kMaxStringBytes, 0, 0, kMaxNesting);

// Strings are read where they lie: the input outlives the decoding.
bool referToInput(object_type, std::size_t, void*) { return true; }

template <class Variant>
Decoded<Variant> decodeMessage(ByteView bytes) {
  Decoded<Variant> result;
  // One zone per thread, emptied for each message, instead of a zone and its
  // first 8 KiB block allocated and freed for every message.
  thread_local msgpack::zone zone;
  // This invalidates the objects unpacked by the previous call on this thread. That is fine
  // because the readers copy everything they keep into the message.
  zone.clear();
  try {
    std::size_t offset = 0;
    const msgpack::object root = msgpack::unpack(zone, reinterpret_cast<const char*>(bytes.data()),
                                                 bytes.size(), offset, &referToInput, nullptr, kLimits);
    // unpack with an offset stops after the first complete object and does not mind what follows,
    // so leftover bytes must be caught here.
    if (offset != bytes.size()) throw Failure{"bytes after the end of the message"};
    if (root.type != object_type::ARRAY || root.via.array.size == 0)
      throw Failure{"a message is an array starting with its operation"};
    const msgpack::object& head = root.via.array.ptr[0];
    if (head.type != object_type::POSITIVE_INTEGER || head.via.u64 > 255)
      throw Failure{"bad operation number"};
    // The operation and the request id are noted before any field is read, so that a failure in
    // the fields still tells which request it belongs to. The id is simply the second item when it
    // is an unsigned number of at most 32 bits, whatever that item means for the operation.
    result.failure.op = static_cast<std::uint8_t>(head.via.u64);
    if (root.via.array.size > 1) {
      const msgpack::object& second = root.via.array.ptr[1];
      if (second.type == object_type::POSITIVE_INTEGER && second.via.u64 <= 0xffffffffu)
        result.failure.reqId = static_cast<RequestId>(second.via.u64);
    }
    if (!readAlternative(result.failure.op, root, result.message,
                         std::make_index_sequence<std::variant_size_v<Variant>>{}))
      throw Failure{"unknown operation " + std::to_string(result.failure.op)};
  } catch (const Failure& f) {
    result.message.reset();
    result.failure.reason = f.reason;
  } catch (const msgpack::insufficient_bytes&) {
    // This handler and the next must stand before the one for std::exception, their common base,
    // which would otherwise catch both and lose the specific reason.
    result.failure.reason = "truncated message";
  } catch (const msgpack::size_overflow&) {
    result.failure.reason = "too many items, too long a string or nested too deep";
  } catch (const std::exception& e) {
    result.failure.reason = std::string("not a MessagePack message: ") + e.what();
  }
  return result;
}

}  // namespace

// Counts the value alone, without the array and operation of a message around it. The string "abc"
// gives 4, one header byte and three characters; the float 1.0 gives 9.
std::size_t encodedSize(const Value& value) {
  CountingSink sink;
  msgpack::packer<CountingSink> p(sink);
  packValue(p, value);
  return sink.size;
}

namespace rooms {
Bytes encode(const ClientMessage& message) { return encodeMessage(message); }
Bytes encode(const ServerMessage& message) { return encodeMessage(message); }
// Appends without clearing, so the caller decides whether out starts empty.
void encodeTo(Bytes& out, const ServerMessage& message) { appendMessage(out, message); }

// The fields in the order of the events they stand for.
void encodeCallReceived(Bytes& out, ActorNumber sender, const RemoteCall& call) {
  // Writing straight from the request spares a copy of the arguments into an event object. The
  // compiler does not check this list against the event's fields(), so a change to
  // RemoteCallReceived must be repeated here; the same holds for the three functions below.
  appendRecord(out, RemoteCallReceived::op, sender, call.objectId, call.method, call.args);
}
void encodeStreamReceived(Bytes& out, ActorNumber sender, const StreamState& state) {
  appendRecord(out, StreamStateReceived::op, sender, state.objectId, state.values);
}
void encodePropertiesChanged(Bytes& out, ActorNumber sender, const PropertyMap& changed) {
  appendRecord(out, PropertiesChanged::op, sender, changed);
}
void encodeMatchUpdate(Bytes& out, const MatchUpdate& update) {
  appendRecord(out, MatchUpdate::op, update.seq, update.event, update.state);
}
Decoded<ClientMessage> decodeClientMessage(ByteView bytes) { return decodeMessage<ClientMessage>(bytes); }
Decoded<ServerMessage> decodeServerMessage(ByteView bytes) { return decodeMessage<ServerMessage>(bytes); }
}  // namespace rooms

namespace chat {
Bytes encode(const ClientMessage& message) { return encodeMessage(message); }
Bytes encode(const ServerMessage& message) { return encodeMessage(message); }
// Only operations in chat's own variant are accepted; one that Op names but the variant lacks
// fails as unknown.
Decoded<ClientMessage> decodeClientMessage(ByteView bytes) { return decodeMessage<ClientMessage>(bytes); }
Decoded<ServerMessage> decodeServerMessage(ByteView bytes) { return decodeMessage<ServerMessage>(bytes); }
}  // namespace chat

}  // namespace ludo::wire
