#pragma once
// The sound player on a real device, through OpenAL Soft. A clip name
// ("sounds/dice") is the file <assets>/sounds/dice.ogg (or .wav), loaded on
// first use and kept. Each voice is one OpenAL source: play restarts it from the
// beginning with the voice's volume and pitch.
//
// Without a device (no sound card, no server) the backend runs silent and
// says so once; a clip then still counts as playing for its length, so the
// game behaves the same with or without sound.
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <AL/alc.h>

#include "engine/core/Audio.h"

namespace engine::audio {

class OpenAlBackend : public AudioBackend {
 public:
  // The default device, or the one named (for tests).
  explicit OpenAlBackend(std::filesystem::path assetsDir,
                         std::optional<std::string> deviceName = std::nullopt);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  Voice createVoice() override;
  void destroyVoice(Voice v) override;
  void play(Voice v, const std::string& clip, float volume, float pitch, bool loop) override;
  void stop(Voice v) override;
  bool isPlaying(Voice v) const override;
  void setVolume(Voice v, float volume) override;
  void setPitch(Voice v, float pitch) override;
  void tick(double unscaledNow) override { m_now = unscaledNow; }

  bool silent() const { return m_context == nullptr; }
  // What the device holds for a voice, for tests: its gain, pitch and
  // play position in seconds (nothing when silent or never played).
  std::optional<float> deviceGain(Voice v) const;
  std::optional<float> devicePitch(Voice v) const;
  std::optional<double> deviceOffset(Voice v) const;

 private:
  struct Clip {
    unsigned buffer = 0;  // 0 when silent
    double seconds = 0;
  };
  struct VoiceState {
    unsigned source = 0;  // made on first play
    std::string clip;
    float volume = 1, pitch = 1;
    bool loop = false;
    bool playing = false;  // as far as the silent clock knows
    double startedAt = 0;
    double seconds = 0;
  };

  const Clip* loadClip(const std::string& name);
  unsigned sourceOf(Voice v) const;
  std::optional<float> deviceFloat(Voice v, int param) const;
  unsigned sourceFor(VoiceState& voice);
  static float clampVolume(float v);
  static float clampPitch(float p);

  std::filesystem::path m_assetsDir;
  ALCdevice* m_device = nullptr;
  ALCcontext* m_context = nullptr;
  std::unordered_map<std::string, Clip> m_clips;
  std::unordered_set<std::string> m_badClips;  // logged once each
  std::unordered_map<Voice, VoiceState> m_voices;
  Voice m_next = 1;
  double m_now = 0;
  bool m_sourcesWarned = false;
};

}  // namespace engine::audio
