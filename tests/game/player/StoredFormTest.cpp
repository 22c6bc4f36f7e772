// The stored texts of the three records, byte for byte, and reading them back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "src/player/SaveGameData.h"
#include "src/player/SettingData.h"
#include "src/player/UserData.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

// Takes the path of a stored record without the data manager: parse, read the members, collect the
// names of those that did not fit. A text that is no JSON makes parse throw, so the tests below
// pass valid JSON only.
template <class R>
R Read(const std::string& text, std::vector<std::string>* misfits = nullptr) {
  const auto doc = nlohmann::json::parse(text);
  RecordReader reader(doc);
  R r = R::FromJson(reader);
  // Replaces the caller's list instead of adding to it. Without `misfits`, the values that did not
  // fit go unnoticed by the test.
  if (misfits) *misfits = reader.misfits();
  return r;
}

constexpr const char* kFreshUser =
    R"({"CurrentLevel":0,"Gem":0,"Key":0,"IsFirstOpen":true,"ReceiveFirstOpenGem":false,)"
    R"("IsFirstTimePlaying":true,"IsShowIntro":false,"IsAcceptGDPR":false,"WaitAcceptGDPR":true,)"
    R"("IsReceiveFreeSkin":false})";
constexpr const char* kFreshSetting =
    R"({"HasRate":false,"Sound":true,"Music":true,"Notification":true,"Vibration":false})";
// The dates have no suffix because the smallest date has no kind. Both unlocked lists start with
// entry 0, and Units is written even when it is empty.
constexpr const char* kFreshSave =
    R"({"NumLevelCompleted":0,"NumVideoAdView":0,"NumInterAdView":0,"UserActiveSession":0,)"
    R"("UserActiveDay":0,"LastActiveDateTime":"0001-01-01T00:00:00",)"
    R"("LastOfflineDateTime":"0001-01-01T00:00:00","tutorialComplete":[],"justDefeated":false,)"
    R"("humanOwned":0,"beastOwned":1,"lastFreeUnitLevel":0,"defeatTimes":0,)"
    R"("receiveFreeSpin":false,"receiveFreeGacha":false,"humanUnlocked":[0],"beastUnlocked":[0],)"
    R"("bossPopupClosed":[],"Units":{}})";

class StoredFormTest : public ::testing::Test {
 protected:
  // The suffixes expected below depend on this offset, not on the time zone of the machine that
  // runs the tests.
  fc::test::TestWorld world;  // local time is +07:00
};

TEST_F(StoredFormTest, FreshRecords) {
  EXPECT_EQ(UserData().ToJson(), kFreshUser);
  EXPECT_EQ(SettingData().ToJson(), kFreshSetting);
  EXPECT_EQ(SaveGameData().ToJson(), kFreshSave);
}

TEST_F(StoredFormTest, EveryUserAndSettingMemberIsWrittenUnderItsName) {
  // Each switch gets the opposite of its fresh value. A member that is not written, or is written
  // under another's name, then shows up as a difference in the text.
  UserData u;
  u.SetCurrentLevel(12);
  // Negative and beyond 32 bits, so the text proves the full range and the sign.
  u.SetGem(-9000000000);
  u.SetKey(3);
  u.SetIsFirstOpen(false);
  u.SetReceiveFirstOpenGem(true);
  u.SetIsFirstTimePlaying(false);
  u.SetIsShowIntro(true);
  u.SetIsAcceptGDPR(true);
  u.SetWaitAcceptGDPR(false);
  u.SetIsReceiveFreeSkin(true);
  const std::string text =
      R"({"CurrentLevel":12,"Gem":-9000000000,"Key":3,"IsFirstOpen":false,)"
      R"("ReceiveFirstOpenGem":true,"IsFirstTimePlaying":false,"IsShowIntro":true,)"
      R"("IsAcceptGDPR":true,"WaitAcceptGDPR":false,"IsReceiveFreeSkin":true})";
  EXPECT_EQ(u.ToJson(), text);
  // Reading and writing again must give the same text. This catches a member that is read under a
  // different name than it is written.
  EXPECT_EQ(Read<UserData>(text).ToJson(), text);

  SettingData s;
  s.SetHasRate(true);
  s.SetSound(false);
  s.SetMusic(false);
  s.SetNotification(false);
  s.SetVibration(true);
  const std::string settings =
      R"({"HasRate":true,"Sound":false,"Music":false,"Notification":false,"Vibration":true})";
  EXPECT_EQ(s.ToJson(), settings);
  EXPECT_EQ(Read<SettingData>(settings).ToJson(), settings);
}

TEST_F(StoredFormTest, ProgressWithUnitsListsAndDates) {
  SaveGameData d;
  d.NumLevelCompleted = 4;
  // Midnight with no fraction: the time is still written in full, but without a decimal point.
  d.LastActiveDateTime = fc::DateTime::FromParts(2024, 3, 5, 0, 0, 0, 0, fc::DateTimeKind::Local);
  d.LastOfflineDateTime =
      fc::DateTime::FromParts(2024, 3, 5, 9, 30, 15, 1234500, fc::DateTimeKind::Local);
  d.tutorialComplete = {1, 2};
  d.humanUnlocked = {0, 3};
  d.bossPopupClosed = {10};
  // Placed in reverse order: the text lists cells ascending.
  d.Units.insert_or_assign(4, UnitEntity(0, Race::Ranger));
  // In the text, race 1 stands for Melee and 0 for Ranger. These numbers are in players' saves, so
  // renumbering the enum would change the units they own.
  d.Units.insert_or_assign(2, UnitEntity(0, Race::Melee));
  const std::string text = d.ToJson();
  EXPECT_NE(text.find(R"("LastActiveDateTime":"2024-03-05T00:00:00+07:00")"), std::string::npos);
  // The fraction counts ticks of 100 nanoseconds: 1234500 of them are 0.1234500 seconds, and the
  // zeros at the end are dropped, which leaves .12345.
  EXPECT_NE(text.find(R"("LastOfflineDateTime":"2024-03-05T09:30:15.12345+07:00")"),
            std::string::npos);
  EXPECT_NE(text.find(R"("tutorialComplete":[1,2])"), std::string::npos);
  EXPECT_NE(text.find(R"("humanUnlocked":[0,3],"beastUnlocked":[0],"bossPopupClosed":[10])"),
            std::string::npos);
  // JSON keys are text, so the cell numbers stand in quotes here and have to be turned back into
  // numbers when read.
  EXPECT_NE(text.find(R"("Units":{"2":{"level":0,"race":1},"4":{"level":0,"race":0}}})"),
            std::string::npos);

  const SaveGameData back = Read<SaveGameData>(text);
  EXPECT_EQ(back.ToJson(), text);
  EXPECT_EQ(back.Units, d.Units);
  EXPECT_EQ(back.humanUnlocked, (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(back.LastOfflineDateTime, d.LastOfflineDateTime);
  EXPECT_EQ(back.LastOfflineDateTime.Kind(), fc::DateTimeKind::Local);
}

TEST_F(StoredFormTest, DateKindsAreWrittenWithTheirSuffix) {
  // `readBack` is the kind after reading, which differs from the written one for UTC: 02:00:00Z
  // comes back as 09:00 local time.
  struct Case {
    fc::DateTime value;
    const char* text;
    fc::DateTimeKind readBack;
  };
  const Case cases[] = {
      {fc::DateTime::MinValue(), "0001-01-01T00:00:00", fc::DateTimeKind::Unspecified},
      {fc::DateTime::FromParts(2024, 3, 5, 2, 0, 0, 0, fc::DateTimeKind::Utc),
       "2024-03-05T02:00:00Z", fc::DateTimeKind::Local},
      {fc::DateTime::FromParts(2024, 3, 5, 9, 0, 0, 5000000, fc::DateTimeKind::Local),
       "2024-03-05T09:00:00.5+07:00", fc::DateTimeKind::Local},
  };
  for (const Case& c : cases) {
    SaveGameData d;
    d.LastActiveDateTime = c.value;
    const std::string text = d.ToJson();
    // The closing quote is part of the search, so the text must end right there. A suffix on the
    // date without a kind would not pass.
    EXPECT_NE(text.find(std::string(R"("LastActiveDateTime":")") + c.text + "\""),
              std::string::npos)
        << text;
    const SaveGameData back = Read<SaveGameData>(text);
    EXPECT_EQ(back.LastActiveDateTime.Kind(), c.readBack) << c.text;
    // A UTC stamp reads back as the same instant in local time.
    EXPECT_EQ(back.LastActiveDateTime.ToUniversalTime().Ticks(),
              c.value.Kind() == fc::DateTimeKind::Unspecified ? c.value.Ticks()
                                                              : c.value.ToUniversalTime().Ticks())
        << c.text;
  }
}

TEST_F(StoredFormTest, ReadingTakesWhatIsPresentAndKeepsFreshValuesForTheRest) {
  std::vector<std::string> misfits;
  // The unknown member holds an object, so skipping has to cover a nested value and not just a
  // plain one.
  const UserData u = Read<UserData>(R"({"CurrentLevel":3,"Gem":120,"Future":{"x":1}})", &misfits);
  EXPECT_EQ(u.CurrentLevel(), 3);
  EXPECT_EQ(u.Gem(), 120);
  EXPECT_TRUE(u.WaitAcceptGDPR()) << "absent member keeps its fresh value";
  EXPECT_TRUE(u.IsFirstOpen());
  EXPECT_TRUE(misfits.empty()) << "unknown members are not misfits";
  EXPECT_EQ(u.ToJson().find("Future"), std::string::npos) << "dropped at the next write";

  // Both values are chosen against the fresh ones: appending to the fresh {0} would give {0, 0},
  // and treating a stored 0 as absent would leave beastOwned at 1.
  const SaveGameData d = Read<SaveGameData>(R"({"humanUnlocked":[0],"beastOwned":0})");
  EXPECT_EQ(d.humanUnlocked, (std::vector<int32_t>{0})) << "replaced, not appended";
  EXPECT_EQ(d.beastOwned, 0);
  EXPECT_EQ(d.beastUnlocked, (std::vector<int32_t>{0}));
  // An empty list that is present differs from an absent one. It replaces the fresh {0} and leaves
  // nothing unlocked.
  const SaveGameData empty = Read<SaveGameData>(R"({"humanUnlocked":[]})");
  EXPECT_TRUE(empty.humanUnlocked.empty());
}

TEST_F(StoredFormTest, ValuesThatDoNotFitKeepFreshValuesAndAreNoted) {
  struct Case {
    const char* text;
    std::vector<std::string> misfits;
  };
  // 9223372036854775808 is one more than int64_t holds, and 2147483648 one more than int32_t. Such
  // values are refused, not wrapped or cut. A null is noted as well, unlike an absent member, and
  // 1 is not accepted for true.
  const Case userCases[] = {
      {R"({"Gem":"lots"})", {"Gem"}},
      {R"({"Gem":1.5})", {"Gem"}},
      {R"({"Gem":9223372036854775808})", {"Gem"}},
      {R"({"CurrentLevel":2147483648})", {"CurrentLevel"}},
      {R"({"CurrentLevel":null,"IsFirstOpen":1})", {"CurrentLevel", "IsFirstOpen"}},
  };
  for (const Case& c : userCases) {
    std::vector<std::string> misfits;
    const UserData u = Read<UserData>(c.text, &misfits);
    // The whole record is compared, so a value that did not fit must not disturb any other member
    // either.
    EXPECT_EQ(u.ToJson(), kFreshUser) << c.text;
    EXPECT_EQ(misfits, c.misfits) << c.text;
  }
  std::vector<std::string> misfits;
  // The smallest int64_t still fits its type, and so does a level of -5. Moving a level into the
  // range of the table is left to the data manager at its start.
  const UserData edge =
      Read<UserData>(R"({"Gem":-9223372036854775808,"CurrentLevel":-5})", &misfits);
  EXPECT_EQ(edge.Gem(), INT64_MIN) << "ranges are not checked, only types";
  EXPECT_EQ(edge.CurrentLevel(), -5);
  EXPECT_TRUE(misfits.empty());
}

TEST_F(StoredFormTest, ProgressMembersThatDoNotFit) {
  std::vector<std::string> misfits;
  const SaveGameData d = Read<SaveGameData>(
      R"({"LastActiveDateTime":"yesterday","LastOfflineDateTime":5,"humanUnlocked":[0,"2",4],)"
      R"("beastUnlocked":"all","Units":{"2":{"level":3,"race":1},"x":{"level":0,"race":0},)"
      R"("5":{"level":1},"6":[1,0],"7":{"level":10,"race":9},"8":{"level":0.5,"race":0}}})",
      &misfits);
  EXPECT_EQ(d.LastActiveDateTime, fc::DateTime::MinValue());
  EXPECT_EQ(d.LastOfflineDateTime, fc::DateTime::MinValue());
  // The text "2" is not taken as the number 2. It is dropped, and the 4 after it moves up. The
  // list is still noted once, by its name alone.
  EXPECT_EQ(d.humanUnlocked, (std::vector<int32_t>{0, 4})) << "entries that fit stay";
  EXPECT_EQ(d.beastUnlocked, (std::vector<int32_t>{0})) << "not a list: fresh";
  // Cells 2 and 7 stay. Cell 5 has no race, 6 is a list instead of an object, 8 has a fractional
  // level, and "x" is no cell number.
  ASSERT_EQ(d.Units.size(), 2u);
  EXPECT_EQ(d.Units.at(2), UnitEntity(3, Race::Melee));
  EXPECT_EQ(static_cast<int>(d.Units.at(7).race), 9) << "a race out of range is taken as stored";
  // The members come in the order of the record, the units in ascending order of their keys: "x"
  // stands second in the text but is noted last.
  EXPECT_EQ(misfits, (std::vector<std::string>{"LastActiveDateTime", "LastOfflineDateTime",
                                               "humanUnlocked", "beastUnlocked", "Units.5",
                                               "Units.6", "Units.8", "Units.x"}));
  misfits.clear();
  // A list where an object is expected is noted once under the member's own name, with no cell
  // behind it.
  Read<SaveGameData>(R"({"Units":[]})", &misfits);
  EXPECT_EQ(misfits, (std::vector<std::string>{"Units"}));
}

}  // namespace
}  // namespace game
