/*
 * Assembles interface elements from a few small pieces. Rect and Fill make the positioned object,
 * Picture and Label put a graphic on it, and Panel and the BigButton overloads combine these.
 * Within a button or panel just one graphic catches taps, the button's image or the panel's body;
 * labels and shadows let them through. Text sizes and label places in buttons are fractions of the
 * button's height, so they scale with it.
 */
#include "src/ui/UiKit.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game::ui {

fc::GameObject* Canvas(const std::string& name, int sortingOrder) {
  fc::GameObject* g = fc::GameObject::Create(name);
  g->AddComponent<fc::RectTransform>();
  g->AddComponent<fc::Canvas>()->sortingOrder = sortingOrder;
  return g;
}

fc::GameObject* Rect(const std::string& name, fc::GameObject* parent, fc::Vec2 anchor,
                     fc::Vec2 position, fc::Vec2 size) {
  fc::GameObject* g = fc::GameObject::Create(name, parent);
  auto* rt = g->AddComponent<fc::RectTransform>();
  // Both anchors coincide, so `sizeDelta` is the element's size itself, whatever the size of the
  // parent.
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

fc::Image* Picture(fc::GameObject* g, fc::Vec4 color, bool catchesTaps) {
  auto* image = g->AddComponent<fc::Image>();
  image->color = color;
  image->raycastTarget = catchesTaps;
  return image;
}

fc::Image* Panel(fc::GameObject* g, fc::Vec4 color, bool shadow) {
  // Children are drawn after their parent, so the shadow and the body are the container's first
  // children and whatever the caller adds next lies on top of them.
  if (shadow) {
    fc::GameObject* s = Fill("Shadow", g);
    auto* rt = fc::RectTransform::Of(s);
    // The offsets widen the shadow by 6 pixels on each side and shift it down: its top lies 2
    // below the panel's top, its bottom 18 below the panel's bottom. Behind a 400 × 200 panel it
    // is 412 × 216.
    rt->SetOffsetMin({-6.f, -18.f});
    rt->SetOffsetMax({6.f, -2.f});
    Picture(s, kShadow)->type = fc::Image::Type::Sliced;
  }
  // The panel catches taps so that a tap on it does not fall through to what is below.
  auto* image = Picture(Fill("Body", g), color, true);
  image->type = fc::Image::Type::Sliced;
  return image;
}

fc::Text* Label(fc::GameObject* g, const std::string& text, int fontSize) {
  auto* t = g->AddComponent<fc::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->bold = true;
  t->outline = true;
  t->outlineColor = kOutline;
  t->bestFit = true;
  // Labels usually lie over a button's image; were they to catch taps, they would take them from
  // the button.
  t->raycastTarget = false;
  return t;
}

fc::Text* Label(const std::string& name, fc::GameObject* parent, const std::string& text,
                int fontSize, fc::Vec2 anchor, fc::Vec2 position, fc::Vec2 size) {
  return Label(Rect(name, parent, anchor, position, size), text, fontSize);
}

namespace {
fc::Button* ButtonBody(const std::string& name, fc::GameObject* parent, fc::Vec4 color,
                       fc::Vec2 anchor, fc::Vec2 position, fc::Vec2 size) {
  fc::GameObject* g = Rect(name, parent, anchor, position, size);
  // The button's own image takes the taps (a Button needs a graphic that catches them).
  Picture(g, color, true)->type = fc::Image::Type::Sliced;
  return g->AddComponent<fc::Button>();
}
}  // namespace

fc::Button* BigButton(const std::string& name, fc::GameObject* parent, const std::string& label,
                      fc::Vec4 color, fc::Vec2 anchor, fc::Vec2 position, fc::Vec2 size) {
  fc::Button* button = ButtonBody(name, parent, color, anchor, position, size);
  // The font size is 42% of the height, cut to a whole number: a button 100 high asks for 42. Best
  // fit then shrinks a text too long for it.
  Label(Fill("Label", button->gameObject()), label, static_cast<int>(size.y * 0.42f));
  return button;
}

fc::Button* BigButton(const std::string& name, fc::GameObject* parent, const std::string& label,
                      const std::string& subName, fc::Text** sub, fc::Vec4 color, fc::Vec2 anchor,
                      fc::Vec2 position, fc::Vec2 size) {
  fc::Button* button = ButtonBody(name, parent, color, anchor, position, size);
  fc::GameObject* g = button->gameObject();
  // Both labels get this box, leaving 12 pixels free at each side. On a button 200 high the boxes
  // are 84 high, centred 34 above and 40 below the middle, with font sizes 60 and 48.
  const fc::Vec2 part{size.x - 24.f, size.y * 0.42f};
  Label("Label", g, label, static_cast<int>(size.y * 0.3f), {0.5f, 0.5f}, {0.f, size.y * 0.17f},
        part);
  fc::Text* second = Label(subName, g, "", static_cast<int>(size.y * 0.24f), {0.5f, 0.5f},
                           {0.f, -size.y * 0.2f}, part);
  // The second label starts empty for the caller to fill. Pass null for `sub` if the pointer is
  // not wanted.
  if (sub) *sub = second;
  return button;
}

}  // namespace game::ui
