#pragma once
// Outgoing frames. A message is framed once and the one block is shared by
// every connection it goes to; the blocks of ordinary messages are kept for
// reuse per thread, so a relayed message costs no allocation once the
// service has warmed up.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "ludo/wire/Codec.hpp"

namespace ludo::server {

/// One message as it goes on the wire (a whole unmasked frame), shared by reference count.
class SharedBytes {
 public:
  // The counts, then the bytes, in one allocation. A frame may be released
  // on another thread than the one that made it, hence the atomic count.
  struct Block {
    std::atomic<std::uint32_t> refs{1};
    std::uint32_t size = 0;
    bool pooled = false;
    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(this + 1); }
  };

  SharedBytes() = default;
  SharedBytes(const SharedBytes& other) noexcept : m_block(other.m_block) {
    if (m_block) m_block->refs.fetch_add(1, std::memory_order_relaxed);
  }
  SharedBytes(SharedBytes&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
  SharedBytes& operator=(SharedBytes other) noexcept {
    std::swap(m_block, other.m_block);
    return *this;
  }
  ~SharedBytes() {
    if (m_block && m_block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) recycle(m_block);
  }

  /// A frame of `opcode` around `size` bytes of payload.
  static SharedBytes frame(std::uint8_t opcode, const std::uint8_t* payload, std::size_t size);
  /// Frees the blocks this thread keeps for reuse (and the framing scratch), after a crowd has gone.
  static void releaseKept();

  const std::uint8_t* data() const { return m_block->bytes(); }
  std::size_t size() const { return m_block->size; }
  explicit operator bool() const { return m_block != nullptr; }

 private:
  explicit SharedBytes(Block* block) : m_block(block) {}
  static void recycle(Block* block);  // the last reference went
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
