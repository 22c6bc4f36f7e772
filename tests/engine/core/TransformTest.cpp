// World values of nested transforms: every change to an ancestor, or a new parent, shows in the
// cached world position, rotation, scale and matrices of the descendants read afterwards.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, DescendantsFollowEveryChangeOfAnAncestor) {
  test::TestWorld world;
  world.OpenScene();
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root);
  GameObject* leaf = GameObject::Create("Leaf", mid);
  mid->transform().SetLocalPosition({1, 0, 0});
  leaf->transform().SetLocalPosition({0, 0, 1});
  ExpectNear(leaf->transform().position(), {1, 0, 1});  // read once: the cache is filled

  struct Step {
    const char* what;
    std::function<void()> change;
    Vec3 leafPosition;
  };
  const Step steps[] = {
      {"root moved",
       [&] {
         root->transform().SetPosition({10, 0, 0});
       },
       {11, 0, 1}},
      {"root turned",
       [&] {
         root->transform().SetEulerAngles({0, 90, 0});
       },
       {11, 0, -1}},
      {"root scaled", [&] { root->transform().SetLocalScale(Vec3(2.f)); }, {12, 0, -2}},
      {"mid moved",
       [&] {
         mid->transform().SetLocalPosition({0, 1, 0});
       },
       {12, 2, 0}},
      {"leaf moved in world",
       [&] {
         leaf->transform().SetPosition({5, 5, 5});
       },
       {5, 5, 5}},
      {"root moved again",
       [&] {
         root->transform().Translate({1, 0, 0});
       },
       {6, 5, 5}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    ExpectNear(leaf->transform().position(), s.leafPosition);
    ExpectNear(leaf->transform().TransformPoint({0, 0, 0}), s.leafPosition);
    ExpectNear(leaf->transform().InverseTransformPoint(s.leafPosition), {0, 0, 0});
  }
  ExpectNear(leaf->transform().lossyScale(), Vec3(2.f));
}

// Children of an ancestor chain at rest take their local values as they are; the chain leaving
// its rest (by any of its values) or coming back to it must show below.
TEST(TransformTest, AnAncestorChainLeavingAndRegainingItsRestIsFollowed) {
  test::TestWorld world;
  world.OpenScene();
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root);
  GameObject* leaf = GameObject::Create("Leaf", mid);
  leaf->transform().SetLocalPosition({1, 2, 3});
  leaf->transform().SetLocalEulerAngles({0, 90, 0});
  ExpectNear(leaf->transform().position(), {1, 2, 3});
  ExpectNear(leaf->transform().forward(), {1, 0, 0});

  auto PlaceLeaf = [&] {
    leaf->transform().SetPosition({1, 2, 3});
    leaf->transform().SetRotation(Euler(0, 90, 0));
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    Vec3 leafPosition, leafForward;
  };
  const Step steps[] = {
      {"leaf placed in world", [&] { PlaceLeaf(); }, {1, 2, 3}, {1, 0, 0}},
      {"mid moved",
       [&] {
         mid->transform().SetLocalPosition({10, 0, 0});
       },
       {11, 2, 3},
       {1, 0, 0}},
      {"mid back at rest",
       [&] {
         mid->transform().SetLocalPosition({0, 0, 0});
       },
       {1, 2, 3},
       {1, 0, 0}},
      {"root turned",
       [&] {
         root->transform().SetLocalEulerAngles({0, 180, 0});
       },
       {-1, 2, -3},
       {-1, 0, 0}},
      {"leaf placed in world under the turned root", [&] { PlaceLeaf(); }, {1, 2, 3}, {1, 0, 0}},
      {"root back at rest",
       [&] { root->transform().SetLocalRotation(QuatIdentity()); },
       {-1, 2, -3},
       {-1, 0, 0}},
      {"root scaled", [&] { root->transform().SetLocalScale(Vec3(2.f)); }, {-2, 4, -6}, {-1, 0, 0}},
      {"root unscaled",
       [&] { root->transform().SetLocalScale(Vec3(1.f)); },
       {-1, 2, -3},
       {-1, 0, 0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    ExpectNear(leaf->transform().position(), s.leafPosition);
    ExpectNear(leaf->transform().forward(), s.leafForward);
    ExpectNear(leaf->transform().InverseTransformPoint(s.leafPosition), {0, 0, 0});
  }
}

TEST(TransformTest, ANewParentChangesTheWorldValuesOfTheWholeSubtree) {
  test::TestWorld world;
  world.OpenScene();
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  GameObject* child = GameObject::Create("Child", a);
  GameObject* grandchild = GameObject::Create("Grandchild", child);
  a->transform().SetPosition({1, 0, 0});
  b->transform().SetPosition({0, 0, 7});
  b->transform().SetEulerAngles({0, 180, 0});
  grandchild->transform().SetLocalPosition({0, 0, 1});
  ExpectNear(grandchild->transform().position(), {1, 0, 1});

  child->SetParent(b, false);  // the local values stay: the subtree now hangs from B
  ExpectNear(child->transform().position(), {0, 0, 7});
  ExpectNear(grandchild->transform().position(), {0, 0, 6});
  ExpectNear(grandchild->transform().forward(), b->transform().forward());

  child->SetParent(a, true);  // the world values stay
  ExpectNear(grandchild->transform().position(), {0, 0, 6});
  a->transform().Translate({0, 3, 0});
  ExpectNear(grandchild->transform().position(), {0, 3, 6});
}

}  // namespace
}  // namespace fc
