/*
 * Reads floating-point numbers through std::from_chars where the library has it, otherwise through
 * the C library. The second path rejects or cuts text that the C functions would read more
 * generously, then translates their end pointer and errno into a from_chars result.
 */
#include "engine/core/ParseNumber.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <version>

namespace engine {

namespace {
// strtod reads what from_chars refuses: leading spaces, a '+', hexadecimal.
bool fromCharsWouldRefuse(std::string_view text, size_t digitsStart) {
  // The position is just past an optional minus, so a lone "-", "-+5" and "- 5" are refused along
  // with "+5" and " 5".
  return digitsStart >= text.size() || std::isspace(static_cast<unsigned char>(text[digitsStart])) ||
         text[digitsStart] == '+' || text[digitsStart] == '-';
}

template <class T>
T readWithC(const char* text, char** end) {
  if constexpr (sizeof(T) == sizeof(float))
    return std::strtof(text, end);
  else
    return std::strtod(text, end);
}
}  // namespace

template <class T>
std::from_chars_result detail::fromCharsWithC(const char* first, const char* last, T& value) {
  std::string_view text(first, static_cast<size_t>(last - first));
  size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  if (fromCharsWouldRefuse(text, start)) return {first, std::errc::invalid_argument};
  // The C functions need a terminating null, which the caller's range may not have.
  std::string copy(text);
  // "0x1p3" is the number 0 followed by other text to from_chars
  if (copy.size() > start + 1 && copy[start] == '0' && (copy[start + 1] == 'x' || copy[start + 1] == 'X'))
    copy.resize(start + 1);
  char* end = nullptr;
  // The C functions set errno on a range error but do not clear it on success, so an old ERANGE
  // would be misread.
  errno = 0;
  T read = readWithC<T>(copy.c_str(), &end);
  if (end == copy.c_str()) return {first, std::errc::invalid_argument};
  // The copy starts at the same character as the input, so offsets agree: "1.5kg" ends at offset
  // 3, leaving "kg" unread.
  const char* ptr = first + (end - copy.c_str());
  if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
  value = read;
  return {ptr, std::errc()};
}

template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  return detail::fromCharsWithC(first, last, value);
#endif
}

// The template bodies are in this source file, so other files can link only against the types
// instantiated here.
template std::from_chars_result fromChars<float>(const char*, const char*, float&);
template std::from_chars_result fromChars<double>(const char*, const char*, double&);
template std::from_chars_result detail::fromCharsWithC<float>(const char*, const char*, float&);
template std::from_chars_result detail::fromCharsWithC<double>(const char*, const char*, double&);

}  // namespace engine
