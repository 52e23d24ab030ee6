#pragma once
// A small state machine of animation clips driven by integer parameters.
// Clips tween position, scale, rotation and colour, switch objects on and
// off, and call a method by name on the animated object when they end.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Keyframe {
  float time;
  float values[4];  // x,y,z / degrees / r,g,b,a / on (>= 0.5)
};

struct AnimationTrack {
  enum class Property { Position, Scale, Rotation, Color, Active, Sprite };
  std::string target;  // child path below the animated object; empty: the object itself
  Property property = Property::Position;
  std::vector<Keyframe> keys;        // sorted by time
  std::vector<std::string> sprites;  // Sprite: the key's values[0] indexes this list
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<std::string> endEvents;  // methods called (sendMessage) each time the clip reaches its end
};

struct AnimatorCondition {
  enum class Op { Equals, NotEqual, Greater, Less } op = Op::Equals;
  std::string parameter;
  int value = 0;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool atClipEnd = false;                     // wait for the current clip to reach its end first
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1;
};

class Animator : public Component {
  ENGINE_COMPONENT(Animator)
 public:
  std::vector<AnimatorState> states;  // the first is the default state
  std::vector<AnimatorTransition> transitions;
  float speed = 1;  // negative plays backwards
  bool enabled = true;

  AnimatorState& addState(std::string name, AnimationClip clip = {}, float stateSpeed = 1);
  void addTransition(AnimatorTransition t) { transitions.push_back(std::move(t)); }

  void setInteger(const std::string& name, int value);
  int getInteger(const std::string& name) const;
  const std::map<std::string, int>& parameters() const { return m_parameters; }

  // Restarts the named state from its beginning (its end when playing backwards).
  bool play(const std::string& stateName);
  const std::string& currentStateName() const;
  float normalizedTime() const;
  bool isInState(const std::string& name) const { return currentStateName() == name; }

  // Advances by game time; the world calls it once per frame tick.
  void advance(float dt);
  // Nothing to play: no state, or a clip that does not loop held at its end (where its play
  // runs to). Advancing it changes nothing on screen.
  bool atRest() const;
  void exposeFields(FieldSink& s) const override;

 protected:
  void onAttach() override;

 private:
  void enter(size_t state);
  void apply();
  void checkTransitions(bool clipEnded);
  std::map<std::string, int> m_parameters;
  std::optional<size_t> m_current;
  float m_time = 0;
};

}  // namespace engine
