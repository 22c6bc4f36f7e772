// The content of the unit popups of the registry (free unit, unlock, collection, unit offer)
// and the unit offers' manager with its table of offers and the look of their icons.
#pragma once

namespace game {

class OfferManager;
class PopupController;

// Fills the four popups made by the registry (once; again does nothing).
void BuildUnitPopups(PopupController& registry);
// The persistent offer manager with its templates, once per run (then the one there is).
OfferManager* BuildOfferManager();

}  // namespace game
