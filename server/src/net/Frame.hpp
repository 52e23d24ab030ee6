#pragma once
// Outgoing frames. A message is framed once and the one block is shared by
// every connection it goes to; the blocks of ordinary messages are kept for
// reuse per thread, so a relayed message costs no allocation once the
// service has warmed up.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "ludo/wire/Codec.hpp"

namespace ludo::server {

/// One message as it goes on the wire (a whole unmasked frame), shared by reference count.
class SharedBytes {
 public:
  SharedBytes() = default;
  SharedBytes(const SharedBytes& other) noexcept;
  SharedBytes(SharedBytes&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
  SharedBytes& operator=(SharedBytes other) noexcept {
    std::swap(m_block, other.m_block);
    return *this;
  }
  ~SharedBytes();

  /// A frame of `opcode` around `size` bytes of payload.
  static SharedBytes frame(std::uint8_t opcode, const std::uint8_t* payload, std::size_t size);

  const std::uint8_t* data() const;
  std::size_t size() const;
  explicit operator bool() const { return m_block != nullptr; }

  struct Block;  // defined where frames are made

 private:
  explicit SharedBytes(Block* block) : m_block(block) {}
  Block* m_block = nullptr;
};

/// Frames an encoded message once for any number of receivers.
SharedBytes frameMessage(wire::ByteView payload);

// The buffer framedWith() hands to its writer, emptied first; one per thread.
wire::Bytes& frameScratch();

/// Frames what `write(wire::Bytes&)` appends to a buffer kept for reuse.
template <class Write>
SharedBytes framedWith(Write&& write) {
  wire::Bytes& scratch = frameScratch();
  std::forward<Write>(write)(scratch);
  return frameMessage(scratch);
}

}  // namespace ludo::server
