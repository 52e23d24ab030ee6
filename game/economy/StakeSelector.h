#pragma once
// The stake's + and - buttons, shared by the computer game and challenge
// panels: steps of 100, never below 100 on the way down, never above the
// balance rounded down to a hundred on the way up. The label and the stake are
// equal after every press.
namespace engine {
class Text;
}

namespace game {

void increaseStake(engine::Text& label);
void decreaseStake(engine::Text& label);

}  // namespace game
