// The unit features' fields of the automation "state" answer:
//   "offers": per race, the offer icon on the battle view, or null when it shows none:
//     {"Melee":{"shown":true,"offerId":"Melee_4","level":3,"count":2,"adsRequired":10},
//      "Ranger":null}
//   "collection": the unlocked 0-based unit levels per race, {"Melee":[0,1],"Ranger":[0]}.
#pragma once

#include <nlohmann/json.hpp>

namespace game {

nlohmann::json OffersState();
nlohmann::json CollectionState();

}  // namespace game
