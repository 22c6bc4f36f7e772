/*
 * Lets an automation driver read the battle and play it by touch. The "state" command gathers the
 * scene, board, unit counts and saved progress into one JSON answer. The "drag" command checks its
 * input, projects the unit and the drop point to the screen, feeds touches while stepping frames
 * itself, then answers with the resulting state. It never moves the unit directly, so the board's
 * own picking and dropping code decides what happens.
 */
#include "src/battle/BattleAutomation.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "engine/automation/Driver.h"
#include "engine/automation/Widgets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "src/battle/BattleController.h"
#include "src/battle/FieldBase.h"
#include "src/battle/PlaceBox.h"
#include "src/player/DataManager.h"

namespace game {

using Json = nlohmann::json;

namespace {

// Frames of a drag: the finger travels, then rests so the carried unit settles under it.
constexpr int kDefaultMoveFrames = 12;
constexpr int kSettleFrames = 20;

Json Fail(const std::string& why) { return Json{{"ok", false}, {"error", why}}; }

// A point behind the camera can still project to x and y inside the screen, so the depth has to be
// positive as well.
bool OnScreen(fc::Vec3 s) {
  return s.z > 0.f && s.x >= 0.f && s.y >= 0.f && s.x <= static_cast<float>(fc::Screen::width()) &&
         s.y <= static_cast<float>(fc::Screen::height());
}

// Keys are cell indexes as strings. Empty cells are left out, and a null board gives an empty
// object.
Json BoardJson(const FieldBase* board) {
  Json out = Json::object();
  if (!board) return out;
  for (const auto& ref : board->placeableBoxes) {
    PlaceBox* box = ref.Get();
    Unit* unit = box ? box->currentUnit.Get() : nullptr;
    if (!unit) continue;
    out[std::to_string(box->index)] = {{"level", unit->level},
                                       {"race", static_cast<int>(unit->race)}};
  }
  return out;
}

// The point a finger presses to pick `unit`: the middle of its collision volume.
fc::Vec3 GrabPoint(Unit* unit) {
  if (fc::Collider* c = unit->collider()) return c->bounds().center;
  return unit->transform().position() + fc::Vec3(0.f, 0.5f, 0.f);
}

// Every refusal up to the first touch leaves the board untouched; from then on the gesture always
// runs to its end.
Json Drag(fc::AutomationDriver& driver, const Json& cmd) {
  BattleControllerBase* controller = FindBattleController();
  FieldBase* board = controller ? controller->board() : nullptr;
  if (!board) return Fail("no battle board in the loaded scenes");
  fc::Camera* cam = board->camera();
  if (!cam) return Fail("no camera");
  // Checked by hand because IntMember is given 0 as its default, and a missing member would
  // otherwise mean cell 0.
  if (!cmd.contains("fromCell")) return Fail("fromCell (an integer) is needed");
  std::string why;
  auto fromCell = fc::AutomationDriver::IntMember(cmd, "fromCell", 0, INT32_MIN, INT32_MAX, &why);
  if (!fromCell) return Fail(why);
  const int from = static_cast<int>(*fromCell);
  PlaceBox* origin = board->CellAt(from);
  if (!origin) return Fail(fmt::format("no cell {}", from));
  Unit* unit = origin->currentUnit.Get();
  if (!unit) return Fail(fmt::format("cell {} holds no unit", from));

  fc::Vec3 target;
  // Wins over toWorld when a command carries both.
  if (cmd.contains("toCell")) {
    auto toCell = fc::AutomationDriver::IntMember(cmd, "toCell", 0, INT32_MIN, INT32_MAX, &why);
    if (!toCell) return Fail(why);
    PlaceBox* to = board->CellAt(static_cast<int>(*toCell));
    if (!to) return Fail(fmt::format("no cell {}", *toCell));
    // Where a carried unit floats above that cell.
    target = to->position() + fc::Vec3(0.f, FieldBase::kDragHeight, 0.f);
  } else if (cmd.contains("toWorld")) {
    const Json& w = cmd["toWorld"];
    auto finite = [](const Json& v) {
      return v.is_number() && std::abs(v.get<double>()) <= 1e6;  // metres; NaN fails too
    };
    if (!w.is_array() || w.size() != 3 || !finite(w[0]) || !finite(w[1]) || !finite(w[2]))
      return Fail("toWorld must be [x, y, z], each within 1e6");
    target = {w[0].get<float>(), w[1].get<float>(), w[2].get<float>()};
  } else {
    return Fail("toCell or toWorld is needed");
  }
  auto moveFrames =
      fc::AutomationDriver::IntMember(cmd, "frames", kDefaultMoveFrames, 1, 600, &why);
  if (!moveFrames) return Fail(why);
  const int frames = static_cast<int>(*moveFrames);

  // Both ends are projected before any touch is fed, so an off-screen drop is refused before the
  // unit is lifted.
  fc::Vec3 start = cam->WorldToScreenPoint(GrabPoint(unit));
  fc::Vec3 end = cam->WorldToScreenPoint(target);
  if (!OnScreen(start)) return Fail(fmt::format("the unit on cell {} is off screen", from));
  if (!OnScreen(end)) return Fail("the drop point is off screen");

  fc::Vec2 a(start.x, start.y), b(end.x, end.y);
  fc::FeedScreenTouch(fc::TouchStage::Began, a);
  driver.stepFrame();
  // Read one frame after the press, once the board has had a chance to react. A miss is reported
  // only after the release, so no finger is left down for the next command.
  const bool picked = board->selectedUnit() == unit;
  // Starts at 1 and includes the last step: with 12 frames, step 3 is a quarter of the way and
  // step 12 lands exactly on b, where the finger is later lifted.
  for (int i = 1; i <= frames; ++i) {
    fc::FeedScreenTouch(fc::TouchStage::Moved,
                        a + (b - a) * (static_cast<float>(i) / static_cast<float>(frames)));
    driver.stepFrame();
  }
  for (int i = 0; i < kSettleFrames; ++i) driver.stepFrame();
  // Read before the finger lifts, so the answer names the cell highlighted at the drop, whatever
  // the release does to the highlight.
  PlaceBox* highlighted = board->lastPlaceBox();
  fc::FeedScreenTouch(fc::TouchStage::Ended, b);
  driver.stepFrame();
  driver.stepFrame();

  if (!picked) return Fail(fmt::format("the finger did not pick the unit on cell {}", from));
  // Taken after the release has had two frames to play out. A successful answer means the unit was
  // picked, not that it changed cells: compare dropCell, which is null when no cell was
  // highlighted, with the board.
  Json answer = BattleState();
  answer["dropCell"] = highlighted ? Json(highlighted->index) : Json(nullptr);
  answer["frame"] = fc::Time::frameCount();
  return answer;
}

}  // namespace

// Searches afresh at each call and keeps no pointer, so a scene change can't leave a stale
// controller. The first match in scene and root order wins.
BattleControllerBase* FindBattleController() {
  fc::Engine* engine = fc::Engine::Current();
  if (!engine) return nullptr;
  for (fc::Scene* scene : engine->scenes().loadedScenes())
    for (const auto& root : scene->roots())
      if (auto* c = root->GetComponentInChildren<BattleControllerBase>()) return c;
  return nullptr;
}

Json BattleState() {
  Json out;
  fc::Engine* engine = fc::Engine::Current();
  fc::Scene* active = engine ? engine->scenes().activeScene() : nullptr;
  out["scene"] = active ? active->name() : "";
  out["timeScale"] = fc::Time::timeScale();
  BattleControllerBase* c = FindBattleController();
  // Outside a battle the answer ends here, with only the scene, the time scale and battle = false;
  // callers should test "battle" before reading other keys.
  if (!c) {
    out["battle"] = false;
    return out;
  }
  out["battle"] = true;
  out["playing"] = c->IsPlaying();
  out["outcome"] = BattleOutcomeName(c->outcome());
  out["board"] = BoardJson(c->board());
  int players = 0, enemies = 0;
  for (Unit* u : c->GatherUnits()) {
    // The dead are skipped, so the two counts are of living units; any team other than Enemy
    // counts as players.
    if (u->isDead()) continue;
    (u->team == Team::Enemy ? enemies : players) += 1;
  }
  out["players"] = players;
  out["enemies"] = enemies;
  const DataManager& data = DataManager::Instance();
  out["currentLevel"] = data.UserData->CurrentLevel();
  out["gem"] = data.UserData->Gem();
  out["defeatTimes"] = data.SaveGameData->defeatTimes;
  // Has the same shape as "board", so the saved placement can be compared with the live one cell
  // by cell.
  Json saved = Json::object();
  for (const auto& [cell, entity] : data.SaveGameData->Units)
    saved[std::to_string(cell)] = {{"level", entity.level},
                                   {"race", static_cast<int>(entity.race)}};
  out["savedBoard"] = saved;
  return out;
}

void RegisterBattleAutomation(fc::AutomationDriver& driver) {
  driver.Register("state", [](const Json&) { return BattleState(); });
  // Drag needs the driver to step frames while its command is still running; the state command
  // only reads.
  fc::AutomationDriver* d = &driver;
  driver.Register("drag", [d](const Json& cmd) { return Drag(*d, cmd); });
}

}  // namespace game
