#pragma once
// Reading a decimal number from text exactly as std::from_chars does (no
// leading spaces or '+', the C locale whatever the process's locale). The
// browser build's standard library has only the integer from_chars, so
// there the C library reads it, after the same checks.
#include <charconv>
#include <string_view>
#include <system_error>

namespace engine {

/// Reads a float or double from the front of [first, last); as std::from_chars.
template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& value);

namespace detail {
/// The C library's reading behind from_chars' rules: what fromChars uses where the standard
/// library has no floating-point from_chars (built everywhere, so it is tested everywhere).
template <class T>
std::from_chars_result fromCharsWithC(const char* first, const char* last, T& value);
}  // namespace detail

}  // namespace engine
