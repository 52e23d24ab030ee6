/*
 * Finds a clip's file and passes it to the matching reader, and works out how long a sound's
 * samples last.
 */
#include "engine/audio/SoundFile.h"

#include "engine/audio/OggFile.h"
#include "engine/audio/WavFile.h"

namespace engine::audio {

double PcmSound::seconds() const {
  // 16-bit stereo takes 2 * 16 / 8 = 4 bytes a frame, so 176400 bytes at 44100 Hz last one second.
  int frameBytes = channels * bitsPerSample / 8;
  if (frameBytes <= 0 || sampleRate <= 0) return 0;
  return static_cast<double>(data.size() / static_cast<size_t>(frameBytes)) / sampleRate;
}

std::variant<PcmSound, std::string> readSoundFile(const std::filesystem::path& base) {
  std::filesystem::path ogg = base, wav = base;
  ogg += ".ogg";
  wav += ".wav";
  std::error_code ec;
  // Once an .ogg exists its reader's answer stands, even an error: the .wav is not tried after it.
  if (std::filesystem::exists(ogg, ec)) return readOgg(ogg);
  if (std::filesystem::exists(wav, ec)) return readWav(wav);
  return "there is no " + ogg.string() + " (nor a .wav)";
}

}  // namespace engine::audio
