/*
 * Gives each attached source a voice on the world's current backend and passes play, stop, volume
 * and pitch on to it, while the recorder logs plays and stops and works out what is playing from
 * its own clock. Sources get their voice through backend(), which creates one on first use and
 * again when the world's backend changes. Volume and pitch are kept in the source, so a new voice
 * starts with the same settings.
 */
#include "engine/core/Audio.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

// --------------------------------------------------------- recorder

AudioBackend::Voice RecordingAudioBackend::createVoice() {
  // Ids start at 1, leaving 0 for a source that has no voice yet.
  Voice v = m_next++;
  m_voices[v] = {};
  return v;
}

void RecordingAudioBackend::destroyVoice(Voice v) { m_voices.erase(v); }

void RecordingAudioBackend::play(Voice v, const std::string& clip, float volume, float pitch, bool loop) {
  auto& s = m_voices[v];
  s = {clip, m_now, true, loop, volume, pitch};
  events.push_back({Event::Kind::Play, v, clip, volume, pitch, loop, m_now});
}

void RecordingAudioBackend::stop(Voice v) {
  auto it = m_voices.find(v);
  if (it == m_voices.end()) return;
  it->second.playing = false;
  events.push_back(
      {Event::Kind::Stop, v, it->second.clip, it->second.volume, it->second.pitch, false, m_now});
}

bool RecordingAudioBackend::isPlaying(Voice v) const {
  auto it = m_voices.find(v);
  if (it == m_voices.end() || !it->second.playing) return false;
  if (it->second.loop) return true;
  auto len = clipLengths.find(it->second.clip);
  double length = len == clipLengths.end() ? 1.0 : len->second;
  // The clock moves only through tick; a 2.5 s clip started at 10 stops counting as playing at
  // 12.5, whatever its pitch.
  return m_now - it->second.startedAt < length;
}

void RecordingAudioBackend::setVolume(Voice v, float volume) { m_voices[v].volume = volume; }
void RecordingAudioBackend::setPitch(Voice v, float pitch) { m_voices[v].pitch = pitch; }

size_t RecordingAudioBackend::playCount(const std::string& clip) const {
  size_t n = 0;
  for (auto& e : events)
    if (e.kind == Event::Kind::Play && e.clip == clip) ++n;
  return n;
}

// --------------------------------------------------------- source

AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      mute(o.mute),
      m_volume(o.m_volume),
      m_pitch(o.m_pitch) {}

AudioSource::~AudioSource() {
  // only the world's current backend is known to be alive
  if (m_backend && m_voice && isAttached() && m_backend == &world().audio()) m_backend->destroyVoice(m_voice);
}

AudioBackend* AudioSource::backend() {
  if (!isAttached()) return nullptr;
  AudioBackend* current = &world().audio();
  if (current != m_backend) {  // first use, or the world changed its backend: a voice on the new one
    m_backend = current;
    m_voice = m_backend->createVoice();
    m_backend->setVolume(m_voice, mute ? 0.0f : m_volume);
    m_backend->setPitch(m_voice, m_pitch);
  }
  return m_backend;
}

void AudioSource::onAttach() {
  backend();
  if (playOnAwake) play();
}

void AudioSource::play() {
  AudioBackend* b = backend();
  if (!b || clip.empty()) return;
  // clip, loop and mute are read at this moment; changing the fields mid-sound does not reach the
  // voice by itself.
  b->play(m_voice, clip, mute ? 0.0f : m_volume, m_pitch, loop);
}

void AudioSource::stop() {
  if (AudioBackend* b = backend()) b->stop(m_voice);
}

bool AudioSource::isPlaying() const {
  // Does not go through backend(), which could create a voice, so after a backend change this is
  // false until the source plays again.
  return m_backend && isAttached() && m_backend == &world().audio() && m_backend->isPlaying(m_voice);
}

void AudioSource::setVolume(float v) {
  // Clamped to 0..1, so 1.4 is kept as 1. The value is stored even when detached or muted, and
  // backend() hands it over on attaching.
  m_volume = v < 0 ? 0 : (v > 1 ? 1 : v);
  if (AudioBackend* b = backend()) b->setVolume(m_voice, mute ? 0.0f : m_volume);
}

void AudioSource::setPitch(float p) {
  m_pitch = p;
  if (AudioBackend* b = backend()) b->setPitch(m_voice, p);
}

void AudioSource::exposeFields(FieldSink& s) const {
  s.field("clip", clip.c_str());
  s.field("playing", FieldValue(isPlaying()));
  s.field("volume", m_volume);
}

}  // namespace engine
