// The blackboard and shared variables: typed values by name, shared between the tasks of one
// tree, refused when of the wrong type; values written as text.
#include <gtest/gtest.h>

#include "engine/bt/ValueText.h"
#include "engine/core/GameObject.h"
#include "tests/engine/bt/BtTestSupport.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

using test::CodeTree;

TEST(Blackboard, HoldsTypedValuesAndRefusesOtherTypes) {
  test::TestWorld world;
  Blackboard b;
  EXPECT_TRUE(b.Set("Speed", 2.5f));
  EXPECT_TRUE(b.Set("Name", "knight"));
  EXPECT_TRUE(b.Set("Pos", Vec3(1, 2, 3)));
  EXPECT_EQ(b.Get<float>("Speed"), 2.5f);
  EXPECT_EQ(b.Get<std::string>("Name"), "knight");
  EXPECT_EQ(b.Get<Vec3>("Pos"), Vec3(1, 2, 3));
  EXPECT_EQ(b.TypeOf("Pos"), VariableType::Vec3);

  EXPECT_FALSE(b.Set("Speed", 3));  // an int into a float variable
  EXPECT_EQ(b.Get<float>("Speed"), 2.5f);
  EXPECT_TRUE(world.log().Contains("variable \"Speed\" is a float; a int cannot be stored in it"));

  EXPECT_EQ(b.Get<int>("Missing"), 0);
  EXPECT_EQ(b.Get<int>("Speed"), 0);  // read as the wrong type: the default, logged
  EXPECT_TRUE(world.log().Contains("read as a int"));

  // Declaring keeps a value of the same type and replaces one of another type.
  b.Declare("Speed", 9.f);
  EXPECT_EQ(b.Get<float>("Speed"), 2.5f);
  b.Declare("Name", 4);
  EXPECT_EQ(b.Get<int>("Name"), 4);
  EXPECT_EQ(b.Names(), (std::vector<std::string>{"Name", "Pos", "Speed"}));
}

TEST(Blackboard, ObjectReferencesReadEmptyOnceDestroyed) {
  test::TestWorld world;
  world.OpenScene();
  GameObject* a = GameObject::Create("A");
  GameObject* c = GameObject::Create("C");
  Blackboard b;
  b.Set("Target", a);
  b.Set("All", GameObjectList{Ref<GameObject>(a), Ref<GameObject>(c)});
  EXPECT_EQ(b.Get<Ref<GameObject>>("Target").Get(), a);
  GameObject::Destroy(a);
  world.Frames(1);
  EXPECT_FALSE(b.Get<Ref<GameObject>>("Target"));
  auto all = b.Get<GameObjectList>("All");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_FALSE(all[0]);
  EXPECT_EQ(all[1].Get(), c);
}

struct TextCase {
  VariableType type;
  const char* text;
  bool ok;
};

class ValueTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(ValueTextCases, Parses) {
  const auto& c = GetParam();
  std::string error;
  auto v = ParseValue(c.type, c.text, error);
  EXPECT_EQ(v.has_value(), c.ok) << c.text << ": " << error;
  if (v) {
    EXPECT_EQ(TypeOf(*v), c.type);
  } else {
    EXPECT_FALSE(error.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValueTextCases,
    ::testing::Values(
        TextCase{VariableType::Bool, "true", true}, TextCase{VariableType::Bool, "False", true},
        TextCase{VariableType::Bool, "yes", false}, TextCase{VariableType::Int, "-12", true},
        TextCase{VariableType::Int, "12.5", false}, TextCase{VariableType::Int, "", false},
        TextCase{VariableType::Int, "99999999999", false},
        TextCase{VariableType::Float, " 0.25 ", true}, TextCase{VariableType::Float, "1e3", true},
        TextCase{VariableType::Float, "nan", false}, TextCase{VariableType::Float, "2x", false},
        TextCase{VariableType::String, "", true}, TextCase{VariableType::Vec3, "1, 2.5, -3", true},
        TextCase{VariableType::Vec3, "1,2", false}, TextCase{VariableType::Vec3, "1,2,3,4", false},
        TextCase{VariableType::GameObject, "Enemy", false},
        TextCase{VariableType::GameObjectList, "", false}));

TEST(ValueText, ReadsTheValues) {
  Vec3 v;
  ASSERT_TRUE(ParseText("1, 2.5, -3", v));
  EXPECT_EQ(v, Vec3(1, 2.5f, -3));
  int i = 0;
  ASSERT_TRUE(ParseText("+7", i));
  EXPECT_EQ(i, 7);
}

// Writes its value into a shared variable; another task reads it.
class Write : public Action {
 public:
  SharedVariable<int> out{this};
  int value = 0;

 protected:
  TaskStatus OnUpdate() override {
    out = out.Get() + value;
    return TaskStatus::Success;
  }
};

class Read : public Action {
 public:
  SharedVariable<int> in{this};
  int* seen = nullptr;
  int* peeked = nullptr;  // the value read in place; -1 while there is none

 protected:
  TaskStatus OnUpdate() override {
    *seen = in.Get();
    if (peeked) {
      const int* p = in.Peek();
      *peeked = p ? *p : -1;
    }
    return TaskStatus::Running;
  }
};

TEST(SharedVariable, TasksNamingOneVariableShareItsValue) {
  test::TestWorld world;
  world.OpenScene();
  int seen = -1;
  auto tree = CodeTree(
      [&] {
        auto seq = std::make_unique<bt::Sequence>();
        auto* w = seq->Add<Write>();
        w->out.Bind("Score");
        w->value = 5;
        auto* r = seq->Add<Read>();
        r->in.Bind("Score");
        r->seen = &seen;
        return seq;
      },
      {{"Score", 10}});
  GameObject* g = GameObject::Create("U");
  auto* b = g->AddComponent<Behavior>();
  b->SetVariable("Score", 100);  // set before the tree is built: the declaration keeps it
  b->SetTree(tree);
  world.Frames(1);
  EXPECT_EQ(seen, 105);
  EXPECT_EQ(b->GetVariable<int>("Score"), 105);
  b->SetVariable("Score", 1);
  world.Frames(1);  // the Read task keeps running: the game's value shows through
  EXPECT_EQ(seen, 1);
}

// A task keeps where its variable lives between ticks; a cleared board must not be read there.
TEST(SharedVariable, ABoardClearedUnderARunningTaskIsReadAfresh) {
  test::TestWorld world;
  world.OpenScene();
  int seen = -1, peeked = -2;
  auto tree = CodeTree(
      [&] {
        auto* r = new Read;
        r->in.Bind("Score");
        r->seen = &seen;
        r->peeked = &peeked;
        return std::unique_ptr<Task>(r);
      },
      {{"Score", 10}});
  GameObject* g = GameObject::Create("U");
  auto* b = g->AddComponent<Behavior>();
  b->SetTree(tree);
  world.Frames(1);
  EXPECT_EQ(seen, 10);
  EXPECT_EQ(peeked, 10);
  b->blackboard().Clear();
  world.Frames(1);
  EXPECT_EQ(seen, 0);     // missing: the type's default
  EXPECT_EQ(peeked, -1);  // and nothing to read in place
  b->SetVariable("Score", 42);
  world.Frames(1);
  EXPECT_EQ(seen, 42);
  EXPECT_EQ(peeked, 42);
}

TEST(SharedVariable, UnboundIsAPlainValue) {
  Write w;
  w.out = 3;
  EXPECT_FALSE(w.out.isShared());
  EXPECT_EQ(w.out.Get(), 3);
  EXPECT_TRUE(w.out.SetLiteral("8"));
  EXPECT_EQ(w.out.Get(), 8);
  EXPECT_FALSE(w.out.SetLiteral("eight"));
  EXPECT_EQ(w.out.Get(), 8);
}

}  // namespace
}  // namespace fc
