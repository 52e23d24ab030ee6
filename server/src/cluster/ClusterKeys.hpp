#pragma once
// The names of what the nodes of a cluster keep in Redis, and the small
// length-prefixed text that packs several fields into one value. Names
// hold any character but control ones, so every string is written with its
// length rather than split on a separator.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ludo::server::cluster {

// Packs fields as "<bytes>:<text>" and numbers as "<digits>;".
class Packer {
 public:
  Packer& text(std::string_view s) {
    m_out += std::to_string(s.size());
    m_out += ':';
    m_out += s;
    return *this;
  }
  Packer& number(std::uint64_t n) {
    m_out += std::to_string(n);
    m_out += ';';
    return *this;
  }
  std::string done() { return std::move(m_out); }

 private:
  std::string m_out;
};

class Unpacker {
 public:
  explicit Unpacker(std::string_view in) : m_in(in) {}
  std::optional<std::string> text() {
    std::optional<std::uint64_t> size = until(':');
    if (!size || *size > m_in.size()) return std::nullopt;
    std::string out(m_in.substr(0, *size));
    m_in.remove_prefix(*size);
    return out;
  }
  std::optional<std::uint64_t> number() { return until(';'); }
  std::string_view rest() const { return m_in; }

 private:
  std::optional<std::uint64_t> until(char end) {
    std::size_t at = m_in.find(end);
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    std::uint64_t n = 0;
    auto [ptr, ec] = std::from_chars(m_in.data(), m_in.data() + at, n);
    if (ec != std::errc() || ptr != m_in.data() + at) return std::nullopt;
    m_in.remove_prefix(at + 1);
    return n;
  }
  std::string_view m_in;
};

inline const std::string kNodesSet = "ludo:nodes";
inline const std::string kNodePrefix = "ludo:node:";
inline const std::string kChatFeed = "ludo:chat-feed";

inline std::string nodeKey(const std::string& node) { return kNodePrefix + node; }
inline std::string nodeRoomsKey(const std::string& node) { return "ludo:node-rooms:" + node; }
inline std::string nodeVersionKey(const std::string& node) { return "ludo:node-rooms-version:" + node; }
inline std::string roomField(const std::string& realm, const std::string& name) {
  return Packer().text(realm).text(name).done();
}
inline std::string roomKey(const std::string& realm, const std::string& name) {
  return "ludo:room:" + roomField(realm, name);
}
inline std::string chatKey(const std::string& realm, const std::string& channel) {
  return "ludo:chat:" + roomField(realm, channel);
}
inline std::string userKey(const std::string& userId) { return "ludo:user:" + userId; }
inline std::string userMatchesKey(const std::string& userId) { return "ludo:user-matches:" + userId; }
inline std::string chatCounterKey(const std::string& realm, const std::string& channel) {
  return "ludo:chat-id:" + roomField(realm, channel);
}

}  // namespace ludo::server::cluster
