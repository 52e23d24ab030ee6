/*
 * Keeps the tokens resting on one safe square in a list and fans them out so they do not cover
 * each other. A token's centre area entering the trigger marks the token safe and, on its last
 * step or with no steps left, lists it; leaving takes it off the list and clears the mark. List
 * order sets both the spot and the drawing order. Token checks the mark before ordering
 * overlapping tokens, and calls tokenStopped when its walk out of the yard ends.
 */
#include "game/ludo/SafeSquare.h"
#include "game/core/DataNames.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Physics.h"
#include "engine/core/Renderers.h"
#include "engine/core/World.h"
#include "game/core/SharedState.h"
#include "game/ludo/Token.h"

namespace game {

void SafeSquare::readOffset() {
  // Trigger entry calls this too, as a token may enter before start() has run; the flag keeps it
  // to one reading.
  if (m_offsetRead) return;
  m_offsetRead = true;
  const std::string& name = gameObject().name();
  char* end = nullptr;
  float n = std::strtof(name.c_str(), &end);
  if (end == name.c_str()) n = 0;  // a name that is no number spreads nothing
  if (gameObject().tag() == tags::spreadAlongX)
    spreadStep = {n, 0, -0.02f};
  else if (gameObject().tag() == tags::spreadAlongY)
    spreadStep = {0, n, -0.02f};
  else
    spreadStep = {0, 0, 0};
}

void SafeSquare::start() { readOffset(); }

namespace {
Token* tokenOfArea(engine::TriggerArea& area) {
  // Only the centre area counts: a token that merely overlaps the edge with another area is
  // neither listed nor marked safe.
  if (area.tag() != tags::tokenCentre) return nullptr;
  engine::GameObject* token = area.gameObject().parent();
  return token ? token->getComponent<Token>() : nullptr;
}
}  // namespace

void SafeSquare::onTriggerEnter(engine::TriggerArea& other) {
  Token* c = tokenOfArea(other);
  if (!c) return;
  readOffset();
  engine::GameObject& token = c->gameObject();
  // a token that stops here, comes out of its yard or is sent back stays listed
  if (MatchProgress::stepsLeft == 0 || MatchProgress::stepsLeft == 1) {
    // A token listed twice would take up two spread spots.
    bool listed =
        std::any_of(tokensHere.begin(), tokensHere.end(), [&](auto& t) { return t.get() == &token; });
    if (!listed) tokensHere.emplace_back(token);
    spread();
  }
  c->onSafeSquare = true;  // safe while inside, passing through or not
}

void SafeSquare::spread() {
  if (tokensHere.size() < 2) return;
  const engine::Vec3 here = transform().position();
  for (size_t i = 0; i < tokensHere.size(); ++i) {
    engine::GameObject* t = tokensHere[i].get();
    if (!t) continue;
    t->transform().setPosition(here + spreadStep * static_cast<float>(i + 1));
    // Earlier arrivals are drawn over later ones: 11, 10, 5, 3 for the first four. Index 0 has its
    // own case because it cannot be the divisor.
    if (auto* sr = t->getComponent<engine::SpriteRenderer>())
      sr->sortingOrder = i == 0 ? 11 : 10 / static_cast<int>(i);
  }
}

void SafeSquare::tokenStopped(const engine::World& world, const engine::GameObject& token) {
  for (SafeSquare* s : world.findObjectsOfType<SafeSquare>())
    if (std::any_of(s->tokensHere.begin(), s->tokensHere.end(), [&](auto& t) { return t.get() == &token; }))
      s->spread();
}

void SafeSquare::onTriggerExit(engine::TriggerArea& other) {
  Token* c = tokenOfArea(other);
  if (!c) return;
  engine::GameObject* token = &c->gameObject();
  // Dead references go out with the leaving token, so the loop below can use each entry without a
  // null check.
  tokensHere.erase(
      std::remove_if(tokensHere.begin(), tokensHere.end(), [&](auto& t) { return !t || t.get() == token; }),
      tokensHere.end());
  // Spots count from 0 here, so a token left alone returns to the square's centre.
  const engine::Vec3 here = transform().position();
  for (size_t i = 0; i < tokensHere.size(); ++i)
    tokensHere[i]->transform().setPosition(here + spreadStep * static_cast<float>(i));
  c->onSafeSquare = false;
}

void SafeSquare::currentSeatToFront() {
  for (auto& ref : tokensHere) {
    engine::GameObject* t = ref.get();
    auto* c = t ? t->getComponent<Token>() : nullptr;
    if (!c) continue;
    // Only the depth changes, and a later spread() overwrites it by setting the whole position.
    engine::Vec3 p = t->transform().localPosition();
    p.z = c->seat == MatchProgress::seat ? -0.1f : 0.0f;
    t->transform().setLocalPosition(p);
  }
}

void SafeSquare::exposeFields(engine::FieldSink& s) const {
  std::vector<std::string> names;
  for (auto& t : tokensHere) names.push_back(t ? t->name() : std::string());
  s.field("tokensHere", engine::FieldValue(names));
}

}  // namespace game
