#include "net/Frame.hpp"

#include <cstring>
#include <new>
#include <vector>

namespace ludo::server {

namespace {

// Blocks up to this size (counts included) are kept for reuse: every relayed
// message fits; longer ones (room lists, snapshots) are rare.
constexpr std::size_t kPooledBlock = 512;
// Blocks kept per thread at most, so a burst does not hold memory for good.
constexpr std::size_t kMaxPooled = 8192;

std::size_t headerSize(std::size_t payload) { return payload < 126 ? 2 : payload < 65536 ? 4 : 10; }

void writeHeader(std::uint8_t* out, std::uint8_t opcode, std::size_t payload) {
  out[0] = static_cast<std::uint8_t>(0x80 | opcode);
  if (payload < 126) {
    out[1] = static_cast<std::uint8_t>(payload);
  } else if (payload < 65536) {
    out[1] = 126;
    out[2] = static_cast<std::uint8_t>(payload >> 8);
    out[3] = static_cast<std::uint8_t>(payload);
  } else {
    out[1] = 127;
    for (int i = 0; i < 8; ++i)
      out[2 + i] = static_cast<std::uint8_t>(std::uint64_t(payload) >> (56 - 8 * i));
  }
}

using Block = SharedBytes::Block;

struct Pool {
  std::vector<Block*> free;
  ~Pool() {
    for (Block* block : free) ::operator delete(block);
    free.clear();
    gone = true;
  }
  static thread_local bool gone;  // after the thread's pool was destroyed, blocks are simply freed
};
thread_local bool Pool::gone = false;
thread_local Pool t_pool;

Block* allocate(std::size_t size) {
  const bool pooled = sizeof(Block) + size <= kPooledBlock;
  void* memory = nullptr;
  if (pooled && !Pool::gone && !t_pool.free.empty()) {
    memory = t_pool.free.back();
    t_pool.free.pop_back();
  } else {
    memory = ::operator new(pooled ? kPooledBlock : sizeof(Block) + size);
  }
  Block* block = new (memory) Block;
  block->size = static_cast<std::uint32_t>(size);
  block->pooled = pooled;
  return block;
}

}  // namespace

void SharedBytes::recycle(Block* block) {
  const bool keep = block->pooled && !Pool::gone && t_pool.free.size() < kMaxPooled;
  block->~Block();
  if (keep)
    t_pool.free.push_back(block);
  else
    ::operator delete(block);
}

void SharedBytes::releaseKept() {
  if (!Pool::gone) {
    for (Block* block : t_pool.free) ::operator delete(block);
    std::vector<Block*>().swap(t_pool.free);
  }
  wire::Bytes().swap(frameScratch());
}

SharedBytes SharedBytes::frame(std::uint8_t opcode, const std::uint8_t* payload, std::size_t size) {
  const std::size_t header = headerSize(size);
  Block* block = allocate(header + size);
  writeHeader(block->bytes(), opcode, size);
  if (size) std::memcpy(block->bytes() + header, payload, size);
  return SharedBytes(block);
}

SharedBytes frameMessage(wire::ByteView payload) {
  return SharedBytes::frame(2 /* binary */, payload.data(), payload.size());
}

wire::Bytes& frameScratch() {
  thread_local wire::Bytes scratch;
  scratch.clear();
  return scratch;
}

}  // namespace ludo::server
