/*
 * Builds and parses WAV files with a fixed 44-byte header: the format chunk starts at byte 12, the
 * data chunk at 36 and the samples at 44. Integers are put together byte by byte, lowest first, so
 * the host's byte order does not matter. The reader checks the offsets the writer fills, so a
 * change to the header has to be made in both.
 */
#include "tools/soundgen/Wav.h"

#include <array>
#include <cstring>
#include <fstream>

#include "tools/soundgen/OutputFile.h"

namespace ludo::soundgen {
namespace {

// Lowest byte first: 44100 (0xAC44) goes out as 44 AC 00 00.
void put32(std::vector<char>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(char((v >> shift) & 0xff));
}

void put16(std::vector<char>& out, std::uint16_t v) {
  out.push_back(char(v & 0xff));
  out.push_back(char((v >> 8) & 0xff));
}

void putTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Takes unsigned bytes, since a signed char of 0x80 or above would spread its sign into the higher
// bytes.
std::uint32_t get32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

std::uint16_t get16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

}  // namespace

std::optional<std::string> writeWav(const std::filesystem::path& file,
                                    const std::vector<std::int16_t>& samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<char> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 1000 samples make 2000 data bytes and 2036
  // here.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);  // PCM format chunk size
  put16(out, 1);   // PCM
  put16(out, 1);   // mono
  put32(out, static_cast<std::uint32_t>(sampleRate));
  put32(out, static_cast<std::uint32_t>(sampleRate * 2));  // bytes per second
  put16(out, 2);                                           // block align
  put16(out, 16);                                          // bits per sample
  putTag(out, "data");
  put32(out, dataBytes);
  for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  return writeWholeFile(file, out);
}

std::optional<WavData> readWav(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::array<unsigned char, 44> h{};
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return std::nullopt;
  // The offsets are fixed, so a file with another chunk ahead of "data" is refused.
  if (std::memcmp(h.data(), "RIFF", 4) || std::memcmp(h.data() + 8, "WAVE", 4) ||
      std::memcmp(h.data() + 12, "fmt ", 4) || get32(h.data() + 16) != 16 || get16(h.data() + 20) != 1 ||
      std::memcmp(h.data() + 36, "data", 4))
    return std::nullopt;
  WavData w;
  // Reported but not checked: a stereo file comes back with its samples interleaved.
  w.channels = get16(h.data() + 22);
  w.sampleRate = static_cast<int>(get32(h.data() + 24));
  w.bitsPerSample = get16(h.data() + 34);
  const std::uint32_t bytes = get32(h.data() + 40);
  // The sizes must agree exactly, which also refuses a file whose RIFF size counts a chunk after
  // the data.
  if (w.bitsPerSample != 16 || get32(h.data() + 4) != 36 + bytes) return std::nullopt;
  std::vector<unsigned char> raw(bytes);
  if (!in.read(reinterpret_cast<char*>(raw.data()), bytes)) return std::nullopt;
  w.samples.resize(bytes / 2);
  for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = static_cast<std::int16_t>(get16(&raw[2 * i]));
  return w;
}

}  // namespace ludo::soundgen
