/*
 * Keeps tokens that share a safe square apart and marks them as safe. When a token's centre area
 * enters, the token gets onStar and, if its move is at the end, a place in Token; spread then sets
 * the listed tokens in a row. Leaving undoes both and closes the row. tokenStopped repeats the
 * spread after coinScript::movef, whose last step puts the token on the square's own position.
 */
#include "game/ludo/star.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Physics.h"
#include "engine/core/Renderers.h"
#include "engine/core/World.h"
#include "game/core/calculation.h"
#include "game/ludo/Seats.h"
#include "game/ludo/coinScript.h"

namespace game {

// Called from start and onTriggerEnter, whichever comes first. The name 0.1 with tag x gives a
// step of 0.1 along x and -0.02 along z.
void star::readOffset() {
  if (m_offsetRead) return;
  m_offsetRead = true;
  const std::string& name = gameObject().name();
  char* end = nullptr;
  float n = std::strtof(name.c_str(), &end);
  if (end == name.c_str()) n = 0;  // a name that is no number spreads nothing
  if (gameObject().tag() == "x")
    pos = {n, 0, -0.02f};
  else if (gameObject().tag() == "y")
    pos = {0, n, -0.02f};
  else
    pos = {0, 0, 0};
}

void star::start() { readOffset(); }

namespace {
// The centre area is a child of its token, so the script is looked up on the parent.
coinScript* tokenOfArea(engine::TriggerArea& area) {
  if (area.tag() != "centerCollision") return nullptr;
  engine::GameObject* token = area.gameObject().parent();
  return token ? token->getComponent<coinScript>() : nullptr;
}
}  // namespace

void star::onTriggerEnter(engine::TriggerArea& other) {
  coinScript* c = tokenOfArea(other);
  if (!c) return;
  readOffset();
  engine::GameObject& token = c->gameObject();
  // a token that stops here, comes out of its yard or is sent back stays listed
  if (calculation::moveValue == 0 || calculation::moveValue == 1) {
    bool listed = std::any_of(Token.begin(), Token.end(), [&](auto& t) { return t.get() == &token; });
    if (!listed) Token.emplace_back(token);
    spread();
  }
  c->onStar = true;  // safe while inside, passing through or not
}

// Token i goes i + 1 steps from the square: with a step of 0.1 two tokens stand at 0.1 and 0.2.
// The drawing order falls along the row: 11, 10, 5, 3.
void star::spread() {
  if (Token.size() < 2) return;
  const engine::Vec3 here = transform().position();
  for (size_t i = 0; i < Token.size(); ++i) {
    engine::GameObject* t = Token[i].get();
    if (!t) continue;
    t->transform().setPosition(here + pos * static_cast<float>(i + 1));
    if (auto* sr = t->getComponent<engine::SpriteRenderer>())
      sr->sortingOrder = i == 0 ? 11 : 10 / static_cast<int>(i);
  }
}

void star::tokenStopped(const engine::World& world, const engine::GameObject& token) {
  for (star* s : world.findObjectsOfType<star>())
    if (std::any_of(s->Token.begin(), s->Token.end(), [&](auto& t) { return t.get() == &token; }))
      s->spread();
}

void star::onTriggerExit(engine::TriggerArea& other) {
  coinScript* c = tokenOfArea(other);
  if (!c) return;
  engine::GameObject* token = &c->gameObject();
  // Empty references go too, so the loop below can use Token[i] without a check.
  Token.erase(std::remove_if(Token.begin(), Token.end(), [&](auto& t) { return !t || t.get() == token; }),
              Token.end());
  const engine::Vec3 here = transform().position();
  // Counts from 0, so a single token left behind returns to the centre.
  for (size_t i = 0; i < Token.size(); ++i)
    Token[i]->transform().setPosition(here + pos * static_cast<float>(i));
  c->onStar = false;
}

// Changes depth alone, so the spread in x and y stays.
void star::UpPlayerToken() {
  const std::string mine = ludo::tokenName(ludo::colourOfSeat(calculation::Player));
  for (auto& ref : Token) {
    engine::GameObject* t = ref.get();
    if (!t) continue;
    engine::Vec3 p = t->transform().localPosition();
    p.z = t->name() == mine ? -0.1f : 0.0f;
    t->transform().setLocalPosition(p);
  }
}

void star::exposeFields(engine::FieldSink& s) const {
  std::vector<std::string> names;
  for (auto& t : Token) names.push_back(t ? t->name() : std::string());
  s.field("Token", engine::FieldValue(names));
}

}  // namespace game
