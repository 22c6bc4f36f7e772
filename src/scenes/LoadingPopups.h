// The popups of the scene "Loading": the registry's popup canvas under the main controller, with
// every popup of the registry (and the hint pages) built hidden, and the consent popup of the
// loading screen.
#pragma once

namespace fc {
class GameObject;
}

namespace game {

class PopupController;
class PopupGDPR;

// The object "PopupController" under `mainController`: a canvas drawn above the game's
// interface, holding the registry and its popups.
PopupController* BuildPopupRegistry(fc::GameObject* mainController);
// The consent popup, hidden, under `loadingCanvas`.
PopupGDPR* BuildPopupGDPR(fc::GameObject* loadingCanvas);

}  // namespace game
