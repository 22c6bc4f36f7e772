/*
 * Builds a small playground in code: a camera and a light, a disc with twelve coloured orbs
 * circling its centre, and a canvas with one button. The orbs animate themselves through a frame
 * update, a routine and a looping tween. A press runs from the button's listener to the counter,
 * which rewrites the label, punches the button and logs the total.
 */
#include "src/scenes/DemoScene.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ui/UiKit.h"

namespace game {

using namespace fc;

namespace {

// Spins every frame and bobs in a routine.
class Orb : public Component {
 public:
  explicit Orb(float phase) : phase_(phase) {}

 protected:
  void Start() override { StartRoutine(Bob()); }
  void Update() override {
    // Scaled by the frame time, so the turn is 90 degrees a second at any frame rate.
    transform().SetLocalRotation(transform().localRotation() *
                                 glm::angleAxis(glm::radians(90.f * Time::deltaTime()), kUp));
  }

 private:
  Routine Bob() {
    // The delay runs once, before the loop, so orbs with different phases stay offset from each
    // other.
    co_await Seconds(phase_);
    for (;;) {
      PunchScale(gameObject(), Vec3(0.25f), 0.4f);
      co_await Seconds(1.5);
    }
  }
  float phase_;
};

// Counts taps on the demo button and shows them on its label.
class DemoCounter : public Component {
 public:
  Ref<Text> label;
  Ref<GameObject> button;
  int taps = 0;

  void OnTap() {
    ++taps;
    if (label) label->text = fmt::format("Tapped {}", taps);
    if (button) PunchScale(button.Get(), Vec3(0.15f), 0.3f);
    Log::Info(fmt::format("Demo: button tapped {} times", taps));
  }
};

}  // namespace

void BuildDemoScene(Scene&) {
  GameObject* cameraObj = GameObject::Create("Main Camera");
  cameraObj->SetTag("MainCamera");
  // Above and behind the ring of orbs, which shows above the panel.
  cameraObj->transform().SetPosition({0.f, 19.9f, -16.7f});
  cameraObj->transform().LookAt({0.f, -2.95f, -4.3f});
  cameraObj->AddComponent<Camera>()->fieldOfView = 40.f;

  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform().SetRotation(Euler(50.f, -30.f, 0.f));
  sun->AddComponent<Light>();

  GameObject* field = GameObject::Create("Field");
  auto* ground = GameObject::Create("Ground", field)->AddComponent<MeshRenderer>();
  ground->transform().SetLocalPosition({0.f, -0.9f, 0.f});
  ground->mesh = std::make_shared<Mesh>(meshgen::Cylinder(5.f, 5.f, 0.3f, 64));
  ground->material.color = {0.45f, 0.78f, 0.38f, 1.f};

  auto orbMesh = std::make_shared<Mesh>(meshgen::Sphere(0.55f, 32, 20));
  for (int i = 0; i < 12; ++i) {
    GameObject* orb = GameObject::Create(fmt::format("Orb{}", i), field);
    float a = glm::two_pi<float>() * float(i) / 12.f;
    // Orb 0 sits at (3, 0, 0) and orb 3, a quarter turn on, at about (0, 0, 3).
    orb->transform().SetLocalPosition({std::cos(a) * 3.f, 0.f, std::sin(a) * 3.f});
    // Delays run from 0 to 1.1 s, within the 1.5 s pause between punches, so the punches travel
    // round the ring.
    orb->AddComponent<Orb>(0.1f * float(i));
    auto* look = orb->AddComponent<MeshRenderer>();
    // The orbs share one mesh; the colour is set on each renderer's own material.
    look->mesh = orbMesh;
    // Around the colour wheel, bright and a little soft.
    Vec3 wheel = glm::mod(Vec3(float(i) / 12.f * 6.f) + Vec3(0.f, 4.f, 2.f), 6.f);
    // For i = 0 wheel is (0, 4, 2), which gives pure red (1, 0, 0); the mix with white then
    // softens it to (1, 0.25, 0.25). For i = 4 the result is green.
    Vec3 hue = glm::clamp(glm::abs(wheel - 3.f) - 1.f, 0.f, 1.f);
    look->material.color = Vec4(glm::mix(Vec3(1.f), hue, 0.75f), 1.f);
    auto t = LocalMoveY(orb, 0.5f, 1.f + 0.1f * float(i));
    t->SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  }

  GameObject* canvasObj = ui::Canvas("Canvas");
  GameObject* panel = ui::Rect("Panel", canvasObj, {0.5f, 0.5f}, {0, 0}, {860, 600});
  ui::Panel(panel, ui::kPanel);
  ui::Label("Title", panel, "Fusecraft", 80, {0.5f, 1.f}, {0, -110}, {800, 120});

  Button* btn =
      ui::BigButton("DemoButton", panel, "Tap me", ui::kGo, {0.5f, 0.f}, {0, 170}, {520, 170});
  GameObject* button = btn->gameObject();
  // Relies on BigButton making a child named "Label" that holds a Text.
  Text* label = button->FindChild("Label")->GetComponent<Text>();

  auto* counter = canvasObj->AddComponent<DemoCounter>();
  counter->label = label;
  counter->button = button;
  btn->onClick.AddListener([counter] { counter->OnTap(); });
}

}  // namespace game
