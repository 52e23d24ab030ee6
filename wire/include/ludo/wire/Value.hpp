#pragma once
// The values that travel in room properties, remote-call arguments and state
// streams: nil, bool, integer, float, string, and arrays of these.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace ludo::wire {

class Value;
using ValueList = std::vector<Value>;
// Ordered, so that a map always encodes to the same bytes.
using PropertyMap = std::map<std::string, Value, std::less<>>;

class Value {
 public:
  enum class Type : std::uint8_t { Nil, Bool, Int, Float, String, Array };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : m_storage(b) {}
  template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) Value(I i)
      : m_storage(static_cast<std::int64_t>(i)) {}
  Value(float f) : m_storage(static_cast<double>(f)) {}
  Value(double d) : m_storage(d) {}
  Value(const char* s) : m_storage(std::string(s)) {}
  Value(std::string_view s) : m_storage(std::string(s)) {}
  Value(std::string s) : m_storage(std::move(s)) {}
  Value(ValueList list) : m_storage(std::move(list)) {}

  Type type() const { return static_cast<Type>(m_storage.index()); }
  bool isNil() const { return type() == Type::Nil; }
  bool isBool() const { return type() == Type::Bool; }
  bool isInt() const { return type() == Type::Int; }
  bool isFloat() const { return type() == Type::Float; }
  bool isNumber() const { return isInt() || isFloat(); }
  bool isString() const { return type() == Type::String; }
  bool isArray() const { return type() == Type::Array; }

  // Readers never throw: a value of another type reads as the fallback.
  bool asBool(bool fallback = false) const;
  std::int64_t asInt(std::int64_t fallback = 0) const;
  // Integers read as floats too, since senders may write 1 for 1.0.
  double asFloat(double fallback = 0.0) const;
  const std::string& asString() const;  // empty string when not a string
  const ValueList& asArray() const;     // empty list when not an array

  // Type-strict: the integer 1 and the float 1.0 are different values.
  bool operator==(const Value& other) const = default;

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, ValueList> m_storage;
};

// A short human-readable form for logs and test failure messages.
std::string describe(const Value& value);

}  // namespace ludo::wire
