#pragma once
// Sound sources on objects, played through a backend: a real device in the
// game, a recorder in tests. The world's backend must outlive the world, or
// be unset (setAudioBackend(nullptr)) before it goes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AudioBackend {
 public:
  using Voice = uint32_t;
  virtual ~AudioBackend() = default;
  virtual Voice createVoice() = 0;
  virtual void destroyVoice(Voice v) = 0;
  // Plays the clip from its beginning, replacing what the voice was playing.
  virtual void play(Voice v, const std::string& clip, float volume, float pitch, bool loop) = 0;
  virtual void stop(Voice v) = 0;
  virtual bool isPlaying(Voice v) const = 0;
  virtual void setVolume(Voice v, float volume) = 0;
  virtual void setPitch(Voice v, float pitch) = 0;
  // Real time passing, for backends that model clip lengths themselves.
  virtual void tick(double unscaledNow) {}
};

// Remembers every play and stop; a clip counts as playing for its length
// (set per clip, 1 s otherwise) of unscaled time, or until stopped.
class RecordingAudioBackend : public AudioBackend {
 public:
  struct Event {
    enum class Kind { Play, Stop } kind;
    Voice voice;
    std::string clip;
    float volume, pitch;
    bool loop;
    double at;
  };
  std::vector<Event> events;
  std::map<std::string, double> clipLengths;

  Voice createVoice() override;
  void destroyVoice(Voice v) override;
  void play(Voice v, const std::string& clip, float volume, float pitch, bool loop) override;
  void stop(Voice v) override;
  bool isPlaying(Voice v) const override;
  void setVolume(Voice v, float volume) override;
  void setPitch(Voice v, float pitch) override;
  void tick(double unscaledNow) override { m_now = unscaledNow; }

  size_t playCount(const std::string& clip) const;
  void clear() { events.clear(); }

 private:
  struct VoiceState {
    std::string clip;
    double startedAt = 0;
    bool playing = false;
    bool loop = false;
    float volume = 1, pitch = 1;
  };
  std::map<Voice, VoiceState> m_voices;
  Voice m_next = 1;
  double m_now = 0;
};

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  std::string clip;  // sound name, "sounds/dice"
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  void play();  // restarts from the beginning
  void stop();
  bool isPlaying() const;
  float volume() const { return m_volume; }
  void setVolume(float v);
  float pitch() const { return m_pitch; }
  void setPitch(float p);
  void exposeFields(FieldSink& s) const override;

 protected:
  void onAttach() override;

 private:
  AudioBackend* backend();
  float m_volume = 1;
  float m_pitch = 1;
  AudioBackend::Voice m_voice = 0;
  AudioBackend* m_backend = nullptr;
};

}  // namespace engine
