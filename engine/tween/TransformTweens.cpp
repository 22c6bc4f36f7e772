/*
 * Each public function turns a GameObject into getter and setter lambdas over its Transform, wraps
 * them in a ValueTween or, for punches, shakes and paths, a CurveTween, sets the object as target
 * and hands the tween to TrackTween. A null object takes the Null branch instead, before the
 * transform is touched. The lambdas hold a raw Transform pointer, which is why the target must be
 * set: Tween::Advance checks it before it steps. Curves that need data from the start value build
 * it in a prepare step, which shares that data with the curve through a shared_ptr.
 */
#include "engine/tween/TransformTweens.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/ValueTween.h"

namespace fc {

namespace {

// A Vec3 of the transform moved along a curve of its own from the value read at the start:
// punches, shakes and paths.
class CurveTween final : public Tween {
 public:
  using Getter = std::function<Vec3()>;
  using Setter = std::function<void(Vec3)>;
  using Curve = std::function<Vec3(const Vec3& start, double eased)>;
  using Prepare = std::function<void(const Vec3& start)>;

  // The prepare function may be empty; punches need none because their curve depends only on the
  // start value and the progress.
  CurveTween(Getter get, Setter set, Curve curve, double duration, Prepare prepare = nullptr)
      : Tween(duration),
        get_(std::move(get)),
        set_(std::move(set)),
        curve_(std::move(curve)),
        prepare_(std::move(prepare)) {}

 protected:
  // Runs from the first SeekTo, after any delay, so the curve starts from where the object is
  // then, not where it was at creation. Restart does not run it again: a replayed shake keeps its
  // offsets and a path keeps its points.
  void Startup() override {
    start_ = get_();
    if (prepare_) prepare_(start_);
  }
  // Progress 0 writes the stored start value without asking the curve, so a reset restores it
  // exactly. The loop number is ignored, so Incremental loops play like Restart ones.
  void Apply(double e, int64_t) override { set_(e == 0.0 ? start_ : curve_(start_, e)); }
  // Frees whatever the lambdas captured, such as the shared point lists. The tween must not be
  // applied afterwards, since calling an empty std::function throws.
  void ReleaseResources() override {
    Tween::ReleaseResources();
    get_ = nullptr;
    set_ = nullptr;
    curve_ = nullptr;
    prepare_ = nullptr;
  }

 private:
  Getter get_;
  Setter set_;
  Curve curve_;
  Prepare prepare_;
  Vec3 start_{0.f};
};

// T is written out at each call because a lambda cannot be deduced against std::function<T()>.
template <class T>
TweenPtr Make(GameObject* object, std::function<T()> get, std::function<void(T)> set, T to,
              float duration) {
  auto t =
      std::make_shared<ValueTween<T>>(std::move(get), std::move(set), to, TweenDuration(duration));
  t->SetTarget(object);
  TrackTween(t);
  return t;
}

// Returns a real tween with an empty setter rather than a null pointer, so callers can still chain
// settings on the result.
TweenPtr Null(const char* what) {
  auto t = std::make_shared<ValueTween<float>>(0.f, 0.f, 0.0, [](float) {});
  std::string why = std::string(what) + " on a null object";
  MakeInert(*t, why.c_str());
  return t;
}

TweenPtr Track(const std::shared_ptr<CurveTween>& t, GameObject* object) {
  t->SetTarget(object);
  TrackTween(t);
  return t;
}

// One axis of a position, world or local.
TweenPtr MoveAxis(const char* what, GameObject* g, int axis, bool local, float to, float duration) {
  if (!g) return Null(what);
  Transform* tr = &g->transform();
  std::function<float()> get = [tr, axis, local] {
    return (local ? tr->localPosition() : tr->position())[axis];
  };
  std::function<void(float)> set = [tr, axis, local](float v) {
    // The whole position is read afresh at each step and only one component replaced, so a MoveX
    // and a MoveY can run on the same object without undoing each other.
    Vec3 p = local ? tr->localPosition() : tr->position();
    p[axis] = v;
    local ? tr->SetLocalPosition(p) : tr->SetPosition(p);
  };
  return Make<float>(g, std::move(get), std::move(set), to, duration);
}

TweenPtr RotateImpl(const char* what, GameObject* g, Vec3 euler, float duration, RotateMode mode,
                    bool local) {
  if (!g) return Null(what);
  Transform* tr = &g->transform();
  // A quaternion cannot tell 360 degrees from 0, so full spins need the angles themselves as the
  // tweened value.
  if (mode == RotateMode::Beyond360) {
    return Make<Vec3>(
        g, [tr, local] { return local ? tr->localEulerAngles() : tr->eulerAngles(); },
        [tr, local](Vec3 e) { local ? tr->SetLocalEulerAngles(e) : tr->SetEulerAngles(e); }, euler,
        duration);
  }
  return Make<Quat>(
      g, [tr, local] { return local ? tr->localRotation() : tr->rotation(); },
      [tr, local](Quat q) { local ? tr->SetLocalRotation(q) : tr->SetRotation(q); },
      Euler(euler.x, euler.y, euler.z), duration);
}

// With vibrato 1 and elasticity 0.5, t = 0.25 gives 0.75 × 1 = 0.75, and t = 0.75 gives 0.25 × -1
// × 0.5 = -0.125.
double PunchWave(double t, int vibrato, double elasticity) {
  double s = std::sin(2.0 * M_PI * vibrato * t);
  if (s < 0) s *= elasticity;
  return (1.0 - t) * s;
}

TweenPtr PunchImpl(const char* what, GameObject* g, Vec3 punch, float duration, int vibrato,
                   float elasticity, bool scale) {
  if (!g) return Null(what);
  Transform* tr = &g->transform();
  const int v = std::max(1, vibrato);
  // NaN would pass through clamp unchanged, so a non-finite elasticity becomes 1 first.
  const double el =
      std::isfinite(elasticity) ? std::clamp(static_cast<double>(elasticity), 0.0, 1.0) : 1.0;
  auto curve = [punch, v, el](const Vec3& start, double e) {
    if (e == 1.0) return start;
    return start + punch * static_cast<float>(PunchWave(e, v, el));
  };
  // Position and scale share the curve and differ only in what is read and written. A scale punch
  // is therefore added, not multiplied: 0.2 on a scale of 2 peaks below 2.2.
  CurveTween::Getter get;
  CurveTween::Setter set;
  if (scale) {
    get = [tr] { return tr->localScale(); };
    set = [tr](Vec3 s) { tr->SetLocalScale(s); };
  } else {
    get = [tr] { return tr->localPosition(); };
    set = [tr](Vec3 p) { tr->SetLocalPosition(p); };
  }
  return Track(std::make_shared<CurveTween>(std::move(get), std::move(set), std::move(curve),
                                            TweenDuration(duration)),
               g);
}

}  // namespace

TweenPtr Move(GameObject* g, Vec3 to, float duration) {
  if (!g) return Null("Move");
  Transform* tr = &g->transform();
  return Make<Vec3>(
      g, [tr] { return tr->position(); }, [tr](Vec3 p) { tr->SetPosition(p); }, to, duration);
}

TweenPtr LocalMove(GameObject* g, Vec3 to, float duration) {
  if (!g) return Null("LocalMove");
  Transform* tr = &g->transform();
  return Make<Vec3>(
      g, [tr] { return tr->localPosition(); }, [tr](Vec3 p) { tr->SetLocalPosition(p); }, to,
      duration);
}

// The number is the component index, 0 to 2 for x to z, and the flag picks local over world space.
// The name is used only in the null-object message.
TweenPtr MoveX(GameObject* g, float to, float d) { return MoveAxis("MoveX", g, 0, false, to, d); }
TweenPtr MoveY(GameObject* g, float to, float d) { return MoveAxis("MoveY", g, 1, false, to, d); }
TweenPtr MoveZ(GameObject* g, float to, float d) { return MoveAxis("MoveZ", g, 2, false, to, d); }
TweenPtr LocalMoveX(GameObject* g, float to, float d) {
  return MoveAxis("LocalMoveX", g, 0, true, to, d);
}
TweenPtr LocalMoveY(GameObject* g, float to, float d) {
  return MoveAxis("LocalMoveY", g, 1, true, to, d);
}
TweenPtr LocalMoveZ(GameObject* g, float to, float d) {
  return MoveAxis("LocalMoveZ", g, 2, true, to, d);
}

TweenPtr Scale(GameObject* g, Vec3 to, float duration) {
  if (!g) return Null("Scale");
  Transform* tr = &g->transform();
  return Make<Vec3>(
      g, [tr] { return tr->localScale(); }, [tr](Vec3 s) { tr->SetLocalScale(s); }, to, duration);
}

TweenPtr Scale(GameObject* g, float to, float duration) { return Scale(g, Vec3(to), duration); }

TweenPtr Rotate(GameObject* g, Vec3 euler, float duration, RotateMode mode) {
  return RotateImpl("Rotate", g, euler, duration, mode, false);
}

TweenPtr LocalRotate(GameObject* g, Vec3 euler, float duration, RotateMode mode) {
  return RotateImpl("LocalRotate", g, euler, duration, mode, true);
}

TweenPtr PunchPosition(GameObject* g, Vec3 punch, float duration, int vibrato, float elasticity) {
  return PunchImpl("PunchPosition", g, punch, duration, vibrato, elasticity, false);
}

TweenPtr PunchScale(GameObject* g, Vec3 punch, float duration, int vibrato, float elasticity) {
  return PunchImpl("PunchScale", g, punch, duration, vibrato, elasticity, true);
}

TweenPtr ShakePosition(GameObject* g, float duration, Vec3 strength, int vibrato, bool fadeOut) {
  if (!g) return Null("ShakePosition");
  Transform* tr = &g->transform();
  // Rest, the offsets, rest again: the shake starts and ends on the start position.
  auto points = std::make_shared<std::vector<Vec3>>();
  const int n = std::max(1, vibrato);
  // Fills the list that the curve reads, giving n + 2 points: vibrato 10 makes 12 points and 11
  // segments. The random draws happen here, when the tween starts, not when it is created.
  auto prepare = [points, n, strength](const Vec3&) {
    points->assign(1, Vec3(0.f));
    for (int i = 0; i < n; ++i) points->push_back(Random::insideUnitSphere() * strength);
    points->push_back(Vec3(0.f));
  };
  auto curve = [points, fadeOut](const Vec3& start, double e) {
    if (e >= 1.0 || points->size() < 2) return start;
    // With two offsets there are four points, so e = 0.5 gives u = 1.5, i = 1 and f = 0.5: midway
    // between the offsets, then halved by the fade. The clamp matters for eases that dip below 0,
    // as a negative u cannot be cast to an index. The cap on i keeps i + 1 inside the list.
    const double u = std::clamp(e, 0.0, 1.0) * static_cast<double>(points->size() - 1);
    const size_t i = std::min(static_cast<size_t>(u), points->size() - 2);
    const float f = static_cast<float>(u - static_cast<double>(i));
    Vec3 offset = glm::mix((*points)[i], (*points)[i + 1], f);
    if (fadeOut) offset *= static_cast<float>(1.0 - e);
    return start + offset;
  };
  return Track(std::make_shared<CurveTween>(
                   [tr] { return tr->localPosition(); }, [tr](Vec3 p) { tr->SetLocalPosition(p); },
                   std::move(curve), TweenDuration(duration), std::move(prepare)),
               g);
}

TweenPtr MovePath(GameObject* g, std::vector<Vec3> points, float duration, bool local) {
  if (!g) return Null("MovePath");
  Transform* tr = &g->transform();
  struct Path {
    std::vector<Vec3> points;
    std::vector<double> lengths;  // along the path to each point
  };
  auto path = std::make_shared<Path>();
  path->points = std::move(points);
  // Puts the start in front unless the path already begins there, then sums the distances. From
  // (0,0,0) through (3,0,0) and (3,4,0) the lengths are 0, 3 and 7. An empty list becomes just the
  // start, so the object stays where it is.
  auto prepare = [path](const Vec3& start) {
    if (path->points.empty() || path->points.front() != start)
      path->points.insert(path->points.begin(), start);
    path->lengths.assign(1, 0.0);
    for (size_t i = 1; i < path->points.size(); ++i)
      path->lengths.push_back(path->lengths.back() +
                              Distance(path->points[i - 1], path->points[i]));
  };
  auto curve = [path](const Vec3& start, double e) {
    const auto& p = path->points;
    const auto& len = path->lengths;
    if (p.size() < 2 || len.back() <= 0) return p.empty() ? start : p.back();
    if (e >= 1.0) return p.back();
    // On lengths 0, 3, 7 with e = 0.5, d is 3.5, the search stops at i = 2 and f is 0.5 / 4 =
    // 0.125, giving (3,0.5,0). An ease that overshoots is held at the ends of the path.
    const double d = std::clamp(e, 0.0, 1.0) * len.back();
    size_t i = 1;
    while (i + 1 < len.size() && len[i] < d) ++i;
    const double seg = len[i] - len[i - 1];
    // A repeated point makes a segment of zero length; taking its end avoids dividing 0 by 0.
    const float f = seg > 0 ? static_cast<float>((d - len[i - 1]) / seg) : 1.f;
    return glm::mix(p[i - 1], p[i], f);
  };
  CurveTween::Getter get = [tr, local] { return local ? tr->localPosition() : tr->position(); };
  CurveTween::Setter set = [tr, local](Vec3 v) {
    local ? tr->SetLocalPosition(v) : tr->SetPosition(v);
  };
  return Track(std::make_shared<CurveTween>(std::move(get), std::move(set), std::move(curve),
                                            TweenDuration(duration), std::move(prepare)),
               g);
}

}  // namespace fc
