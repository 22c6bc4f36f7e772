// World values of nested transforms: every change to an ancestor, or a new parent, shows in the
// cached world position, rotation, scale and matrices of the descendants read afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

// Compares each component within 1e-4, since turns and scales leave small rounding errors.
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
  // The steps build on each other, so their order matters. After the turn, for example, the leaf's
  // offset (1, 0, 1) from the root becomes (1, 0, -1), giving (11, 0, -1); scaling the root by 2
  // then gives (12, 0, -2).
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
         // Translate works along the world axes here: the root is still turned by 90°, yet the
         // leaf goes from x = 5 to x = 6.
         root->transform().Translate({1, 0, 0});
       },
       {6, 5, 5}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    ExpectNear(leaf->transform().position(), s.leafPosition);
    // Goes through the matrix instead of the cached position; the two must agree, and the inverse
    // must lead back to the leaf's origin.
    ExpectNear(leaf->transform().TransformPoint({0, 0, 0}), s.leafPosition);
    ExpectNear(leaf->transform().InverseTransformPoint(s.leafPosition), {0, 0, 0});
  }
  // The factor 2 comes from the root alone, the only transform scaled here.
  ExpectNear(leaf->transform().lossyScale(), Vec3(2.f));
}

TEST(TransformTest, ACountedTransformCountsEveryChangeOfItsWorldPositionOnly) {
  test::TestWorld world;
  world.OpenScene();
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root);
  GameObject* leaf = GameObject::Create("Leaf", mid);
  GameObject* other = GameObject::Create("Other");
  // Counting is asked for by each transform, while movesCounted() is a single total read from the
  // class. Only the leaf asks for it here.
  leaf->transform().CountMoves();
  leaf->transform().SetLocalPosition({0, 0, 1});

  struct Step {
    const char* what;
    std::function<void()> change;
    bool counted;
  };
  const Step steps[] = {
      {"own move",
       [&] {
         leaf->transform().SetPosition({0, 0, 2});
       },
       true},
      {"own move to where it is",
       [&] {
         // Writing the position it already has is no move and must not raise the count.
         leaf->transform().SetPosition({0, 0, 2});
       },
       false},
      {"own turn",
       [&] {
         leaf->transform().SetEulerAngles({0, 90, 0});
       },
       false},
      {"own scale", [&] { leaf->transform().SetLocalScale(Vec3(2.f)); }, false},
      {"parent turned",
       [&] {
         // The leaf hangs 2 units in front of mid, so turning mid swings it from (0, 0, 2) to
         // about (1.41, 0, 1.41); a parent's turn is a move of the child.
         mid->transform().SetEulerAngles({0, 45, 0});
       },
       true},
      {"grandparent moved",
       [&] {
         root->transform().SetPosition({3, 0, 0});
       },
       true},
      // Stale from a turn of its own (not read since): a parent's move still counts.
      {"own turn, then parent moved",
       [&] {
         leaf->transform().SetEulerAngles({0, 10, 0});
         mid->transform().SetLocalPosition({1, 0, 0});
       },
       true},
      {"new parent, local values kept", [&] { leaf->SetParent(other, false); }, true},
      {"an object it does not hang on moved",
       [&] {
         // The leaf now hangs on Other, so its former root must no longer affect the count.
         root->transform().SetPosition({9, 9, 9});
       },
       false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    (void)leaf->transform().position();  // what a reader does before it notes the count
    const uint64_t before = Transform::movesCounted();
    s.change();
    // Only whether the count changed is checked, not by how much, so one change may raise it more
    // than once.
    EXPECT_EQ(Transform::movesCounted() != before, s.counted);
  }
  // Transforms that do not count leave the count as it is, children included.
  GameObject* loose = GameObject::Create("Loose");
  GameObject::Create("LooseChild", loose);
  const uint64_t before = Transform::movesCounted();
  loose->transform().SetPosition({1, 2, 3});
  loose->transform().SetEulerAngles({0, 30, 0});
  EXPECT_EQ(Transform::movesCounted(), before);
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

  // Sets world values, so the local ones are worked out against whatever the ancestors hold at
  // that moment. Under the turned root this stores the local position (-1, 2, -3).
  auto PlaceLeaf = [&] {
    leaf->transform().SetPosition({1, 2, 3});
    leaf->transform().SetRotation(Euler(0, 90, 0));
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    Vec3 leafPosition, leafForward;
  };
  // Each step starts from the state the last one left. With the leaf placed at (1, 2, 3) under a
  // root turned by 180°, bringing the root back to rest exposes the stored local values: position
  // (-1, 2, -3) and forward (-1, 0, 0). Doubling the root's scale then gives (-2, 4, -6).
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
    // The inverse has to follow the chain into and out of rest as well, not just the forward
    // values.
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
  // B's half turn takes the local (0, 0, 1) to (0, 0, -1), and B's position adds 7, giving z = 6.
  ExpectNear(grandchild->transform().position(), {0, 0, 6});
  ExpectNear(grandchild->transform().forward(), b->transform().forward());

  child->SetParent(a, true);  // the world values stay
  ExpectNear(grandchild->transform().position(), {0, 0, 6});
  // Keeping the world values must not cut the subtree off from A: it still rises by 3 with its new
  // parent.
  a->transform().Translate({0, 3, 0});
  ExpectNear(grandchild->transform().position(), {0, 3, 6});
}

// The world matrix a fresh copy of `object`'s ancestor chain computes from the same local values.
Mat4 FreshWorldMatrix(const GameObject* object) {
  std::vector<const GameObject*> chain;
  // Each ancestor is put in front, so the chain runs from the root down and every copy's parent
  // exists before the copy does.
  for (const GameObject* o = object; o; o = o->parent()) chain.insert(chain.begin(), o);
  GameObject *copy = nullptr, *top = nullptr;
  for (const GameObject* o : chain) {
    // `copy` is the previous link, or null for the first one, which makes the first copy a root.
    copy = GameObject::Create("Copy", copy);
    if (!top) top = copy;
    copy->transform().SetLocalPosition(o->transform().localPosition());
    copy->transform().SetLocalRotation(o->transform().localRotation());
    copy->transform().SetLocalScale(o->transform().localScale());
  }
  // Read before the copies are destroyed. They have never been refreshed before, so this matrix
  // cannot come from a partial update.
  Mat4 m = copy->transform().localToWorld();
  // Destroying the topmost copy takes the whole chain with it at once, without waiting for the end
  // of a frame.
  GameObject::DestroyImmediate(top);
  return m;
}

TEST(TransformTest, AMoveAloneRefreshesToTheSameValuesAsAFullRefresh) {
  // A transform that only moved redoes just its position column; any other change since its
  // last refresh (its own or an ancestor's, or a new parent) must still redo everything.
  struct Case {
    const char* what;
    std::function<void(GameObject* root, GameObject* mid, GameObject* leaf)> change;
  };
  const Case cases[] = {
      {"leaf moved",
       [](GameObject*, GameObject*, GameObject* leaf) {
         leaf->transform().SetLocalPosition({0.3f, -2.f, 5.7f});
       }},
      {"leaf moved twice",
       [](GameObject*, GameObject*, GameObject* leaf) {
         leaf->transform().SetLocalPosition({0.3f, -2.f, 5.7f});
         // The second move is given in world space, so it needs the parent's values to find the
         // local position while the leaf's own refresh is still pending.
         leaf->transform().SetPosition({9.1f, 0.2f, -3.3f});
       }},
      {"leaf moved, then its parent turned",
       [](GameObject*, GameObject* mid, GameObject* leaf) {
         leaf->transform().SetLocalPosition({0.3f, -2.f, 5.7f});
         // The leaf itself only moved, but the parent's turn also changes its axes, so redoing the
         // position column alone would leave the other three stale.
         mid->transform().SetLocalEulerAngles({10.f, 75.f, 0.f});
       }},
      {"leaf moved, then the root scaled",
       [](GameObject* root, GameObject*, GameObject* leaf) {
         leaf->transform().SetLocalPosition({0.3f, -2.f, 5.7f});
         root->transform().SetLocalScale({2.f, 0.5f, 1.5f});
       }},
      {"both moved, then the root turned",
       [](GameObject* root, GameObject* mid, GameObject* leaf) {
         leaf->transform().SetLocalPosition({0.3f, -2.f, 5.7f});
         mid->transform().SetLocalPosition({-4.f, 1.f, 2.f});
         root->transform().SetLocalEulerAngles({0.f, -30.f, 45.f});
       }},
      {"leaf moved, then turned",
       [](GameObject*, GameObject*, GameObject* leaf) {
         leaf->transform().SetLocalPosition({0.3f, -2.f, 5.7f});
         leaf->transform().SetLocalEulerAngles({0.f, 33.f, 0.f});
       }},
      {"leaf turned, then moved",
       [](GameObject*, GameObject*, GameObject* leaf) {
         leaf->transform().SetLocalEulerAngles({0.f, 33.f, 0.f});
         // The reverse order of the case above: a later move must not downgrade the full refresh
         // that the turn already called for.
         leaf->transform().SetLocalPosition({0.3f, -2.f, 5.7f});
       }},
      {"leaf moved, then given a new parent",
       [](GameObject* root, GameObject*, GameObject* leaf) {
         leaf->transform().SetLocalPosition({0.3f, -2.f, 5.7f});
         // The local values stay, but mid's scale no longer applies, so the whole matrix changes
         // and not just the position.
         leaf->SetParent(root, false);
       }},
      {"a root moved twice while its world values were up to date",
       [](GameObject*, GameObject*, GameObject* leaf) {
         leaf->SetParent(nullptr, false);
         // Fills the cache again after the change of parent, so the moves that follow start from
         // world values that are up to date.
         leaf->transform().localToWorld();
         leaf->transform().SetLocalPosition({0.3f, -2.f, 5.7f});
         leaf->transform().SetPosition({9.1f, 0.2f, -3.3f});
       }},
      {"moved under a parent at rest at the origin",
       [](GameObject* root, GameObject*, GameObject* leaf) {
         // The root was never scaled, so with position and rotation cleared it is fully at rest,
         // and the leaf's world values equal its local ones.
         root->transform().SetLocalPosition({0.f, 0.f, 0.f});
         root->transform().SetLocalEulerAngles({0.f, 0.f, 0.f});
         leaf->SetParent(root, false);
         leaf->transform().localToWorld();
         leaf->transform().SetLocalPosition({0.3f, -2.f, 5.7f});
       }},
      {"a root moved to the origin",
       [](GameObject*, GameObject*, GameObject* leaf) {
         leaf->SetParent(nullptr, false);
         leaf->transform().SetLocalEulerAngles({0.f, 0.f, 0.f});
         leaf->transform().localToWorld();
         // With no parent, no turn and no scale, the move to the origin leaves the leaf's world
         // matrix as the identity.
         leaf->transform().SetLocalPosition({0.f, 0.f, 0.f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for every case, so no change carries over into the next one.
    test::TestWorld world;
    world.OpenScene();
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", root);
    GameObject* leaf = GameObject::Create("Leaf", mid);
    // The starting pose mixes turns with an uneven scale, so a column left stale would differ
    // visibly from the fresh result.
    root->transform().SetLocalPosition({1.f, 2.f, 3.f});
    root->transform().SetLocalEulerAngles({0.f, 20.f, 5.f});
    mid->transform().SetLocalPosition({0.5f, 0.f, -1.f});
    mid->transform().SetLocalScale({1.5f, 1.5f, 0.75f});
    leaf->transform().SetLocalPosition({0.f, 1.f, 0.f});
    leaf->transform().SetLocalEulerAngles({0.f, 0.f, 12.f});
    leaf->transform().localToWorld();  // read once: the next refresh starts from a filled cache
    c.change(root, mid, leaf);
    const Mat4 got = leaf->transform().localToWorld();
    const Mat4 want = FreshWorldMatrix(leaf);
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) EXPECT_EQ(got[col][row], want[col][row]) << col << row;
    // Column 3 of the matrix holds the translation, and the position read on its own must match it
    // exactly.
    EXPECT_EQ(leaf->transform().position(), Vec3(want[3]));
  }
}

}  // namespace
}  // namespace fc
