// Trees from XML: the format, fields set from attributes and bound to variables, the asset
// folder and its cache, and every kind of bad file refused with its file and line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/bt/TaskRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "tests/engine/bt/BtTestSupport.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

// Adds `step` to the shared total each tick and succeeds.
class AddStep : public Action {
 public:
  // Plain fields take a literal from the file and keep this value when the attribute is absent.
  int step = 1;
  std::string note;
  // Shared fields take either a literal or a variable name in braces. With total="{Total}", reads
  // and writes go to the variable of the Behavior that runs the task, so a test can see the sum
  // from outside.
  SharedVariable<int> total{this};
  SharedVariable<float> speed{this, 1.f};
  // An object reference has no text form, so this field has to be bound in braces; the case
  // ObjectWrittenAsText checks that a plain literal is refused.
  SharedVariable<Ref<GameObject>> target{this};

  // The strings here are the attribute names a tree file may use. An attribute that a task does
  // not list makes the whole file fail to load, as the case UnknownField shows with "cuont", so a
  // field added to the class is out of reach of XML until it is listed here too.
  static void Describe(TaskFields<AddStep>& f) {
    f.Field("step", &AddStep::step)
        .Field("note", &AddStep::note)
        .Field("total", &AddStep::total)
        .Field("speed", &AddStep::speed)
        .Field("target", &AddStep::target);
  }

 protected:
  TaskStatus OnUpdate() override {
    // Get reads the current value and the assignment writes back through the binding, so the sum
    // outlives a single tick: with step 2 and Total starting at 5 it goes 7, 9, 11.
    total = total.Get() + step;
    return TaskStatus::Success;
  }
};

// Every test gets a fresh world and with it an empty log, so log searches cannot match messages
// from another test.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry belongs to the engine, which is new for each test, so the type has to be
    // registered again every time and before the first Parse that mentions it.
    TaskRegistry::Register<AddStep>("AddStep");
    world.OpenScene();
  }
  test::TestWorld world;
};

// Also written to disk by AssetFolder, so a change to its values affects the expected totals there
// as well. Target has no value because object variables cannot be given one in a file.
constexpr const char* kCounting = R"(<?xml version="1.0"?>
<BehaviorTree name="Counting">
  <Variables>
    <Variable name="Total" type="int" value="5"/>
    <Variable name="Speed" type="float" value="2.5"/>
    <Variable name="Home" type="Vec3" value="1, 0, 2"/>
    <Variable name="Target" type="GameObject"/>
  </Variables>
  <Root>
    <!-- three steps of two, one a tick -->
    <Repeater count="3">
      <Sequence>
        <Task type="AddStep" step="2" total="{Total}" speed="{Speed}" target="{Target}" name="add two"/>
      </Sequence>
    </Repeater>
  </Root>
</BehaviorTree>)";

TEST_F(LoaderTest, ParsesAndRunsATree) {
  auto tree = BehaviorTreeAsset::Parse(kCounting, "ai/Counting.xml");
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->name(), "Counting");
  ASSERT_EQ(tree->variables().size(), 4u);
  // Variables keep the order of the file, so index 2 is Home; the spaces after the commas in "1,
  // 0, 2" are accepted.
  EXPECT_EQ(std::get<Vec3>(tree->variables()[2].value), Vec3(1, 0, 2));

  auto* b = GameObject::Create("U")->AddComponent<Behavior>();
  b->SetTree(tree);
  // Two frames more than the three repeats need. The extra ones show that the finished tree does
  // not go on adding: 5 + 3 * 2 stays 11.
  world.Frames(5);
  EXPECT_EQ(b->state(), Behavior::State::Completed);
  EXPECT_EQ(b->GetVariable<int>("Total"), 11);
  EXPECT_EQ(b->GetVariable<float>("Speed"), 2.5f);

  // The fields the file set, on this Behavior's own instance.
  auto* rep = dynamic_cast<bt::Repeater*>(b->rootTask());
  ASSERT_TRUE(rep);
  EXPECT_EQ(rep->count, 3);
  auto* seq = dynamic_cast<ParentTask*>(rep->child());
  auto* add = dynamic_cast<AddStep*>(seq->children()[0].get());
  ASSERT_TRUE(add);
  // The name attribute is not a field from Describe; it becomes the label of the task.
  EXPECT_EQ(add->label(), "add two");
  EXPECT_EQ(add->step, 2);
  // The binding keeps the variable's name without the braces.
  EXPECT_EQ(add->total.name(), "Total");
  // 2.5 comes from the variable Speed and not from the field's own default of 1.
  EXPECT_EQ(add->speed.Get(), 2.5f);
}

TEST_F(LoaderTest, LiteralsSetSharedFieldsAndElementsCanNameTheirType) {
  auto tree = BehaviorTreeAsset::Parse(R"(<BehaviorTree><Root>
      <AddStep step="-1" speed="4" note="a b"/>
    </Root></BehaviorTree>)",
                                       "ai/Literal.xml");
  ASSERT_TRUE(tree);
  // With no name attribute on the root element, the tree is named after its path, without folder
  // and extension.
  EXPECT_EQ(tree->name(), "Literal");
  // The caller owns the instance, and add points into it, so root has to stay in scope for the
  // checks below.
  auto root = tree->Instantiate();
  auto* add = dynamic_cast<AddStep*>(root.get());
  ASSERT_TRUE(add);
  EXPECT_EQ(add->step, -1);
  EXPECT_EQ(add->note, "a b");
  // A literal leaves the field unbound: the value 4 is held by the task itself, and no variable
  // has to be declared.
  EXPECT_FALSE(add->speed.isShared());
  EXPECT_EQ(add->speed.Get(), 4.f);
  // Each instance is new.
  EXPECT_NE(tree->Instantiate().get(), nullptr);
}

TEST_F(LoaderTest, EventArgumentsAreStoredInVariables) {
  auto tree = BehaviorTreeAsset::Parse(R"(<BehaviorTree>
    <Variables><Variable name="Attacker" type="GameObject"/><Variable name="Damage" type="int"/></Variables>
    <Root>
      <UntilSuccess>
        <HasReceivedEvent eventName="Hit" storeArgument1="{Attacker}" storeArgument2="{Damage}"/>
      </UntilSuccess>
    </Root></BehaviorTree>)",
                                       "ai/Hit.xml");
  ASSERT_TRUE(tree);
  auto* b = GameObject::Create("U")->AddComponent<Behavior>();
  b->SetTree(tree);
  // These ticks pass with no event, so the condition fails and UntilSuccess keeps the tree
  // running. Without that the tree would be over before the event is sent.
  world.Frames(2);
  GameObject* foe = GameObject::Create("Foe");
  // Arguments are matched by position, counted from 1: foe goes to storeArgument1 and 30 to
  // storeArgument2. Their types have to fit the variables Attacker and Damage.
  b->SendEvent("Hit", foe, 30);
  world.Frames(1);
  EXPECT_EQ(b->state(), Behavior::State::Completed);
  EXPECT_EQ(b->GetVariable<Ref<GameObject>>("Attacker").Get(), foe);
  EXPECT_EQ(b->GetVariable<int>("Damage"), 30);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The line counts from 1, and says is a part of the message, not all of it.
struct BadCase {
  const char* name;
  const char* xml;
  int line;
  const char* says;
};

class BadTrees : public LoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadTrees, AreRefusedWithFileAndLine) {
  const BadCase& c = GetParam();
  EXPECT_EQ(BehaviorTreeAsset::Parse(c.xml, "ai/Bad.xml"), nullptr);
  std::string where = "BehaviorTree: ai/Bad.xml:" + std::to_string(c.line) + ": ";
  bool found = false;
  // Searches the whole log instead of the last entry, so a case still passes when other messages
  // surround the expected one.
  for (auto& l : world.log().Since(0))
    if (l.level == LogLevel::Error && l.text.find(where) == 0 &&
        l.text.find(c.says) != std::string::npos)
      found = true;
  // On failure the last log entry is printed beside the wanted text; the size check keeps back()
  // from being called on an empty list.
  EXPECT_TRUE(found) << "wanted " << where << "..." << c.says << "\nlog: "
                     << (world.log().size() ? world.log().Since(0).back().text
                                            : std::string("(empty)"));
}

#define TREE(vars, body) \
  "<BehaviorTree>\n<Variables>" vars "</Variables>\n<Root>\n" body "\n</Root>\n</BehaviorTree>"
constexpr const char* kVars =
    R"(<Variable name="Total" type="int"/><Variable name="Speed" type="float"/>)";

INSTANTIATE_TEST_SUITE_P(
    Loader, BadTrees,
    ::testing::Values(
        // The line of the element left open.
        BadCase{"UnclosedElement", "<BehaviorTree>\n<Root>\n<Sequence>\n</Root>\n</BehaviorTree>",
                3, "bad XML: XML_ERROR_MISMATCHED_ELEMENT (XMLElement name=Sequence)"},
        BadCase{"BadAttribute",
                "<BehaviorTree>\n<Root>\n<Sequence>\n<Wait "
                "duration=\"1/>\n</Sequence></Root></BehaviorTree>",
                4, "bad XML"},
        BadCase{"NotATree", "<Tree/>", 1, "is not a <BehaviorTree>"},
        BadCase{"UnknownTaskType", TREE("", "<Sequence>\n<Task type=\"Nope\"/>\n</Sequence>"), 5,
                "unknown task type \"Nope\""},
        BadCase{"UnknownElement", TREE("", "<Nope/>"), 4, "unknown task type \"Nope\""},
        BadCase{"TaskWithoutType", TREE("", "<Task/>"), 4, "needs a type"},
        BadCase{"UnknownField", TREE("", "<Repeater cuont=\"3\"><AddStep/></Repeater>"), 4,
                "has no field \"cuont\""},
        BadCase{"BadFieldValue", TREE("", "<Repeater\n count=\"many\"><AddStep/></Repeater>"), 4,
                "\"many\" is not a valid value for count"},
        BadCase{"BadAbortType", TREE("", "<Selector abortType=\"Lower\"/>"), 4,
                "not a valid value for abortType"},
        BadCase{"BadSharedLiteral", TREE("", "<AddStep speed=\"fast\"/>"), 4,
                "\"fast\" is not a float"},
        BadCase{"UndeclaredVariable", TREE("", "<AddStep total=\"{Nope}\"/>"), 4,
                "variable \"Nope\" is not declared"},
        BadCase{"VariableOfAnotherType",
                TREE("<Variable name=\"Speed\" type=\"float\"/>", "<AddStep total=\"{Speed}\"/>"),
                4, "variable \"Speed\" is a float, the field holds a int"},
        BadCase{"ObjectWrittenAsText", TREE("", "<AddStep target=\"Enemy\"/>"), 4,
                "bound to a variable"},
        BadCase{"DecoratorWithTwoChildren",
                TREE("", "<Sequence>\n<Inverter><AddStep/><AddStep/></Inverter>\n</Sequence>"), 5,
                "takes exactly one child task, not 2"},
        BadCase{"DecoratorWithoutChild", TREE("", "<Inverter/>"), 4,
                "takes exactly one child task, not 0"},
        BadCase{"LeafWithChildren", TREE("", "<AddStep><AddStep/></AddStep>"), 4,
                "takes no child tasks"},
        BadCase{"EmptyRoot", "<BehaviorTree>\n<Root/>\n</BehaviorTree>", 2, "<Root> holds no task"},
        BadCase{"TwoTasksInRoot", TREE("", "<AddStep/>\n<AddStep/>"), 5, "<Root> holds one task"},
        BadCase{"NoRoot", "<BehaviorTree>\n</BehaviorTree>", 1, "has no <Root>"},
        BadCase{"StrayElement", "<BehaviorTree>\n<Nodes/>\n</BehaviorTree>", 2, "does not belong"},
        BadCase{"DuplicateVariable",
                TREE("<Variable name=\"A\" type=\"int\"/>\n<Variable name=\"A\" type=\"int\"/>",
                     "<AddStep/>"),
                3, "variable \"A\" is declared twice"},
        BadCase{"UnknownVariableType", TREE("<Variable name=\"A\" type=\"double\"/>", "<AddStep/>"),
                2, "unknown type \"double\""},
        BadCase{"BadVariableValue",
                TREE("<Variable name=\"A\" type=\"int\" value=\"x\"/>", "<AddStep/>"), 2,
                "variable \"A\": \"x\" is not a int"},
        BadCase{"ObjectVariableWithValue",
                TREE("<Variable name=\"A\" type=\"GameObject\" value=\"x\"/>", "<AddStep/>"), 2,
                "cannot be written in a tree"},
        BadCase{"StoreIntoUndeclared",
                TREE("", "<HasReceivedEvent eventName=\"E\" storeArgument1=\"{X}\"/>"), 4,
                "variable \"X\" is not declared"}),
    [](const auto& info) { return std::string(info.param.name); });
#undef TREE

class AssetFolder : public LoaderTest {
 protected:
  void SetUp() override {
    // Runs first because the resource state used below belongs to the engine that the base fixture
    // brings up.
    LoaderTest::SetUp();
    previousRoot = Resources::Root();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("fc-bt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "ai");
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before a test loads it.
    std::ofstream(dir / "ai" / "Counting.xml") << kCounting;
    std::ofstream(dir / "ai" / "Broken.xml")
        << "<BehaviorTree>\n<Root>\n<Nope/>\n</Root>\n</BehaviorTree>";
    Resources::SetRoot(dir.string());
    // Assets are cached by name, so entries loaded under the earlier root must not answer for the
    // files in this folder.
    Resources::ClearCache();
  }
  void TearDown() override {
    Resources::SetRoot(previousRoot);
    Resources::ClearCache();
    std::filesystem::remove_all(dir);
  }
  std::string previousRoot;
  std::filesystem::path dir;
};

TEST_F(AssetFolder, LoadsByNameOnceAndRefusesMissingOrBrokenFiles) {
  auto tree = BehaviorTreeAsset::Load("Counting");
  ASSERT_TRUE(tree);
  // The short name and the one with the folder lead to the same cache entry; comparing the
  // pointers proves that the file was not parsed again.
  EXPECT_EQ(BehaviorTreeAsset::Load("ai/Counting"), tree);  // cached

  EXPECT_EQ(BehaviorTreeAsset::Load("Missing"), nullptr);
  EXPECT_TRUE(world.log().Contains("no tree asset \"ai/Missing\""));
  EXPECT_EQ(BehaviorTreeAsset::Load("Broken"), nullptr);
  // Loaded assets are reported by resource name, without the .xml that Parse was given in the
  // tests above. The line is still that of the faulty element, here the third.
  EXPECT_TRUE(world.log().Contains("BehaviorTree: ai/Broken:3: unknown task type \"Nope\""));

  auto* b = GameObject::Create("U")->AddComponent<Behavior>();
  EXPECT_TRUE(b->SetTreeName("Counting"));
  EXPECT_FALSE(b->SetTreeName("Broken"));
  EXPECT_EQ(b->tree(), tree);  // a failed load keeps the tree it had
  // Three ticks bring Total from 5 to 11 and the fourth changes nothing, which also shows that the
  // refused "Broken" did not disturb the tree.
  world.Frames(4);
  EXPECT_EQ(b->GetVariable<int>("Total"), 11);
}

TEST_F(LoaderTest, RegistryKnowsTheBuiltInsAndCreatesByName) {
  for (const char* n : {"Sequence", "Selector", "Parallel", "ParallelSelector", "Repeater",
                        "Inverter", "ReturnSuccess", "ReturnFailure", "UntilSuccess",
                        "UntilFailure", "HasReceivedEvent", "Wait", "AddStep"})
    EXPECT_TRUE(TaskRegistry::Has(n)) << n;
  // The registry hands back an owning pointer to the base type, so the cast checks that the name
  // leads to the right class and not just to some task.
  EXPECT_TRUE(dynamic_cast<bt::Selector*>(TaskRegistry::Create("Selector").get()));
  // An unknown name gives null and a logged error, and callers have to check for it.
  EXPECT_EQ(TaskRegistry::Create("Nope"), nullptr);
  EXPECT_TRUE(world.log().Contains("unknown task type \"Nope\""));
}

}  // namespace
}  // namespace fc
