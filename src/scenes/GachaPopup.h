// The gacha popup's content, laid on its panel: the 12-cell square track with the spin buttons
// in its middle, the result view with Claim, and the first spin's tutorial.
#pragma once

namespace fc {
class GameObject;
}

namespace game {

class PopupGacha;

void BuildGachaContent(PopupGacha& popup, fc::GameObject* panel);

}  // namespace game
