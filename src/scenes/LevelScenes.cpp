/*
 * Assembles the battle scenes in code: camera, enclosed ground, board cells, enemy slots, health
 * bars, canvas and level base, with a controller on top. BuildBattlefield makes the shared part
 * and collects pointers to it in a Wiring, which WireCommon and the scene builders then copy into
 * the controller. The order matters: a controller is created inactive, filled in, and activated
 * once the objects it points to exist. Normal and boss levels share BuildLevelScene and differ by
 * one flag, while the sandbox swaps in FieldFake and GameFakeController and places its units
 * itself.
 */
#include "src/scenes/LevelScenes.h"

#include <fmt/format.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "src/ads/ButtonAd.h"
#include "src/battle/BattleCamera.h"
#include "src/battle/BattleSetup.h"
#include "src/battle/Field.h"
#include "src/battle/FieldFake.h"
#include "src/battle/GameController.h"
#include "src/battle/GameFakeController.h"
#include "src/battle/LevelBase.h"
#include "src/battle/PlaceBox.h"
#include "src/battle/WinConfettiEffect.h"
#include "src/battle/hud/DamageNumbers.h"
#include "src/battle/hud/HudLayout.h"
#include "src/combat/BattleLayers.h"
#include "src/combat/BossManager.h"
#include "src/combat/BossTemplates.h"
#include "src/combat/CameraShake.h"
#include "src/combat/CombatEffects.h"
#include "src/combat/FieldEnemy.h"
#include "src/combat/HealthBar.h"
#include "src/combat/PlaceHolders.h"
#include "src/tutorial/TutorialScenes.h"
#include "src/ui/UiKit.h"

namespace game {

using namespace fc;

// Columns are centred on x = 0 and rows step back from the front, away from the enemy. Index 7
// gives row 1 and column 2, so x = 0 and z = -2 - 1.2 = -3.2; index 14 gives x = 2.4 and z = -4.4.
// The 2 is the middle of five columns, so it has to change together with kColumns. The index is
// not checked against the range 0 to 14.
fc::Vec3 BoardLayout::CellPosition(int index) {
  const int row = index / kColumns;
  const int column = index % kColumns;
  return {(static_cast<float>(column) - 2.f) * kSpacing, 0.f,
          kFrontZ - static_cast<float>(row) * kSpacing};
}

namespace {

// The field: ground and walls enclose every flight path, so a shot that misses ends on them.
constexpr float kHalfWidth = 6.f;
// Together with kFarZ this makes a field 17 deep with its middle at z = 0.5.
constexpr float kNearZ = -8.f;
constexpr float kFarZ = 9.f;
constexpr float kWallHeight = 4.f;

// Behind and above the player's board, tilted down, framing both formations in portrait.
constexpr Vec3 kCameraPosition{0.f, 15.5f, -12.f};
// Pitch and camera height belong together: from 15.5 up, a tilt of 55 degrees puts the centre of
// the view on the ground about 10.9 ahead, near z = -1.1, just in front of the board's front row.
constexpr float kCameraPitch = 55.f;
constexpr float kCameraFov = 40.f;

// What the build steps hand to each other and to the controller. The pointers own nothing, and the
// struct lives only for one scene build. The four buy fields stay null in a scene without the
// shop.
struct Wiring {
  BattleCameraRig* cameraRig = nullptr;
  GameObject* unitsRoot = nullptr;
  FieldBase* board = nullptr;
  FieldEnemy* fieldEnemy = nullptr;
  HealthBarManager* playerBars = nullptr;
  HealthBarManager* enemyBars = nullptr;
  Button* fightButton = nullptr;
  Button* buyMelee = nullptr;
  Text* buyMeleePrice = nullptr;
  Button* buyRanger = nullptr;
  Text* buyRangerPrice = nullptr;
  LevelBase* levelBase = nullptr;
};

// The holder carries the position and the shake, the camera below it only the pitch, so moving the
// holder moves the view and leaves the tilt alone. The holder is built unrotated, which keeps
// offsets local to it aligned with the world axes.
BattleCameraRig* BuildCamera() {
  GameObject* holder = GameObject::Create("CameraHolder");
  holder->transform().SetPosition(kCameraPosition);
  holder->AddComponent<CameraShake>();
  GameObject* cam = GameObject::Create("Main Camera", holder);
  cam->SetTag("MainCamera");
  cam->transform().SetLocalEulerAngles({kCameraPitch, 0.f, 0.f});
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = kCameraFov;
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = 100.f;
  auto* rig = cam->AddComponent<BattleCameraRig>();

  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform().SetEulerAngles({50.f, -30.f, 0.f});
  sun->AddComponent<Light>();
  return rig;
}

// The walls go through here as well as the floor, so all five boxes carry the Ground tag and
// layer, and a query for ground also finds the walls. Only a collider is added; a box that should
// be seen needs its own renderer.
GameObject* GroundBox(const std::string& name, GameObject* parent, Vec3 center, Vec3 size) {
  GameObject* g = GameObject::Create(name, parent);
  g->SetTag("Ground");
  g->SetLayer(BattleLayers::Ground());
  g->transform().SetPosition(center);
  g->AddComponent<BoxCollider>()->size = size;
  return g;
}

// The floor box is 0.2 thick and centred at y = -0.1, so its top lies at y = 0, the height of the
// board cells.
void BuildGround() {
  GameObject* root = GameObject::Create("Battlefield");
  const float depth = kFarZ - kNearZ;
  const float midZ = (kFarZ + kNearZ) * 0.5f;
  GameObject* ground =
      GroundBox("Ground", root, {0.f, -0.1f, midZ}, {2.f * kHalfWidth, 0.2f, depth});
  auto* look = ground->AddComponent<MeshRenderer>();
  look->mesh = std::make_shared<Mesh>(meshgen::Plane({2.f * kHalfWidth, depth}));
  look->material.color = {0.45f, 0.70f, 0.35f, 1.f};
  auto* surface = ground->AddComponent<NavMeshSurface>();
  // The walkable patch repeats the centre and size of the floor's collider, so a change to one has
  // to be made to the other.
  surface->ground.push_back({{0.f, -0.1f, midZ}, {2.f * kHalfWidth, 0.2f, depth}});

  // Each wall is 0.5 thick and centred 0.25 outside the edge, so its inner face lies on the edge:
  // the left one is centred at x = -6.25 and reaches from -6.5 to -6.
  const float h = kWallHeight;
  GroundBox("WallLeft", root, {-kHalfWidth - 0.25f, h * 0.5f, midZ}, {0.5f, h, depth});
  GroundBox("WallRight", root, {kHalfWidth + 0.25f, h * 0.5f, midZ}, {0.5f, h, depth});
  GroundBox("WallNear", root, {0.f, h * 0.5f, kNearZ - 0.25f}, {2.f * kHalfWidth, h, 0.5f});
  GroundBox("WallFar", root, {0.f, h * 0.5f, kFarZ + 0.25f}, {2.f * kHalfWidth, h, 0.5f});
}

// Board can be any component with a placeableBoxes list. Cells are appended in index order, so
// placeableBoxes[i] is the box whose index is i and which stands at CellPosition(i).
template <class Board>
Board* BuildBoard() {
  GameObject* g = GameObject::Create("Field");
  auto* board = g->AddComponent<Board>();
  // One mesh is shared by all cells. At 0.92 of the spacing a cell is 1.104 wide, which leaves a
  // gap of 0.096 to its neighbour.
  auto mesh = std::make_shared<Mesh>(
      meshgen::Plane({BoardLayout::kSpacing * 0.92f, BoardLayout::kSpacing * 0.92f}));
  for (int i = 0; i < BoardLayout::kRows * BoardLayout::kColumns; ++i) {
    GameObject* cell = GameObject::Create(fmt::format("Cell{}", i), g);
    cell->transform().SetPosition(BoardLayout::CellPosition(i));
    auto* renderer = cell->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->material.transparent = true;
    auto* box = cell->AddComponent<PlaceBox>();
    box->index = i;
    box->renderer = renderer;
    board->placeableBoxes.emplace_back(box);
  }
  return board;
}

// The object is moved to the enemy's centre before BuildSlots runs, and one spacing serves both of
// its arguments.
FieldEnemy* BuildEnemySide() {
  GameObject* g = GameObject::Create("FieldEnemy");
  g->transform().SetPosition({0.f, 0.f, BoardLayout::kEnemyCentreZ});
  auto* side = g->AddComponent<FieldEnemy>();
  side->BuildSlots(BoardLayout::kEnemySpacing, BoardLayout::kEnemySpacing);
  return side;
}

HealthBarManager* BuildBars(const char* name, Team team, Vec4 color) {
  GameObject* g = GameObject::Create(name);
  auto* bars = g->AddComponent<HealthBarManager>();
  bars->team = team;
  bars->color = color;
  return bars;
}

// ---- interface ----

// The shop's buttons and the fight button, side by side above the banner strip.
constexpr Vec2 kShopButtonSize{320.f, 190.f};
constexpr Vec2 kBottom{0.5f, 0.f};
constexpr float kButtonsY = 210.f;
// Measured from the bottom centre. The fight button, 330 wide, ends at 165 and a shop button, 320
// wide, starts at 360 - 160 = 200, so 35 stays free between them. The outer edge at 520 is still
// inside half of a 1080 wide canvas.
constexpr float kShopButtonX = 360.f;

// Returns the safe area, not the canvas, because later controls belong inside it; the canvas can
// still be reached as its parent. The buttons are reported through `w`.
GameObject* BuildCanvas(Wiring& w, bool withShop) {
  GameObject* canvas = ui::Canvas("Canvas");
  // The row stands on the banner strip, inside the safe area (see HudLayout).
  GameObject* safe = GameObject::Create("SafeArea", canvas);
  safe->AddComponent<SafeArea>();

  const float row = HudLayout::RowCentre();
  const float height = HudLayout::kRowHeight;
  w.fightButton =
      ui::BigButton("FightButton", safe, "FIGHT", ui::kGo, kBottom, {0, row}, {330.f, height});
  // Without the shop the buy buttons and price texts in `w` stay null.
  if (!withShop) return safe;
  w.buyMelee = ui::BigButton("BuyMeleeButton", safe, "Melee", "BuyMeleePrice", &w.buyMeleePrice,
                             ui::kNeutral, kBottom, {-kShopButtonX, row}, {320.f, height});
  w.buyRanger =
      ui::BigButton("BuyRangerButton", safe, "Ranger", "BuyRangerPrice", &w.buyRangerPrice,
                    ui::kNeutral, kBottom, {kShopButtonX, row}, {320.f, height});
  return safe;
}

// `canvas`: the safe area of the level's canvas.
void BuildLevelBase(Wiring& w, GameObject* canvas, bool withShop) {
  GameObject* g = GameObject::Create("LevelBase");
  // Inactive until the end of this function, so LevelBase does not wake before its panel,
  // confetti, effect and ad buttons are set.
  g->SetActive(false);
  auto* lb = g->AddComponent<LevelBase>();

  // The transition panel: drawn over the field while a fade runs, never in the way of a tap.
  GameObject* panel = ui::Rect("PanelLoader", canvas->parent(), {0.5f, 0.5f}, {0, 0}, {1080, 1920});
  auto* shade = ui::Picture(panel, ui::kOutline);
  shade->sprite = "UI/Circle";  // a dark disc that grows over the field
  // The panel hangs from the canvas itself, so the disc can also cover the margins that the safe
  // area leaves out.
  lb->PanelLoader = RectTransform::Of(panel);

  GameObject* confetti = GameObject::Create("WinConfetti", g);
  auto* effect = confetti->AddComponent<WinConfettiEffect>();
  const Vec4 colors[] = {{1.f, 0.3f, 0.4f, 1.f}, {1.f, 0.85f, 0.2f, 1.f}, {0.3f, 0.8f, 1.f, 1.f}};
  // The bursts stand side by side at x = -3, 0 and 3. Each is switched off again after setup and
  // also has playOnAwake off, so neither building nor activating it starts the particles by
  // itself.
  for (int i = 0; i < 3; ++i) {
    GameObject* burst = GameObject::Create(fmt::format("Confetti{}", i), confetti);
    burst->transform().SetPosition({(static_cast<float>(i) - 1.f) * 3.f, 4.f, 0.f});
    auto* particles = burst->AddComponent<ParticleSystem>();
    particles->playOnAwake = false;
    particles->duration = 2.f;
    particles->rateOverTime = 40.f;
    particles->bursts.push_back({0.f, 60});
    // A burst mixes its own colour, white and the next colour in the list. The remainder wraps the
    // last one round: burst 2 uses colours 2 and 0.
    particles->startColors = {colors[i], {1.f, 1.f, 1.f, 1.f}, colors[(i + 1) % 3]};
    particles->startLifetime = {1.5f, 2.5f};
    particles->startSpeed = {3.f, 6.f};
    particles->startSize = {0.08f, 0.16f};
    particles->angularVelocity = {-360.f, 360.f};
    particles->gravity = {0.f, -4.f, 0.f};
    particles->drag = 0.6f;
    particles->shape = ParticleSystem::Shape::Cone;
    particles->coneAngle = 35.f;
    particles->look = ParticleSystem::Look::Square;
    burst->SetActive(false);
    effect->ConfettiObjects.emplace_back(burst);
  }
  lb->WinConfettiEffect = effect;
  lb->createUnitEffect =
      MakeEffectPrefab("Fx_CreateUnit", "fx/create", 0.6f, {1.f, 1.f, 0.8f, 1.f});

  if (withShop) {
    // Ad buttons sit where the gem buttons are; the shop shows one or the other.
    const float row = HudLayout::RowCentre();
    const float height = HudLayout::kRowHeight;
    lb->buyMeleeAd = ui::BigButton("BuyMeleeAdButton", canvas, "Melee", ui::kWatchAd, kBottom,
                                   {-kShopButtonX, row}, {320.f, height});
    lb->buyRangerAd = ui::BigButton("BuyRangerAdButton", canvas, "Ranger", ui::kWatchAd, kBottom,
                                    {kShopButtonX, row}, {320.f, height});
    for (Button* ad : {lb->buyMeleeAd.Get(), lb->buyRangerAd.Get()}) {
      // The loading state the HUD drives while the rewarded ad is asked for.
      ad->gameObject()->AddComponent<ButtonAd>()->button = ad;
      ad->gameObject()->SetActive(false);
    }
    const float offer = HudLayout::OfferCentre();
    // The offers are empty rects here, in the same columns as the buy buttons they belong to.
    lb->meleeOffer = ui::Rect("MeleeOffer", canvas, kBottom, {-kShopButtonX, offer}, {200, 200});
    lb->rangerOffer = ui::Rect("RangerOffer", canvas, kBottom, {kShopButtonX, offer}, {200, 200});
  }
  g->SetActive(true);
  w.levelBase = lb;
}

// Everything but the controller: the same in every battle scene.
template <class Board>
Wiring BuildBattlefield(bool withShop) {
  EnsureBattleSingletons();
  Wiring w;
  w.cameraRig = BuildCamera();
  BuildGround();
  w.board = BuildBoard<Board>();
  w.fieldEnemy = BuildEnemySide();
  w.unitsRoot = GameObject::Create("Units");
  w.unitsRoot->AddComponent<DamageNumbers>();
  w.playerBars = BuildBars("PlayerHealthBars", Team::Player, ui::kPlayerBar);
  w.enemyBars = BuildBars("EnemyHealthBars", Team::Enemy, ui::kEnemyBar);
  // The canvas has to come before the level base: its safe area is the parent of the ad buttons,
  // and the canvas above that holds the transition panel.
  GameObject* canvas = BuildCanvas(w, withShop);
  BuildLevelBase(w, canvas, withShop);
  return w;
}

// A template, so the two controllers need only share these member names. The link back is made
// here too: without this call the camera rig has no controller.
template <class Controller>
void WireCommon(Controller* c, const Wiring& w) {
  c->unitsRoot = w.unitsRoot;
  c->fieldEnemy = w.fieldEnemy;
  c->PlayerHealthBarManager = w.playerBars;
  c->EnemyHealthBarManager = w.enemyBars;
  c->fightButton = w.fightButton;
  w.cameraRig->controller = c;
}

// bossMode both adds the boss manager and sets the controller's flag, so the two cannot disagree.
// The manager gets its templates while inactive and is awake before the controller is created.
void BuildLevelScene(bool bossMode) {
  Wiring w = BuildBattlefield<Field>(true);
  if (bossMode) {
    GameObject* bosses = GameObject::Create("BossManager");
    bosses->SetActive(false);
    bosses->AddComponent<BossManager>()->bossTemplates = MakeBossTemplates();
    bosses->SetActive(true);
  }
  // Wired while inactive, so the controller wakes with every member in place.
  GameObject* g = GameObject::Create("GameController");
  g->SetActive(false);
  auto* c = g->AddComponent<GameController>();
  WireCommon(c, w);
  // Wiring keeps the board as a FieldBase. The cast is unchecked, so its type must be the one
  // given to BuildBattlefield above.
  c->field = static_cast<Field*>(w.board);
  // The controller's names differ from the labels: Beast takes the Melee button and Human the
  // Ranger one.
  c->buyBeastGemButton = w.buyMelee;
  c->buyBeastPriceText = w.buyMeleePrice;
  c->buyHumanGemButton = w.buyRanger;
  c->buyHumanPriceText = w.buyRangerPrice;
  c->isBossMode = bossMode;
  g->SetActive(true);
  // Only normal levels get the tutorials, and they are built once the controller is active.
  if (!bossMode) BuildLevelTutorials(w.board, w.buyRanger, w.fightButton);
}

// The position is in world space, whatever the root's own place. The caller adds the placeholder
// that says which unit stands there.
GameObject* Marker(GameObject* root, Vec3 position) {
  GameObject* g = GameObject::Create("Marker", root);
  g->transform().SetPosition(position);
  return g;
}

}  // namespace

void BuildLevelBaseScene(Scene&) { BuildLevelScene(false); }

void BuildLevelBossScene(Scene&) { BuildLevelScene(true); }

void BuildBattleSandboxScene(Scene&) {
  Wiring w = BuildBattlefield<FieldFake>(false);
  // A small fight laid out by hand: three enemies against two Melee units of one level (which
  // merge) and a Ranger.
  auto enemySlot = [&w](int i) { return w.fieldEnemy->GetSlot(i)->transform().position(); };
  Marker(w.unitsRoot, enemySlot(1))->AddComponent<EnemyPlaceHolder>()->Set({1, Race::Melee});
  Marker(w.unitsRoot, enemySlot(3))->AddComponent<EnemyPlaceHolder>()->Set({1, Race::Melee});
  Marker(w.unitsRoot, enemySlot(12))->AddComponent<EnemyPlaceHolder>()->Set({1, Race::Ranger});
  // Cells 1 and 3 lie in the front row at x = -1.2 and 1.2; cell 7 is the middle of the row
  // behind, at x = 0 and z = -3.2.
  Marker(w.unitsRoot, BoardLayout::CellPosition(1))
      ->AddComponent<PlayerPlaceHolder>()
      ->Set({1, Race::Melee});
  Marker(w.unitsRoot, BoardLayout::CellPosition(3))
      ->AddComponent<PlayerPlaceHolder>()
      ->Set({1, Race::Melee});
  Marker(w.unitsRoot, BoardLayout::CellPosition(7))
      ->AddComponent<PlayerPlaceHolder>()
      ->Set({1, Race::Ranger});

  // Created after the markers, so they already stand when the controller is activated.
  GameObject* g = GameObject::Create("GameFakeController");
  g->SetActive(false);
  auto* c = g->AddComponent<GameFakeController>();
  WireCommon(c, w);
  c->field = static_cast<FieldFake*>(w.board);
  g->SetActive(true);
}

}  // namespace game
