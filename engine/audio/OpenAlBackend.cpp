/*
 * Plays clips through OpenAL, and keeps the same bookkeeping when there is no device, so callers
 * need no special case. A voice is a handle to a VoiceState; play loads its clip once into a
 * shared cache, gives the voice a source if it has none, and starts it. Where no source is to be
 * had, isPlaying works from the clip's length and m_now instead of asking the device. A null
 * m_context marks the silent mode throughout.
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundFile.h"

namespace engine::audio {
namespace {

// Any channel count but 1 counts as stereo and any depth but 8 as 16 bits, so the caller must pass
// only mono or stereo in one of those depths.
ALenum formatOf(const PcmSound& s) {
  if (s.channels == 1) return s.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return s.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

}  // namespace

OpenAlBackend::OpenAlBackend(std::filesystem::path assetsDir, std::optional<std::string> deviceName)
    : m_assetsDir(std::move(assetsDir)) {
  m_device = alcOpenDevice(deviceName ? deviceName->c_str() : nullptr);
  if (!m_device) {
    spdlog::warn("no audio device{}; the game runs silent",
                 deviceName ? " '" + *deviceName + "'" : std::string());
    return;
  }
  m_context = alcCreateContext(m_device, nullptr);
  // A half-made start is undone completely: device and context are either both set or both null,
  // which the destructor relies on.
  if (!m_context || !alcMakeContextCurrent(m_context)) {
    spdlog::warn("the audio device would not start (OpenAL error {}); the game runs silent",
                 alcGetError(m_device));
    if (m_context) alcDestroyContext(m_context);
    m_context = nullptr;
    alcCloseDevice(m_device);
    m_device = nullptr;
  }
}

OpenAlBackend::~OpenAlBackend() {
  if (!m_context) return;
  // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
  // source. The context must outlive both, and is made not current before it is destroyed.
  for (auto& [id, voice] : m_voices)
    if (voice.source) {
      alSourceStop(voice.source);
      alDeleteSources(1, &voice.source);
    }
  for (auto& [name, clip] : m_clips)
    if (clip.buffer) alDeleteBuffers(1, &clip.buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(m_context);
  alcCloseDevice(m_device);
}

// NaN is caught first because std::clamp would pass it through, all its comparisons being false.
float OpenAlBackend::clampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
// OpenAL has no backwards play: a negative pitch holds the sound still
float OpenAlBackend::clampPitch(float p) { return std::isnan(p) ? 1.0f : std::clamp(p, 0.0f, 16.0f); }

// Returns null for a clip that cannot play. Failures are remembered by name, so a bad file is read
// and warned about once, not at each play. Without a context the file is still read, for its
// length, and cached with buffer 0.
const OpenAlBackend::Clip* OpenAlBackend::loadClip(const std::string& name) {
  if (auto it = m_clips.find(name); it != m_clips.end()) return &it->second;
  if (m_badClips.count(name)) return nullptr;
  auto read = readSoundFile(m_assetsDir / name);
  if (auto* error = std::get_if<std::string>(&read)) {
    spdlog::warn("sound '{}' is not played: {}", name, *error);
    m_badClips.insert(name);
    return nullptr;
  }
  auto& pcm = std::get<PcmSound>(read);
  Clip clip;
  clip.seconds = pcm.seconds();
  if (m_context) {
    // Clears any older error, so the check below sees only these two calls.
    alGetError();
    alGenBuffers(1, &clip.buffer);
    alBufferData(clip.buffer, formatOf(pcm), pcm.data.data(), static_cast<ALsizei>(pcm.data.size()),
                 pcm.sampleRate);
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
      spdlog::warn("sound '{}' is not played: the device refused it (OpenAL error {})", name, err);
      alDeleteBuffers(1, &clip.buffer);
      m_badClips.insert(name);
      return nullptr;
    }
  }
  return &m_clips.emplace(name, clip).first->second;
}

// Sources are made at the first play and kept until the voice is destroyed. 0 means silent or out
// of sources; the next play tries again, but the warning comes once.
unsigned OpenAlBackend::sourceFor(VoiceState& voice) {
  if (voice.source || !m_context) return voice.source;
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    if (!m_sourcesWarned) spdlog::warn("the audio device has no more voices; some sounds are not played");
    m_sourcesWarned = true;
    return 0;
  }
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);  // flat 2D sound: no position, no fall-off
  voice.source = source;
  return source;
}

AudioBackend::Voice OpenAlBackend::createVoice() {
  Voice v = m_next++;
  m_voices[v] = {};
  return v;
}

void OpenAlBackend::destroyVoice(Voice v) {
  auto it = m_voices.find(v);
  if (it == m_voices.end()) return;
  if (it->second.source) {
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
  }
  m_voices.erase(it);
}

void OpenAlBackend::play(Voice v, const std::string& clipName, float volume, float pitch, bool loop) {
  auto it = m_voices.find(v);
  if (it == m_voices.end()) return;
  VoiceState& voice = it->second;
  stop(v);  // whatever played on this voice ends, even if the new clip cannot play
  voice.volume = clampVolume(volume);
  voice.pitch = clampPitch(pitch);
  voice.loop = loop;
  voice.clip = clipName;
  const Clip* clip = loadClip(clipName);
  if (!clip) return;
  // Set before a source is sought: a voice that gets none still counts as playing for the clip's
  // length.
  voice.playing = true;
  voice.startedAt = m_now;
  voice.seconds = clip->seconds;
  if (unsigned source = sourceFor(voice)) {
    // Needs the stop above, since OpenAL rejects a new buffer on a playing source.
    alSourcei(source, AL_BUFFER, static_cast<ALint>(clip->buffer));
    alSourcef(source, AL_GAIN, voice.volume);
    alSourcef(source, AL_PITCH, voice.pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
  }
}

void OpenAlBackend::stop(Voice v) {
  auto it = m_voices.find(v);
  if (it == m_voices.end()) return;
  it->second.playing = false;
  if (it->second.source) alSourceStop(it->second.source);
}

// A source that reached its end is noticed here by asking the device; the playing flag itself
// stays true until stop.
bool OpenAlBackend::isPlaying(Voice v) const {
  auto it = m_voices.find(v);
  if (it == m_voices.end() || !it->second.playing) return false;
  const VoiceState& voice = it->second;
  if (voice.source) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  // silent: the clip plays for its length, scaled by the pitch as on a device
  if (voice.loop) return true;
  double rate = voice.pitch > 0 ? voice.pitch : 0;
  // A 3 s clip at pitch 2 ends after 1.5 s, as 1.5 * 2 is no longer below 3. At pitch 0 it never
  // ends by itself.
  return rate == 0 || (m_now - voice.startedAt) * rate < voice.seconds;
}

// Lasts until the next play, which sets its own volume; the same holds for setPitch.
void OpenAlBackend::setVolume(Voice v, float volume) {
  auto it = m_voices.find(v);
  if (it == m_voices.end()) return;
  it->second.volume = clampVolume(volume);
  if (it->second.source) alSourcef(it->second.source, AL_GAIN, it->second.volume);
}

void OpenAlBackend::setPitch(Voice v, float pitch) {
  auto it = m_voices.find(v);
  if (it == m_voices.end()) return;
  it->second.pitch = clampPitch(pitch);
  if (it->second.source) alSourcef(it->second.source, AL_PITCH, it->second.pitch);
}

unsigned OpenAlBackend::sourceOf(Voice v) const {
  auto it = m_voices.find(v);
  return it == m_voices.end() ? 0 : it->second.source;
}

// Reads what the device holds, not the stored value; empty for an unknown voice or one without a
// source, which keeps that apart from a real 0.
std::optional<float> OpenAlBackend::deviceFloat(Voice v, int param) const {
  unsigned source = sourceOf(v);
  if (!source) return std::nullopt;
  float value = 0;
  alGetSourcef(source, param, &value);
  return value;
}

std::optional<float> OpenAlBackend::deviceGain(Voice v) const { return deviceFloat(v, AL_GAIN); }
std::optional<float> OpenAlBackend::devicePitch(Voice v) const { return deviceFloat(v, AL_PITCH); }
std::optional<double> OpenAlBackend::deviceOffset(Voice v) const { return deviceFloat(v, AL_SEC_OFFSET); }

}  // namespace engine::audio
