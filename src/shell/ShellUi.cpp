#include "src/shell/ShellUi.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game::ui {

fc::GameObject* Rect(const std::string& name, fc::GameObject* parent, fc::Vec2 anchor,
                     fc::Vec2 position, fc::Vec2 size) {
  fc::GameObject* g = fc::GameObject::Create(name, parent);
  auto* rt = g->AddComponent<fc::RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return g;
}

fc::GameObject* Fill(const std::string& name, fc::GameObject* parent) {
  fc::GameObject* g = fc::GameObject::Create(name, parent);
  g->AddComponent<fc::RectTransform>()->Stretch();
  return g;
}

fc::Image* Panel(fc::GameObject* g, fc::Vec4 color, bool shadow) {
  // Children are drawn after their parent, so the shadow and the body are the container's first
  // children and whatever the caller adds next lies on top of them.
  if (shadow) {
    fc::GameObject* s = Fill("Shadow", g);
    auto* rt = fc::RectTransform::Of(s);
    rt->SetOffsetMin({-6.f, -18.f});
    rt->SetOffsetMax({6.f, -2.f});
    auto* si = s->AddComponent<fc::Image>();
    si->color = kShadow;
    si->type = fc::Image::Type::Sliced;
    si->raycastTarget = false;
  }
  auto* image = Fill("Body", g)->AddComponent<fc::Image>();
  image->color = color;
  image->type = fc::Image::Type::Sliced;
  // The panel catches taps so that a tap on it does not fall through to what is below.
  image->raycastTarget = true;
  return image;
}

fc::Text* Label(fc::GameObject* g, const std::string& text, int fontSize) {
  auto* t = g->AddComponent<fc::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->bold = true;
  t->outline = true;
  t->outlineColor = {0.05f, 0.06f, 0.12f, 1.f};
  t->bestFit = true;
  t->raycastTarget = false;
  return t;
}

fc::Text* Label(const std::string& name, fc::GameObject* parent, const std::string& text,
                int fontSize, fc::Vec2 anchor, fc::Vec2 position, fc::Vec2 size) {
  return Label(Rect(name, parent, anchor, position, size), text, fontSize);
}

fc::Button* BigButton(const std::string& name, fc::GameObject* parent, const std::string& label,
                      fc::Vec4 color, fc::Vec2 anchor, fc::Vec2 position, fc::Vec2 size) {
  fc::GameObject* g = Rect(name, parent, anchor, position, size);
  auto* image = g->AddComponent<fc::Image>();
  image->color = color;
  image->type = fc::Image::Type::Sliced;
  auto* button = g->AddComponent<fc::Button>();
  fc::GameObject* l = Fill("Label", g);
  Label(l, label, static_cast<int>(size.y * 0.42f));
  return button;
}

}  // namespace game::ui
