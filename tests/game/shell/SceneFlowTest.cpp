// The road from the boot scene to "Game", scene loading by name, the additive scene loader,
// and the shell's automation commands.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "src/shell/PopupAlert.h"
#include "src/shell/SceneHelper.h"
#include "src/shell/SceneLoader.h"
#include "src/shell/ShellAutomation.h"
#include "tests/game/shell/ShellFixture.h"

namespace game::test {
namespace {

TEST(SceneFlow, BootLoadsLoadingWhichLoadsGameWhileTheMainControllerStays) {
  fc::MemoryStore store;
  ShellRun run(store);
  run.Data().UserData->SetWaitAcceptGDPR(false);
  int built = 0;
  GameSceneParts::Add([&](fc::Scene& scene) {
    ++built;
    EXPECT_EQ(scene.name(), "Game");
    fc::GameObject::Create("LevelFlowStandIn");
  });
  ASSERT_EQ(ShellStartScene(), "Boot");
  run.Load(ShellStartScene());
  EXPECT_TRUE(run.SceneLoaded("Boot"));
  run.Frames(1);
  EXPECT_FALSE(run.SceneLoaded("Loading"));  // the boot scene waits for its first frame
  run.Frames(1);
  EXPECT_TRUE(run.SceneLoaded("Loading"));  // and loads the small loading screen in one
  EXPECT_FALSE(run.SceneLoaded("Boot"));
  run.Frames(1);  // the main controller's Start keeps it for the run
  MainController* main = run.Main();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->gameObject()->scene(), &run.engine().scenes().persistentScene());

  run.Seconds(1);
  EXPECT_TRUE(run.SceneLoaded("Game"));
  EXPECT_FALSE(run.SceneLoaded("Loading"));
  EXPECT_EQ(built, 1);
  EXPECT_NE(fc::GameObject::Find("LevelFlowStandIn"), nullptr);
  EXPECT_EQ(run.Main(), main);
  ASSERT_TRUE(main->Popup);
  main->Popup->PopupAlert->Show("Still here");  // the popups came along
  EXPECT_TRUE(main->Popup->PopupAlert->IsShown());
}

TEST(SceneFlow, LoadSceneByNameAdditiveAndActive) {
  fc::MemoryStore store;
  ShellRun run(store);
  auto& scenes = run.engine().scenes();
  for (const char* name : {"A", "B"}) scenes.Register(name, [](fc::Scene&) {});
  run.Load("A");
  EXPECT_FALSE(SceneHelper::LoadScene("Nowhere"));

  ASSERT_TRUE(SceneHelper::LoadScene("B", true, true));
  EXPECT_FALSE(run.SceneLoaded("B"));  // the load happens at the end of the frame
  run.Frames(1);
  EXPECT_TRUE(run.SceneLoaded("A"));
  EXPECT_TRUE(run.SceneLoaded("B"));
  EXPECT_EQ(scenes.activeScene()->name(), "B");
  ASSERT_TRUE(SceneHelper::LoadScene("A", true, false));  // additive alone keeps the active one
  run.Frames(1);
  EXPECT_EQ(scenes.activeScene()->name(), "B");
  EXPECT_EQ(scenes.sceneCount(), 3u);

  ASSERT_TRUE(SceneHelper::LoadScene(""));  // the active scene again, alone
  run.Frames(1);
  EXPECT_FALSE(run.SceneLoaded("A"));
  EXPECT_TRUE(run.SceneLoaded("B"));
}

TEST(SceneFlow, SceneLoaderAddsItsScenesInOrder) {
  fc::MemoryStore store;
  ShellRun run(store);
  std::vector<std::string> order;
  for (const char* name : {"Extra1", "Extra2"})
    run.engine().scenes().Register(name, [&order, name](fc::Scene&) { order.push_back(name); });
  run.world().OpenScene("Host");
  auto* loader = fc::GameObject::Create("SceneLoader")->AddComponent<SceneLoader>();
  loader->additiveScenes = {"Extra1", "", "Extra2"};
  run.Frames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"Extra1", "Extra2"}));
  EXPECT_TRUE(run.SceneLoaded("Host"));
}

TEST(Automation, RecordsAreTheStoredTextsAndPopupsTheShownOnes) {
  fc::MemoryStore store;
  ShellRun run(store);
  run.Data().UserData->SetWaitAcceptGDPR(false);
  MainController& main = run.StartLoading();
  RegisterShellAutomation(run.Driver());
  main.AddGem(42);
  auto records = run.Driver().Handle({{"cmd", "records"}});
  EXPECT_EQ(records["ok"], true);
  for (const char* key : {"UserData", "SettingData", "SaveGameData"})
    EXPECT_EQ(records[key], store.GetString(key)) << key;
  EXPECT_NE(records["UserData"].get<std::string>().find("42"), std::string::npos);

  main.Popup->PopupAlert->Show(PopupAlert::kNoMoreSpace);
  auto popups = run.Driver().Handle({{"cmd", "popups"}});
  EXPECT_EQ(popups["popups"], fc::AutomationDriver::Json::array({"PopupAlert"}));
  EXPECT_EQ(ShownPopupNames(), std::vector<std::string>{"PopupAlert"});
}

}  // namespace
}  // namespace game::test
