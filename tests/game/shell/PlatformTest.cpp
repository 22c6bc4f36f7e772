// The outside-world pieces the shell stands on: address checks and the URL opener, the local
// app-services check and push messaging, and the settings readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "platform/os/AppIdentity.h"
#include "platform/os/UrlOpener.h"
#include "platform/services/AppServices.h"
#include "platform/services/PushMessaging.h"
#include "src/services/ISCONST.h"
#include "src/services/IntegrationSettings.h"
#include "src/shell/ShellSettings.h"
#include "tests/support/TestWorld.h"

namespace game::test {
namespace {

using fc::platform::CheckOpenableUrl;
using fc::platform::DependencyStatus;

// CheckOpenableUrl answers with an empty result for an address that may be opened and a non-empty
// one otherwise. The table fixes the rules: http or https in either letter case, a host after the
// slashes, no space or line break anywhere, and a bounded length. The last case is 20 + 2100 =
// 2120 characters and is refused for its length alone.
TEST(OpenableUrl, OnlyPlainWebAddressesPass) {
  struct Case {
    std::string url;
    bool ok;
  } cases[] = {
      {"https://example.com/privacy", true},
      {"http://store.example/details?id=com.fusecraft.game", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"--help", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--x", false},
      {"https://example.com/" + std::string(2100, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckOpenableUrl(c.url).empty(), c.ok) << c.url;
}

// Open reports whether a handler was started, so a command that does nothing but exit still counts
// as success, while a command that does not exist gives false.
TEST(UrlOpener, StartsTheHandlerWithoutAShellAndRefusesBadAddresses) {
  fc::test::TestWorld world;
  fc::platform::XdgUrlOpener opener("true");  // a handler that exits at once
  EXPECT_TRUE(opener.Open("https://example.com/"));
  EXPECT_FALSE(opener.Open("javascript:alert(1)"));
  fc::platform::XdgUrlOpener missing("fusecraft-no-such-handler");
  EXPECT_FALSE(missing.Open("https://example.com/"));

  // The recorder applies the address check too: the ftp address is refused and leaves no entry, so
  // tests that use it see the same refusals as with the real opener.
  fc::platform::RecordingUrlOpener recorder;
  EXPECT_TRUE(recorder.Open("https://example.com/a"));
  EXPECT_FALSE(recorder.Open("ftp://example.com/a"));
  EXPECT_EQ(recorder.opened(), std::vector<std::string>{"https://example.com/a"});
}

// The answer must arrive from Update, not from inside CheckAndFixDependencies, so a caller can
// finish its own setup before the callback runs.
TEST(LocalAppServices, AnswersOnALaterUpdateWithTheFolderCheck) {
  fc::test::TestWorld world;
  auto dir = std::filesystem::temp_directory_path() / "fusecraft-shell-services-test";
  // Clears what an interrupted earlier run may have left; removing a folder that isn't there is no
  // error.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // A regular file, so that a folder below it cannot be created. That gives the third case its
  // permission answer on any machine, without changing access rights.
  std::ofstream(dir / "file") << "x";
  struct Case {
    std::string folder;
    DependencyStatus expected;
  } cases[] = {{(dir / "data").string(), DependencyStatus::Available},
               {"", DependencyStatus::Available},
               {(dir / "file" / "data").string(), DependencyStatus::UnavailablePermission}};
  for (const auto& c : cases) {
    fc::platform::LocalAppServices services(c.folder);
    // Stays without a value until the callback runs, which tells "not answered yet" apart from
    // every real status.
    std::optional<DependencyStatus> got;
    services.CheckAndFixDependencies([&](DependencyStatus s) { got = s; });
    EXPECT_FALSE(got) << "answered inside the call";
    services.Update();
    // An optional without a value never equals a status, so this also fails when Update gives no
    // answer.
    EXPECT_EQ(got, c.expected) << c.folder;
  }
  std::filesystem::remove_all(dir);
}

// Posted messages wait in the messaging object until Update delivers them. The token is handed
// over once, however often Update runs.
TEST(LocalPushMessaging, OneTokenThenMessagesInOrder) {
  fc::platform::LocalPushMessaging messaging;
  std::vector<std::string> tokens, senders;
  auto onToken = [&](const std::string& t) { tokens.push_back(t); };
  auto onMessage = [&](const fc::platform::PushMessage& m) { senders.push_back(m.from); };
  messaging.Subscribe(onToken, onMessage);
  messaging.Post({"a", {}});
  messaging.Post({"b", {}});
  EXPECT_TRUE(tokens.empty());
  messaging.Update();
  // Must stop the test on failure, because the next line reads the first element.
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].size(), 32u);
  EXPECT_EQ(senders, (std::vector<std::string>{"a", "b"}));
  messaging.Update();
  EXPECT_EQ(tokens.size(), 1u);
}

// Both readers take text that may be damaged and put a default in place of what they can't use,
// rather than failing.
TEST(Settings, ApplicationIdentifierAndShellSettingsKeepSafeValuesOnBadInput) {
  fc::test::TestWorld world;
  using fc::platform::ApplicationIdentifierFrom;
  EXPECT_EQ(ApplicationIdentifierFrom(R"({"ApplicationId":"com.example.app"})"), "com.example.app");
  // In turn: no usable object, an object without the key, a number instead of text, characters
  // that don't belong in an identifier, and an identifier starting with a dot. Each gives the
  // default.
  for (const char* bad : {"", "[]", "{}", R"({"ApplicationId":5})",
                          R"({"ApplicationId":"com.x;rm -rf"})", R"({"ApplicationId":".com"})"})
    EXPECT_EQ(ApplicationIdentifierFrom(bad), fc::platform::kDefaultApplicationId) << bad;
  // Drops any identifier held from earlier, so the next call has to read the asset.
  fc::platform::ResetApplicationIdentifierForTests();
  EXPECT_EQ(fc::platform::ApplicationIdentifier(), "com.fusecraft.game");  // the shipped asset

  ShellSettings fallback;
  // Each field falls back by itself: the good address is kept, while the number given as marker
  // and the negative timeout leave their defaults in place.
  auto s = ShellSettings::FromJsonText(
      R"({"InternetProbeUrl":"https://probe.example/","InternetProbeMarker":7,)"
      R"("InternetProbeTimeoutSeconds":-1})");
  EXPECT_EQ(s.InternetProbeUrl, "https://probe.example/");
  EXPECT_EQ(s.InternetProbeMarker, fallback.InternetProbeMarker);
  EXPECT_EQ(s.InternetProbeTimeoutSeconds, fallback.InternetProbeTimeoutSeconds);
  EXPECT_TRUE(world.log().Contains("InternetProbeMarker is not a text"));
}

// The expected values are those of the shipped asset, so a change to the asset there needs the
// same change here.
TEST(IntegrationSettings, TheShippedAssetReachesTheHolders) {
  fc::test::TestWorld world;
  IntegrationSettingManager manager;
  manager.InitAdmobConfig();
  manager.InitRemoteConfig();
  const auto& is = ISCONST::Get();
  EXPECT_EQ(is.RemoteConfig.LevelStartForShowInterAd, 3);
  EXPECT_TRUE(is.RemoteConfig.EnableGDPR);
  EXPECT_FALSE(is.RemoteConfig.ShowInterWhenClickButton);
  // A release configuration: every debug switch off, so the HUD's DBG button stays hidden.
  for (bool on :
       {is.Debugging.EnableDebug, is.Debugging.EnableButtonDebug, is.Debugging.EnableDebugLog,
        is.Debugging.EnableFPS, is.Debugging.EnableSkipReward})
    EXPECT_FALSE(on);
  EXPECT_EQ(is.General.LinkPolicy, "https://example.com/fusecraft/privacy");
  EXPECT_EQ(PLUGIN_ID::Get().ADMOB_ANDROID_OPEN, "house-dev-open-1");

  // A wrong type costs only the field or section it is in: the text "5" is not converted to a
  // number, the rate stays 0, and a number in place of the Debugging section is tolerated.
  auto odd =
      ISSettings::FromJsonText(R"({"RemoteConfig":{"FirstLevelShowRate":"5"},"Debugging":7})");
  EXPECT_EQ(odd.RemoteConfig.FirstLevelShowRate, 0);
  EXPECT_TRUE(world.log().Contains("FirstLevelShowRate has the wrong type"));
  EXPECT_TRUE(ISSettings::StartupError().empty());
}

TEST(IntegrationSettings, AFaultyAssetNamesTheFieldItLacks) {
  fc::test::TestWorld world;
  // The result is used without a check, so this test needs the asset to be found.
  std::string shipped = fc::Resources::LoadText(ISSettings::kAssetPath)->text;
  nlohmann::json mistyped = nlohmann::json::parse(shipped);
  // Everything else stays as shipped, so this field is the only possible cause of the problem
  // reported.
  mistyped["RemoteConfig"]["LevelStartShowInter"] = "3";
  struct Case {
    std::string text;
    const char* first;
  } cases[] = {
      {"[1]", "the text is not a JSON object"},
      {"{}", "General.PackageNameIOS is missing"},
      {mistyped.dump(), "RemoteConfig.LevelStartShowInter has the wrong type: \"3\""},
  };
  // Only the first problem is compared, so the order in which fields are checked matters: for an
  // object with no fields, General.PackageNameIOS has to come first.
  for (const auto& c : cases) {
    auto s = ISSettings::FromJsonText(c.text);
    ASSERT_FALSE(s.problems.empty()) << c.text;
    EXPECT_EQ(s.problems.front(), c.first);
  }
  // The counterpart to the cases above: the untouched text gives no problems.
  EXPECT_TRUE(ISSettings::FromJsonText(shipped).problems.empty());
}

}  // namespace
}  // namespace game::test
