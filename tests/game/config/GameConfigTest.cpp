// The game configuration: code values, the shipped asset, remote defaults and remote updates;
// and the static holders beside it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/Resources.h"
#include "src/data/CONST.h"
#include "src/data/ConfigGame.h"
#include "src/data/DATA_RESOURCES.h"
#include "src/data/GameConfig.h"
#include "src/data/GameInfo.h"
#include "src/services/ISCONST.h"
#include "src/util/GameContext.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

// Checks how the game's settings are built up in layers and how per-run values are kept apart. A
// GameConfig starts from the values in code, takes over what the asset text may set, and is then
// updated from remote values read key by key in a fixed order, stopping at the first that fails.
// FakeRemote plays the remote side, seeded from the config's own defaults so that a key without an
// override brings back the current value. The fixture resets the single shared instance around
// each test. The last tests cover static holders whose values belong to the current run, and the
// field tables that tie remote keys to members.
class GameConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { GameConfig::ResetForTests(); }
  void TearDown() override {
    GameConfig::ResetForTests();
    // Some tests register their own text under kAssetPath; clearing the cache keeps it from the
    // next test's load.
    fc::Resources::ClearCache();
  }
  // Built before SetUp and destroyed after TearDown, so both resets run while the world exists.
  // Its log is where the tests look for refusals.
  fc::test::TestWorld world;
};

TEST_F(GameConfigTest, CodeValuesWithoutAnAsset) {
  // Built directly, without Instance(), so no asset is read. The tests below count on these
  // numbers as the ones that stay when a value is refused.
  const GameConfig c;
  EXPECT_EQ(c.gemGiftFirstOpen, 5);
  EXPECT_EQ(c.gemWinLevel, 25);
  EXPECT_EQ(c.gemOfflineMultiplyByWatchAd, 2);
  EXPECT_EQ(c.minOfflineTime, 30);
  EXPECT_EQ(c.levelsPerSection, 10);
  EXPECT_TRUE(c.enableOffer);
  EXPECT_TRUE(c.enableOfferByAds);
  EXPECT_EQ(c.levelsForShowOffer, 10);
  EXPECT_EQ(c.minOfferUnitLevel, 4);
  EXPECT_EQ(c.defeatedTimesForShowOffer, 3);
  EXPECT_TRUE(c.offerAdConfig.empty());
  EXPECT_EQ(c.delayBetweenRewardWave, 1);
  EXPECT_EQ(c.levelPassedForFreeUnit, 5);
  EXPECT_EQ(c.defeatedTimesForFreeUnit, 5);
  EXPECT_EQ(c.levelStartShowGacha, 5);
  // Empty in code only: the loaded instance has a full list, checked further down.
  EXPECT_TRUE(c.gachaRewards.empty());
  EXPECT_FALSE(c.enableBoss);
  EXPECT_EQ(c.customGemConfig, "");
  EXPECT_EQ(c.customLevelConfig, "");
  EXPECT_EQ(c.customBossConfig, "");
}

TEST_F(GameConfigTest, AssetOverridesVisibleFieldsOnly) {
  const GameConfig c = GameConfig::FromAssetText(R"({
    "gemGiftFirstOpen": 9, "enableBoss": true, "offerAdConfig": [2, 3, 5],
    "levelsPerSection": 4, "customLevelConfig": "{\"Level\":[]}",
    "gachaRewards": [{"reward": "CoinX3", "weight": 7}, {"reward": 4, "weight": 1}]
  })");
  EXPECT_EQ(c.gemGiftFirstOpen, 9);
  EXPECT_TRUE(c.enableBoss);
  EXPECT_EQ(c.offerAdConfig, (std::vector<int32_t>{2, 3, 5}));
  // A reward may be given by name or by number; 4 becomes MeleeMax. The order of the asset is
  // kept.
  EXPECT_EQ(c.gachaRewards,
            (std::vector<GachaRewardWeight>{{GachaReward::CoinX3, 7}, {GachaReward::MeleeMax, 1}}));
  EXPECT_EQ(c.levelsPerSection, 10) << "hidden: keeps the code value";
  EXPECT_EQ(c.customLevelConfig, "") << "hidden: keeps the code value";
  EXPECT_EQ(c.gemWinLevel, 25) << "absent: keeps the code value";
  // A hidden field in the asset is reported, not dropped in silence.
  EXPECT_TRUE(world.log().Contains("levelsPerSection is not set by the asset"));
}

TEST_F(GameConfigTest, BadAssetValuesAreLoggedAndKeepTheirValues) {
  const GameConfig c = GameConfig::FromAssetText(R"({
    "gemGiftFirstOpen": "many", "minOfflineTime": 4294967296, "enableOffer": 0,
    "offerAdConfig": [1, "two"], "unknownField": 1, "levelStartShowGacha": 7,
    "gachaRewards": [{"reward": 0, "weight": 5}, {"reward": "Jackpot", "weight": 5},
                     {"reward": 7, "weight": 5}, {"weight": 5}, {"reward": "Coin"},
                     {"reward": "RangerMin", "weight": -2}, 3]
  })");
  EXPECT_EQ(c.gemGiftFirstOpen, 5);
  // 4294967296 is 2^32, one past what 32 bits hold. The asset's value is refused, whereas a remote
  // one would be cut to its low bits, here 0.
  EXPECT_EQ(c.minOfflineTime, 30);
  // The number 0 is not taken for false.
  EXPECT_TRUE(c.enableOffer);
  // One bad item refuses this whole list, so the valid 1 is not kept either. The prize list below
  // is filtered entry by entry instead.
  EXPECT_TRUE(c.offerAdConfig.empty());
  EXPECT_EQ(c.levelStartShowGacha, 7) << "good members beside bad ones are taken";
  // Prize kinds without a name would make a cell without a prize; the weight's range is the
  // weighted list's business.
  EXPECT_EQ(c.gachaRewards, (std::vector<GachaRewardWeight>{{GachaReward::RangerMin, -2}}));
  EXPECT_TRUE(world.log().Contains("gemGiftFirstOpen is not a 32-bit integer"));
  EXPECT_TRUE(world.log().Contains("unknownField is not a configuration field"));
  // Of the seven entries only the RangerMin one is complete. The others have a reward without a
  // name (0, 7, "Jackpot"), lack a reward or a weight, or are no object (3). The index in the
  // message is the place in the asset's list, not in the result.
  EXPECT_TRUE(world.log().Contains("gachaRewards[1] left out: unknown reward \"Jackpot\""));

  // A level outside the unit levels would make the offers' arithmetic overflow.
  for (const char* text : {R"({"minOfferUnitLevel": -2147483648})", R"({"minOfferUnitLevel": 0})",
                           R"({"minOfferUnitLevel": 12})"}) {
    // Cleared on each pass, or the message of an earlier text would satisfy the check.
    world.log().Clear();
    EXPECT_EQ(GameConfig::FromAssetText(text).minOfferUnitLevel, 4) << text;
    EXPECT_TRUE(world.log().Contains("minOfferUnitLevel is out of range (1 to 11); kept 4"))
        << text;
  }
  // The upper bound is included: 11 is taken where 12 was refused. It equals
  // CONST::MAX_UNIT_LEVEL, checked near the end.
  EXPECT_EQ(GameConfig::FromAssetText(R"({"minOfferUnitLevel": 11})").minOfferUnitLevel, 11);

  // The brackets balance, so only the depth of 50000 is wrong. A parser that recursed without a
  // limit could exhaust the stack here. The text is refused as a whole: the 9 at its front is not
  // taken.
  const std::string deep = R"({"gemGiftFirstOpen": 9, "gachaRewards": [{"reward": )" +
                           std::string(50000, '[') + std::string(50000, ']') + "}]}";
  // "null" and "[1,2]" are valid JSON but no objects, and are refused just like broken or empty
  // text.
  for (const std::string& text :
       {std::string("not json"), std::string("null"), std::string("[1,2]"), std::string(), deep}) {
    world.log().Clear();
    const GameConfig bad = GameConfig::FromAssetText(text);
    EXPECT_EQ(bad.gemGiftFirstOpen, 5) << text.substr(0, 40);
    EXPECT_TRUE(world.log().Contains("the asset is not a JSON object")) << text.substr(0, 40);
  }
}

TEST_F(GameConfigTest, InstanceLoadsTheShippedAssetOnce) {
  GameConfig& c = GameConfig::Instance();
  // Comparing addresses shows that both calls return the same object, not equal copies.
  EXPECT_EQ(&GameConfig::Instance(), &c);
  EXPECT_EQ(c.gemGiftFirstOpen, 5);
  // Holds the asset and the list in code together: a change to one needs the same change to the
  // other. The list in code is also the fallback when the asset's list is too short.
  EXPECT_EQ(c.gachaRewards, GameConfig::ShippedGachaRewards()) << "the asset ships the code's list";
  EXPECT_EQ(c.gachaRewards.size(), static_cast<size_t>(GameConfig::kGachaTrackCells));
  // GachaRewardName gives null for a kind without a name, and such a prize must not ship.
  for (const auto& r : c.gachaRewards) EXPECT_NE(GachaRewardName(r.reward), nullptr);
  EXPECT_FALSE(world.log().Contains("GameConfig: ")) << "the shipped asset is clean";

  c.gemWinLevel = 99;  // changes live for the run...
  EXPECT_EQ(GameConfig::Instance().gemWinLevel, 99);
  // The 99 lived only in the instance and was not written back, so the next load gives 25 again.
  GameConfig::ResetForTests();  // ...and a new run starts from the asset
  EXPECT_EQ(GameConfig::Instance().gemWinLevel, 25);
}

TEST_F(GameConfigTest, InstanceReadsAnAssetRegisteredUnderItsPath) {
  auto asset = std::make_shared<fc::TextAsset>();
  asset->text = R"({"minOfflineTime": 12})";
  // Must come before the first Instance() call, since the asset is read only once, at that load.
  fc::Resources::Add<fc::TextAsset>(GameConfig::kAssetPath, asset);
  EXPECT_EQ(GameConfig::Instance().minOfflineTime, 12);
}

// The gacha track lays one prize a cell: a list shorter than the track is refused at load (the
// asset below has 2 prizes for 12 cells) and the shipped list takes its place.
TEST_F(GameConfigTest, InstanceRefusesFewerGachaPrizesThanTrackCells) {
  auto asset = std::make_shared<fc::TextAsset>();
  asset->text =
      R"({"gachaRewards": [{"reward": "Coin", "weight": 1}, {"reward": "CoinX3", "weight": 1}]})";
  fc::Resources::Add<fc::TextAsset>(GameConfig::kAssetPath, asset);
  // The two valid prizes are dropped, not topped up to 12. The length is checked by Instance();
  // FromAssetText returned a list of two as it was in an earlier test.
  EXPECT_EQ(GameConfig::Instance().gachaRewards, GameConfig::ShippedGachaRewards());
  EXPECT_TRUE(world.log().Contains(
      "GameConfig: gachaRewards has 2 prizes for the 12 cells of the gacha track; refused, the "
      "shipped list is used"));
}

TEST_F(GameConfigTest, DefaultConfigsHoldTheCurrentValuesAndEmptyTexts) {
  GameConfig c;
  c.gemGiftFirstOpen = 11;
  c.enableBoss = true;
  c.offerAdConfig = {4, 4};
  // Set so that the empty text expected below can't come from an empty field. The defaults leave
  // out this table and the {4, 4} list, so reading them back gives an empty text, which an update
  // takes as "keep what is there".
  c.customGemConfig = "{\"Cost\":[]}";
  const RemoteDefaults d = c.DefaultConfigs();
  // The values are variants, and two are equal only if they hold the same type. That is why each
  // number is written as int32_t and each text as std::string.
  const RemoteDefaults expected{
      {"gem_gift_first_open", int32_t{11}},
      {"gem_win_level", int32_t{25}},
      {"gem_offline_multiply_by_ads", int32_t{2}},
      {"min_offline_time", int32_t{30}},
      {"enable_offer", true},
      {"enable_offer_ad", true},
      {"level_for_show_offer", int32_t{10}},
      {"defeated_times_for_show_offer", int32_t{3}},
      {"offer_ad_config", std::string()},
      {"passed_level_for_free_unit", int32_t{5}},
      {"defeated_times_for_free_unit", int32_t{5}},
      {"enable_boss", true},
      {"custom_gem_config", std::string()},
      {"custom_level_config", std::string()},
      {"custom_boss_config", std::string()},
  };
  EXPECT_EQ(d, expected);
}

// The activated values of the service: the registered defaults, overridden by server values.
// Values are kept as the server sent them; reading converts the way the service does and
// refuses what does not convert.
class FakeRemote : public IRemoteConfigValues {
 public:
  // Fills in every registered key. The getters use at(), which throws for a key that is missing,
  // so an update that asks for an unregistered key fails the test.
  explicit FakeRemote(const RemoteDefaults& defaults) {
    for (const auto& [key, value] : defaults) values[key] = value;
  }
  // Tests write here to act as the server, after the defaults are in.
  std::map<std::string, RemoteValue> values;
  // Every key asked for, in order, including those whose value then fails to convert.
  std::vector<std::string> reads;

  // Only a real bool converts. A text such as "yes" gives nullopt, which makes the update stop.
  std::optional<bool> GetBool(const std::string& key) override {
    reads.push_back(key);
    const RemoteValue& v = values.at(key);
    if (auto* b = std::get_if<bool>(&v)) return *b;
    return std::nullopt;
  }
  // Defaults are stored as int32_t and the tests' server values as int64_t; both are returned as
  // 64 bits, and narrowing is left to the config.
  std::optional<int64_t> GetLong(const std::string& key) override {
    reads.push_back(key);
    const RemoteValue& v = values.at(key);
    if (auto* i = std::get_if<int32_t>(&v)) return *i;
    if (auto* l = std::get_if<int64_t>(&v)) return *l;
    return std::nullopt;
  }
  // Any stored kind has a text form, so this getter always has a value. The last line relies on
  // int64_t being the one kind left after the three checks.
  std::optional<std::string> GetString(const std::string& key) override {
    reads.push_back(key);
    const RemoteValue& v = values.at(key);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&v)) return std::string(*b ? "true" : "false");
    return std::to_string(std::get<int64_t>(v));
  }
};

TEST_F(GameConfigTest, RemoteUpdateReadsEveryKeyInOrderAndKeepsWhatIsNotOverridden) {
  GameConfig c;
  FakeRemote remote(c.DefaultConfigs());
  remote.values["passed_level_for_free_unit"] = int64_t{3};
  remote.values["enable_boss"] = true;
  ASSERT_TRUE(c.UpdateConfigsFromRemote(remote));
  EXPECT_EQ(c.levelPassedForFreeUnit, 3);
  EXPECT_TRUE(c.enableBoss);
  EXPECT_EQ(c.gemGiftFirstOpen, 5);
  EXPECT_EQ(c.defeatedTimesForFreeUnit, 5);
  EXPECT_TRUE(c.offerAdConfig.empty());
  // The order is part of the contract: an update stops at the first value that fails, so it
  // decides which settings are already applied by then. A new key needs its place here as well as
  // in the defaults above.
  EXPECT_EQ(remote.reads,
            (std::vector<std::string>{
                "gem_gift_first_open", "gem_win_level", "gem_offline_multiply_by_ads",
                "min_offline_time", "custom_gem_config", "custom_level_config",
                "custom_boss_config", "passed_level_for_free_unit", "defeated_times_for_free_unit",
                "enable_boss", "enable_offer", "enable_offer_ad", "level_for_show_offer",
                "defeated_times_for_show_offer", "offer_ad_config"}));
}

TEST_F(GameConfigTest, RemoteIntegersKeepTheirLowThirtyTwoBits) {
  struct Case {
    int64_t remote;
    int32_t stored;
  };
  // 4294967301 is 2^32 + 5 and leaves 5; 2147483648 is 2^31 and sets only the sign bit; 4294967295
  // has all 32 low bits set, which reads as -1; INT64_MIN has none of them set and gives 0.
  for (const Case& k : {Case{4294967301LL, 5}, Case{2147483648LL, INT32_MIN}, Case{-1, -1},
                        Case{4294967295LL, -1}, Case{INT64_MIN, 0}, Case{42, 42}}) {
    GameConfig c;
    FakeRemote remote(c.DefaultConfigs());
    // One key from the start of the order and one from near its end, so the same cut is checked at
    // both.
    remote.values["gem_gift_first_open"] = k.remote;
    remote.values["defeated_times_for_show_offer"] = k.remote;
    ASSERT_TRUE(c.UpdateConfigsFromRemote(remote));
    EXPECT_EQ(c.gemGiftFirstOpen, k.stored) << k.remote;
    EXPECT_EQ(c.defeatedTimesForShowOffer, k.stored) << k.remote;
  }
}

TEST_F(GameConfigTest, AnEmptyRemoteTextNeverClearsACustomTable) {
  GameConfig c;
  c.customGemConfig = "gem table";
  c.customBossConfig = "boss table";
  FakeRemote remote(c.DefaultConfigs());  // the text defaults are empty
  remote.values["custom_level_config"] = std::string("level table");
  ASSERT_TRUE(c.UpdateConfigsFromRemote(remote));
  EXPECT_EQ(c.customGemConfig, "gem table");
  EXPECT_EQ(c.customLevelConfig, "level table");
  EXPECT_EQ(c.customBossConfig, "boss table");

  // The server takes its text back, yet the table from the update before stays. An update can
  // replace a custom table but not remove it.
  remote.values["custom_level_config"] = std::string();
  ASSERT_TRUE(c.UpdateConfigsFromRemote(remote));
  EXPECT_EQ(c.customLevelConfig, "level table");
}

TEST_F(GameConfigTest, OfferAdConfigIsParsedOrStopsTheUpdateWithAnError) {
  struct Case {
    const char* text;
    bool ok;
    // What the config holds after the update, having started from {9}.
    std::vector<int32_t> list;
  };
  // "[]" is a list and replaces the old one with nothing, while an empty text leaves it alone. A
  // refused list changes nothing, even if some items are good. 4294967296 is refused here, not cut
  // to 32 bits as the plain integer keys are.
  const Case cases[] = {
      {"[2,3,5]", true, {2, 3, 5}},
      {" [ 1 ] ", true, {1}},
      {"[]", true, {}},
      {"", true, {9}},  // empty: keeps the earlier list
      {"[2,\"3\"]", false, {9}},
      {"[1.5]", false, {9}},
      {"[4294967296]", false, {9}},
      {"{\"a\":1}", false, {9}},
      {"[1,2", false, {9}},
      {"null", false, {9}},
  };
  for (const Case& k : cases) {
    world.log().Clear();
    GameConfig c;
    // A value that no case sends, so a kept list can be told from a replaced one.
    c.offerAdConfig = {9};
    FakeRemote remote(c.DefaultConfigs());
    remote.values["offer_ad_config"] = std::string(k.text);
    // Read just before offer_ad_config, which comes last, so it is applied even when the list is
    // refused.
    remote.values["defeated_times_for_show_offer"] = int64_t{8};
    std::string error;
    EXPECT_EQ(c.UpdateConfigsFromRemote(remote, &error), k.ok) << k.text;
    EXPECT_EQ(c.offerAdConfig, k.list) << k.text;
    EXPECT_EQ(c.defeatedTimesForShowOffer, 8) << "earlier keys are applied: " << k.text;
    if (!k.ok) {
      // A failure is reported twice, in the caller's string and in the log. The string is
      // optional; other tests call without it.
      EXPECT_NE(error.find("offer_ad_config"), std::string::npos) << k.text;
      EXPECT_TRUE(world.log().Contains("offer_ad_config")) << k.text;
    }
  }
}

TEST_F(GameConfigTest, AValueThatDoesNotConvertStopsAtItsKey) {
  GameConfig c;
  FakeRemote remote(c.DefaultConfigs());
  remote.values["gem_win_level"] = int64_t{40};
  remote.values["enable_offer"] = std::string("yes");  // not a boolean
  remote.values["enable_boss"] = true;                 // before it: applied
  remote.values["level_for_show_offer"] = int64_t{2};  // after it: not applied
  std::string error;
  EXPECT_FALSE(c.UpdateConfigsFromRemote(remote, &error));
  // Nothing is rolled back: after a failed update the config holds new values for the keys before
  // the bad one and old values from there on.
  EXPECT_EQ(c.gemWinLevel, 40);
  EXPECT_TRUE(c.enableBoss);
  EXPECT_EQ(c.levelsForShowOffer, 10);
  EXPECT_NE(error.find("enable_offer"), std::string::npos);
}

TEST(StaticHoldersTest, RunValuesStartAfreshInEveryRun) {
  // The holders below answer for the world made last, so a world has to exist before they are
  // used.
  fc::test::TestWorld firstRun;
  EXPECT_EQ(CONST::CANVAS_WIDTH, 1080);
  EXPECT_EQ(CONST::CANVAS_HEIGHT, 1920);
  EXPECT_FLOAT_EQ(CONST::CANVAS_SCALE, 0.01f);
  EXPECT_STREQ(CONST::PLAYER_PREF_USER_DATA, "UserData");
  EXPECT_STREQ(CONST::PLAYER_PREF_SETTING_DATA, "SettingData");
  EXPECT_STREQ(CONST::PLAYER_PREF_SAVE_GAME_DATA, "SaveGameData");
  EXPECT_STREQ(CONST::VERSION_NAME, "0.0");
  EXPECT_EQ(CONST::VERSION_CODE, 1);
  EXPECT_EQ(CONST::MAX_UNIT_LEVEL, 11);
  EXPECT_STREQ(DATA_RESOURCES::GEM_RSD_ASSET, "FusecraftRSD");
  EXPECT_STREQ(DATA_RESOURCES::LEVEL_RSD_ASSET, "LevelRSD");
  EXPECT_STREQ(DATA_RESOURCES::BOSS_RSD_ASSET, "BossRSD");

  // Each value written from here on differs from its starting value, so one that leaked into the
  // second run would show below.
  CONST::Screen().SCREEN_WIDTH = 1080;
  CONST::Screen().SCREEN_HEIGHT = 2400;
  ConfigGame::Get().LastestVersionCode = 0;
  ConfigGame::Get().EnableCrossPromo = true;
  ConfigGame::Get().EnableFCM = false;
  GameInfo::Get().speed = 4;
  GameInfo::Get().IsPauseByShowOtherAds = true;
  GameInfo::Get().TimeLoadingStart = fc::DateTime::FromParts(2024, 3, 5);

  // A second run in the same process: its own context, none of the first run's values.
  fc::test::TestWorld secondRun;
  // The first world is still alive at this point; the holders have switched to the second one's
  // context.
  EXPECT_EQ(CONST::Screen().SCREEN_WIDTH, 0);
  EXPECT_EQ(CONST::Screen().SCREEN_HEIGHT, 0);
  EXPECT_TRUE(ConfigGame::Get().EnableAnalytics);
  EXPECT_TRUE(ConfigGame::Get().EnableAds);
  EXPECT_TRUE(ConfigGame::Get().EnableRemoteConfig);
  EXPECT_TRUE(ConfigGame::Get().EnableFCM);
  EXPECT_EQ(ConfigGame::Get().LastestVersionCode, 1);
  EXPECT_EQ(ConfigGame::Get().LevelStartCheckInternet, 5);
  EXPECT_TRUE(ConfigGame::Get().CheckOnlyInternetReachAbility);
  EXPECT_FALSE(ConfigGame::Get().EnableCrossPromo);
  EXPECT_EQ(ConfigGame::Get().LevelForStartShowCrossPromo, 2);
  EXPECT_EQ(GameInfo::Get().speed, 1);
  EXPECT_EQ(GameInfo::Get().TimeLoadingStart, fc::DateTime::MinValue());
  EXPECT_FALSE(GameInfo::Get().IsCampainDayChange);
  EXPECT_FALSE(GameInfo::Get().IsLastestCheckNetworkFail);
  EXPECT_FALSE(GameInfo::Get().IsLastestCheckInternetFail);
  EXPECT_FALSE(GameInfo::Get().IsPopupNoInternetShow);
  EXPECT_FALSE(GameInfo::Get().IsPauseByShowOtherAds);
  // Reaches the first run's context through its own engine, not the current one. The 0 written
  // there is intact, so the second run got separate storage and did not reset the first.
  EXPECT_EQ(GameContext::Of(firstRun.engine()).Part<ConfigGame>().LastestVersionCode, 0);
}

// The remote keys come from the fields' declarations, each written to its own field.
TEST(StaticHoldersTest, EachRemoteKeyWritesTheFieldDeclaredWithIt) {
  fc::test::TestWorld world;
  struct Case {
    const char* key;
    const char* field;
  };
  // The lists are compared item by item, so the rows must follow the order in which the fields are
  // declared.
  const std::vector<Case> configGame = {
      {"latest_version_code", "LastestVersionCode"},
      {"level_start_check_internet", "LevelStartCheckInternet"},
      {"check_only_internet_reach_ability", "CheckOnlyInternetReachAbility"},
      {"enable_cross_promo", "EnableCrossPromo"},
      {"level_show_cross_promo", "LevelForStartShowCrossPromo"}};
  const std::vector<Case> remoteConfig = {
      {"first_time_show_inter", "LevelStartForShowInterAd"},
      {"inter_frequency", "WaitTimeBetweenShowInterAd"},
      {"inter_video_frequency", "WaitTimeAfterShowVideoAd"},
      {"open_ads_frequency", "WaitTimeBetweenShowOpenAd"},
      {"rate_show_inter_reward", "RateShowRewardInter"},
      {"first_level_show_rate", "FirstLevelShowRate"},
      {"frequency_level_show_rate", "NumberLevelBetweenShowRate"},
      {"enable_gdpr", "EnableGDPR"},
      {"show_inter_when_click_button", "ShowInterWhenClickButton"}};
  // Generic, because the two holders have different field types. Fields without a remote key are
  // left out, so a key added to one of them later makes the comparison fail until it is listed
  // above.
  auto keyed = [](const auto& fields) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& f : fields)
      if (f.hasRemoteKey()) out.emplace_back(f.remoteKey, f.name);
    return out;
  };
  auto expected = [](const std::vector<Case>& cases) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Case& c : cases) out.emplace_back(c.key, c.field);
    return out;
  };
  EXPECT_EQ(keyed(ConfigGame::Fields()), expected(configGame));
  EXPECT_EQ(keyed(ISCONST::RemoteConfigValues::Fields()), expected(remoteConfig));

  // Writing through a field's member reaches the holder the game reads.
  for (const auto& f : ConfigGame::Fields())
    if (auto* member = std::get_if<int32_t ConfigGame::*>(&f.member))
      ConfigGame::Get().*(*member) = 42;
  // The loop picks members by type and writes every int32_t one, with or without a remote key. A
  // bool such as EnableAds is passed over and stays true.
  EXPECT_EQ(ConfigGame::Get().LastestVersionCode, 42);
  EXPECT_EQ(ConfigGame::Get().LevelForStartShowCrossPromo, 42);
  EXPECT_TRUE(ConfigGame::Get().EnableAds);
}

}  // namespace
}  // namespace game
