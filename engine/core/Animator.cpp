/*
 * Plays keyframed clips on an object and its descendants and moves between clips by integer
 * conditions. On each tick advance() moves the clip time, has apply() write the sampled pose,
 * sends the end messages and only then tries the transitions, so a message can set the parameters
 * they test. The current state is an index into states, and m_time is the position inside that
 * state's clip. Messages can run code that changes the state or destroys the animator, so both are
 * checked again afterwards.
 */
#include "engine/core/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// currentStateName() returns a reference, so the "no state" answer needs a string that outlives
// the call.
const std::string kNoState;

// Holds the first or last key outside their range and blends linearly between neighbours; keys
// must be sorted by time. Keys of 10 at time 1 and 20 at time 3 give u = 0.25 and 12.5 at time
// 1.5.
void sample(const AnimationTrack& track, float t, float out[4]) {
  const auto& k = track.keys;
  if (k.empty()) return;
  if (t <= k.front().time) {
    std::copy(k.front().values, k.front().values + 4, out);
    return;
  }
  if (t >= k.back().time) {
    std::copy(k.back().values, k.back().values + 4, out);
    return;
  }
  for (size_t i = 1; i < k.size(); ++i) {
    if (t > k[i].time) continue;
    float span = k[i].time - k[i - 1].time;
    float u = span > 0 ? (t - k[i - 1].time) / span : 1;
    for (int j = 0; j < 4; ++j) out[j] = k[i - 1].values[j] + (k[i].values[j] - k[i - 1].values[j]) * u;
    return;
  }
}

bool holds(const AnimatorCondition& c, int v) {
  switch (c.op) {
    case AnimatorCondition::Op::Equals: return v == c.value;
    case AnimatorCondition::Op::NotEqual: return v != c.value;
    case AnimatorCondition::Op::Greater: return v > c.value;
    case AnimatorCondition::Op::Less: return v < c.value;
  }
  return false;
}
}  // namespace

// The returned reference lasts only until states grows again, as the vector may reallocate.
AnimatorState& Animator::addState(std::string name, AnimationClip clip, float stateSpeed) {
  if (clip.name.empty()) clip.name = name;
  states.push_back({std::move(name), std::move(clip), stateSpeed});
  return states.back();
}

// A state chosen by play() before attaching is kept.
void Animator::onAttach() {
  if (!m_current && !states.empty()) enter(0);
}

// Only stores the value; transitions see it on the next advance().
void Animator::setInteger(const std::string& name, int value) {
  m_parameters[name] = value;
  if (isAttached()) world().markDirty();
}

int Animator::getInteger(const std::string& name) const {
  auto it = m_parameters.find(name);
  return it == m_parameters.end() ? 0 : it->second;
}

// Writes the new pose at once rather than on the next tick. With duplicate names the first state
// wins; an unknown name leaves the current state running.
bool Animator::play(const std::string& stateName) {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) {
      enter(i);
      apply();
      return true;
    }
  return false;
}

const std::string& Animator::currentStateName() const {
  return m_current ? states[*m_current].name : kNoState;
}

float Animator::normalizedTime() const {
  if (!m_current) return 0;
  float len = states[*m_current].clip.length;
  return len > 0 ? m_time / len : 0;
}

void Animator::enter(size_t state) {
  m_current = state;
  float dir = speed * states[state].speed;
  m_time = dir < 0 ? states[state].clip.length : 0;
}

void Animator::advance(float dt) {
  if (!m_current) return;
  size_t cur = *m_current;
  const AnimationClip& clip = states[cur].clip;
  float dir = speed * states[cur].speed;
  bool ended = false;
  int endings = 0;
  float len = clip.length;
  float before = m_time;
  m_time += dt * dir;
  // A clip without length never counts as ended, so it sends no end messages and passes no
  // atClipEnd transition.
  if (len > 0) {
    if (dir > 0 && m_time >= len && before < len) {
      ended = true;
      if (clip.loop) {
        // One long tick can pass the end several times: length 1, from 0.75 by 1.5, reaches 2.25,
        // giving two endings and time 0.25.
        endings = static_cast<int>(m_time / len);
        m_time = std::fmod(m_time, len);
      } else {
        endings = 1;
        m_time = len;
      }
    } else if (dir < 0 && m_time <= 0 && before > 0) {
      ended = true;
      if (clip.loop) {
        // The extra 1 counts the crossing of zero itself: length 1, from 0.25 by -1.5, reaches
        // -1.25, giving two endings and time 0.75.
        endings = 1 + static_cast<int>(-m_time / len);
        m_time = len - std::fmod(-m_time, len);
      } else {
        endings = 1;
        m_time = 0;
      }
    } else if (!clip.loop) {
      // A clip held at its end still reports ended, without repeating its messages, so an
      // atClipEnd transition can fire later when its conditions come true.
      m_time = std::clamp(m_time, 0.0f, len);
      ended = (dir > 0 && m_time >= len) || (dir < 0 && m_time <= 0);
    }
  }
  apply();
  Ref<Animator> self(this);
  for (int e = 0; e < endings; ++e)
    for (const auto& ev : clip.endEvents) {
      if (!self) return;
      gameObject().sendMessage(ev);
    }
  if (!self || m_current != cur) return;  // an event may have played another state
  checkTransitions(ended);
}

bool Animator::atRest() const {
  if (!m_current) return true;
  const AnimationClip& clip = states[*m_current].clip;
  float dir = speed * states[*m_current].speed;
  if (clip.length <= 0 || dir == 0) return true;
  if (clip.loop) return false;
  return dir > 0 ? m_time >= clip.length : m_time <= 0;
}

// List order is priority: the first match whose target state exists wins. A from-any transition
// skips the state already playing, which would otherwise restart every tick; naming the same state
// in from and to does allow a restart.
void Animator::checkTransitions(bool clipEnded) {
  if (!m_current) return;
  const std::string& cur = states[*m_current].name;
  for (const auto& t : transitions) {
    if (!t.from.empty() && t.from != cur) continue;
    if (t.from.empty() && t.to == cur) continue;
    if (t.atClipEnd && !clipEnded) continue;
    bool ok = std::all_of(t.conditions.begin(), t.conditions.end(),
                          [&](const AnimatorCondition& c) { return holds(c, getInteger(c.parameter)); });
    if (!ok) continue;
    if (play(t.to)) return;
  }
}

void Animator::apply() {
  if (!m_current || !isAttached()) return;
  const AnimationClip& clip = states[*m_current].clip;
  Ref<Animator> self(this);
  for (const auto& track : clip.tracks) {
    if (!self) return;
    GameObject* target = track.target.empty() ? &gameObject() : gameObject().findDescendant(track.target);
    if (!target || track.keys.empty()) continue;
    float v[4] = {0, 0, 0, 0};
    sample(track, m_time, v);
    Transform& tr = target->transform();
    switch (track.property) {
      case AnimationTrack::Property::Position: tr.setLocalPosition({v[0], v[1], v[2]}); break;
      case AnimationTrack::Property::Scale: tr.setLocalScale({v[0], v[1], v[2]}); break;
      case AnimationTrack::Property::Rotation: tr.setLocalRotation(v[0]); break;
      case AnimationTrack::Property::Color: {
        Color c{v[0], v[1], v[2], v[3]};
        if (auto* sr = target->getComponent<SpriteRenderer>()) sr->color = c;
        if (auto* img = target->getComponent<Image>()) img->color = c;
        if (auto* txt = target->getComponent<Text>()) txt->color = c;
        break;
      }
      // The blended value is tested, so keys 0 at time 1 and 1 at time 2 switch the object on at
      // 1.5.
      case AnimationTrack::Property::Active: target->setActive(v[0] >= 0.5f); break;
      case AnimationTrack::Property::Sprite: {
        // step keys: the last key at or before now
        size_t idx = 0;
        // Sprite indexes must not be blended, so this ignores v. Before the first key idx stays 0,
        // and an index past the list leaves the sprite unchanged.
        for (size_t i = 0; i < track.keys.size(); ++i)
          if (track.keys[i].time <= m_time + 1e-6f) idx = static_cast<size_t>(track.keys[i].values[0]);
        if (idx < track.sprites.size()) {
          if (auto* sr = target->getComponent<SpriteRenderer>()) sr->sprite = track.sprites[idx];
          if (auto* img = target->getComponent<Image>()) img->sprite = track.sprites[idx];
        }
        break;
      }
    }
  }
}

void Animator::exposeFields(FieldSink& s) const {
  s.field("state", currentStateName().c_str());
  s.field("speed", speed);
  // The prefix keeps a parameter named "speed" apart from the field above.
  for (auto& [k, v] : m_parameters) s.field("param." + k, v);
}

}  // namespace engine
