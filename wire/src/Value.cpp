/*
 * Reads a variant-backed value without throwing: an accessor whose type doesn't match yields a
 * fallback or an empty object. describe() picks the accessor by type tag and recurses into arrays.
 */
#include "ludo/wire/Value.hpp"

#include <cstdio>

namespace ludo::wire {

bool Value::asBool(bool fallback) const {
  const bool* b = std::get_if<bool>(&m_storage);
  return b ? *b : fallback;
}

std::int64_t Value::asInt(std::int64_t fallback) const {
  const std::int64_t* i = std::get_if<std::int64_t>(&m_storage);
  return i ? *i : fallback;
}

double Value::asFloat(double fallback) const {
  if (const double* d = std::get_if<double>(&m_storage)) return *d;
  // Integers widen to double, so a stored 3 reads as 3.0; asInt() doesn't convert back.
  if (const std::int64_t* i = std::get_if<std::int64_t>(&m_storage)) return static_cast<double>(*i);
  return fallback;
}

const std::string& Value::asString() const {
  // Shared by all mismatched calls, so the returned reference never dangles on a temporary.
  static const std::string empty;
  const std::string* s = std::get_if<std::string>(&m_storage);
  return s ? *s : empty;
}

const ValueList& Value::asArray() const {
  static const ValueList empty;
  const ValueList* a = std::get_if<ValueList>(&m_storage);
  return a ? *a : empty;
}

std::string describe(const Value& value) {
  switch (value.type()) {
    case Value::Type::Nil: return "nil";
    case Value::Type::Bool: return value.asBool() ? "true" : "false";
    case Value::Type::Int: return std::to_string(value.asInt());
    case Value::Type::Float: {
      char text[32];
      // Six significant digits: 2.0 prints as "2", 1234567.0 as "1.23457e+06".
      std::snprintf(text, sizeof text, "%g", value.asFloat());
      return text;
    }
    case Value::Type::String: return '"' + value.asString() + '"';
    case Value::Type::Array: {
      std::string out = "[";
      for (const Value& item : value.asArray()) {
        // Length 1 means only "[" is written, so the first item gets no separator.
        if (out.size() > 1) out += ", ";
        out += describe(item);
      }
      return out + "]";
    }
  }
  return "?";
}

}  // namespace ludo::wire
