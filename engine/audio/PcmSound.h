#pragma once
// A sound ready for the device: whole PCM samples as the file held them or its
// decoder gave them.
#include <cstdint>
#include <vector>

namespace engine::audio {

struct PcmSound {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<uint8_t> data;  // interleaved samples, little-endian
  double seconds() const;
};

}  // namespace engine::audio
