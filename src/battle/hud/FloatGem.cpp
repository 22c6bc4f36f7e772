/*
 * Plays one rise and fade of a text, then gives the object back to the pool. Show can be called
 * again midway, but it rises from wherever the object is, so the caller puts it back first.
 */
#include "src/battle/hud/FloatGem.h"

#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"
#include "src/util/MyFunc.h"

namespace game {

void FloatGem::Show(int64_t gem) {
  transform().SetRotation(rotation);
  // An earlier sequence left running would despawn the object in the middle of the new display.
  fc::KillTweensOf(gameObject());
  if (textMesh) {
    textMesh->color.a = 1.f;
    textMesh->text = MyFunc::FormatMoney(gem);
  }
  auto sq = fc::Sequence();
  sq->SetTarget(gameObject());
  sq->Append(fc::MoveY(gameObject(), transform().position().y + kRise, kRiseTime)
                 ->SetEase(fc::Ease::OutQuad)
                 .Ptr());
  if (textMesh) {
    fc::Ref<fc::TextMesh> text = textMesh;
    // The fade outlasts the rise: at 0.5 s the text stops climbing with alpha still near 0.75,
    // then fades out in place.
    sq->Join(fc::TweenTo<float>([text] { return text ? text->color.a : 0.f; },
                                [text](float a) {
                                  if (text) text->color.a = a;
                                },
                                0.f, kFadeTime)
                 ->SetEase(fc::Ease::InQuad)
                 .Ptr());
  }
  fc::Ref<FloatGem> self(this);
  sq->OnComplete([self] {
    if (self) self->Despawn();
  });
}

void FloatGem::Despawn() { fc::ObjectPool::Instance().Despawn(gameObject()); }

}  // namespace game
