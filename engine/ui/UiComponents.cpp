/*
 * Fills the shared component registry with the UI component types, giving for each one the names a
 * JSON template may use and the way each value reaches the component. Small parsers turn JSON into
 * colours, margins and enum values, and throw std::invalid_argument with the accepted forms when
 * the input fits none of them. Template helpers add the values that several types share, such as
 * those of graphics, selectables and layout groups. The registration function at the end takes one
 * type after another, calls the helpers that suit it and then adds the type's own values.
 * Everything it sets up lives in the registry; nothing is kept here.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/JsonGlm.h"
#include "engine/core/Template.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RenderCache.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

using nlohmann::json;

namespace UiJson {

// Tells the two notations apart by JSON type: a string is read as hex pairs, an array as plain
// numbers. Anything else, including an array of the wrong length, reaches the throw at the end.
glm::vec4 ParseColor(const json& j) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // Seven characters are '#' plus three pairs, nine are '#' plus four. The length test comes
    // first, so s[0] is read only from a string that has characters.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
      throw std::invalid_argument("a colour string is \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    // Starting from 1 in all four channels leaves alpha opaque when the string has no fourth pair.
    glm::vec4 c{1.0f};
    // i counts hex digits after the '#', so the pair starts at i + 1 and fills channel i / 2. For
    // "#FF8000", i runs 0, 2, 4 and gives 255/255 = 1, 128/255 = about 0.502 and 0; alpha stays 1.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      c[static_cast<int>(i / 2)] = static_cast<float>(std::stoi(s.substr(i + 1, 2), nullptr, 16)) / 255.0f;
    }
    return c;
  }
  // Array channels are stored as given, with no division by 255 and no clamping: [1, 0.5, 0]
  // becomes (1, 0.5, 0, 1).
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    glm::vec4 c{1.0f};
    for (size_t i = 0; i < j.size(); ++i) c[static_cast<int>(i)] = j[i].get<float>();
    return c;
  }
  throw std::invalid_argument("a colour is [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\"");
}

}  // namespace UiJson

namespace {

// Finds the enum value whose name equals the JSON string exactly, case included. Callers name E
// themselves because it cannot be deduced from a nested braced list. JSON that is not a string
// makes get throw the JSON library's own type error.
template <class E>
E ParseEnum(const json& j, std::initializer_list<std::pair<const char*, E>> names) {
  const std::string s = j.get<std::string>();
  std::string known;
  for (const auto& [name, value] : names) {
    if (s == name) return value;
    // Names are collected as they are passed over, so when no name matches, the message lists all
    // the accepted ones, separated by commas.
    known += (known.empty() ? "" : ", ") + std::string(name);
  }
  throw std::invalid_argument("unknown value '" + s + "' (" + known + ")");
}

// Shared by a text's alignment and a layout group's childAlignment, so both accept the same nine
// names.
TextAnchor ParseAnchor(const json& j) {
  return ParseEnum<TextAnchor>(j, {{"UpperLeft", TextAnchor::UpperLeft},
                                   {"UpperCenter", TextAnchor::UpperCenter},
                                   {"UpperRight", TextAnchor::UpperRight},
                                   {"MiddleLeft", TextAnchor::MiddleLeft},
                                   {"MiddleCenter", TextAnchor::MiddleCenter},
                                   {"MiddleRight", TextAnchor::MiddleRight},
                                   {"LowerLeft", TextAnchor::LowerLeft},
                                   {"LowerCenter", TextAnchor::LowerCenter},
                                   {"LowerRight", TextAnchor::LowerRight}});
}

// Shared by Slider and Scrollbar; a new direction must be added here before templates can name it.
UiDirection ParseDirection(const json& j) {
  return ParseEnum<UiDirection>(j, {{"LeftToRight", UiDirection::LeftToRight},
                                    {"RightToLeft", UiDirection::RightToLeft},
                                    {"BottomToTop", UiDirection::BottomToTop},
                                    {"TopToBottom", UiDirection::TopToBottom}});
}

/// Margins: one number for all sides, or [left, bottom, right, top].
glm::vec4 ParseMargins(const json& j) {
  // Lets "stretch": true mean filling the parent with no margins.
  if (j.is_boolean()) return glm::vec4(0.0f);
  if (j.is_number()) return glm::vec4(j.get<float>());
  if (j.is_array() && j.size() == 4) return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  throw std::invalid_argument("margins are true, a number or [left, bottom, right, top]");
}

ContentSizeFitter::FitMode ParseFit(const json& j) {
  return ParseEnum<ContentSizeFitter::FitMode>(
      j, {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
          {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
}

// Goes through SetEnabled rather than binding a field. T is the concrete component type, so the
// same helper serves graphics, selectables, layout groups and plain components.
template <class T>
void EnabledValue(ComponentRegistry::Registration<T>& r) {
  r.Value("enabled", [](T& c, const json& v) { c.SetEnabled(v.get<bool>()); });
}

// T must derive from Graphic, since the raycast flag is bound through a pointer to the base
// class's member. Also adds "enabled", so callers need not do so themselves.
template <class T>
void GraphicValues(ComponentRegistry::Registration<T>& r) {
  r.Value("color", [](T& g, const json& v) { g.color = UiJson::ParseColor(v); })
      .Field("raycastTarget", &Graphic::raycastTarget);
  EnabledValue(r);
}

// Values common to the controls built on Selectable; T must derive from it. Also adds "enabled".
template <class T>
void SelectableValues(ComponentRegistry::Registration<T>& r) {
  r.Field("interactable", &Selectable::interactable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Value("transition",
             [](T& s, const json& v) {
               s.transition = ParseEnum<Selectable::Transition>(
                   v, {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}});
             })
      .Value("colors", [](T& s, const json& v) {
        // Only the keys present are written, so {"pressedColor": "#000000"} changes that one
        // colour and leaves the rest of the block as it was. An unknown key throws instead of
        // being skipped, which brings spelling mistakes to light.
        for (const auto& [key, value] : v.items()) {
          if (key == "normalColor") {
            s.colors.normalColor = UiJson::ParseColor(value);
          } else if (key == "pressedColor") {
            s.colors.pressedColor = UiJson::ParseColor(value);
          } else if (key == "disabledColor") {
            s.colors.disabledColor = UiJson::ParseColor(value);
          } else if (key == "colorMultiplier") {
            s.colors.colorMultiplier = value.template get<float>();
          } else if (key == "fadeDuration") {
            s.colors.fadeDuration = value.template get<float>();
          } else {
            throw std::invalid_argument("colors have no value '" + key + "'");
          }
        }
      });
  EnabledValue(r);
}

// "spacing" is left to the callers, because the grid takes a pair where the other two groups take
// a single number.
template <class T>
void LayoutGroupValues(ComponentRegistry::Registration<T>& r) {
  r.Value("padding",
          [](T& g, const json& v) {
            // [left, right, top, bottom], as the group stores it.
            if (v.is_number()) {
              // One number fills all four sides. The array order differs from that of
              // ParseMargins, so that parser cannot be reused here: [1, 2, 3, 4] means right 2
              // here but bottom 2 there.
              g.padding = glm::vec4(v.get<float>());
            } else if (v.is_array() && v.size() == 4) {
              g.padding = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
            } else {
              throw std::invalid_argument("padding is a number or [left, right, top, bottom]");
            }
          })
      .Value("childAlignment", [](T& g, const json& v) { g.childAlignment = ParseAnchor(v); })
      .Field("childControlWidth", &LayoutGroup::childControlWidth)
      .Field("childControlHeight", &LayoutGroup::childControlHeight);
  EnabledValue(r);
}

}  // namespace

// Field binds a JSON name straight to a member, while Value runs a function for setters, enums and
// conversions. The quoted names are what templates write, so changing one breaks the templates
// that use it, whereas a member can be renamed freely.
void RegisterUiComponents() {
  auto& registry = ComponentRegistry::Instance();

  registry.Register<RectTransform>("RectTransform")
      .Value("anchorMin", [](RectTransform& t, const json& v) { t.SetAnchorMin(v.get<glm::vec2>()); })
      .Value("anchorMax", [](RectTransform& t, const json& v) { t.SetAnchorMax(v.get<glm::vec2>()); })
      .Value("pivot", [](RectTransform& t, const json& v) { t.SetPivot(v.get<glm::vec2>()); })
      .Value("anchoredPosition", [](RectTransform& t, const json& v) { t.SetAnchoredPosition(v.get<glm::vec2>()); })
      .Value("sizeDelta", [](RectTransform& t, const json& v) { t.SetSizeDelta(v.get<glm::vec2>()); })
      .Value("offsetMin", [](RectTransform& t, const json& v) { t.SetTemplateOffsetMin(v.get<glm::vec2>()); })
      .Value("offsetMax", [](RectTransform& t, const json& v) { t.SetTemplateOffsetMax(v.get<glm::vec2>()); })
      .Value("stretch", [](RectTransform& t, const json& v) {
        // Anchors over the whole parent with margins: true, a number, or [left, bottom, right, top].
        const glm::vec4 m = ParseMargins(v);
        // Right and top margins are negated because the max offset runs from the parent's top
        // right corner, where inward is negative. [10, 20, 30, 40] gives offsets (10, 20) and
        // (-30, -40), which leaves 360 x 240 inside a 400 x 300 parent.
        t.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        t.SetTemplateOffsetMin({m.x, m.y});
        t.SetTemplateOffsetMax({-m.z, -m.w});
      });

  // The registration is kept in a variable because the helpers take it by non-const reference,
  // which a temporary cannot bind to.
  auto canvas = registry.Register<Canvas>("Canvas");
  canvas.Field("sortingOrder", &Canvas::sortingOrder);
  EnabledValue(canvas);
  auto group = registry.Register<CanvasGroup>("CanvasGroup");
  group.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  EnabledValue(group);
  auto mask = registry.Register<RectMask2D>("RectMask2D");
  EnabledValue(mask);
  auto kept = registry.Register<RenderCache>("RenderCache");
  EnabledValue(kept);

  auto image = registry.Register<Image>("Image");
  GraphicValues(image);
  image.Field("sprite", &Image::sprite)
      .Field("cornerRadius", &Image::cornerRadius)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("preserveAspect", &Image::preserveAspect)
      .Value("shape",
             [](Image& i, const json& v) {
               i.shape = ParseEnum<ImageShape>(v, {{"Rectangle", ImageShape::Rectangle}, {"Ellipse", ImageShape::Ellipse}});
             })
      .Value("imageType",
             [](Image& i, const json& v) {
               // The template name is "imageType" although the member it sets is `type`.
               i.type = ParseEnum<ImageType>(v, {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
             })
      .Value("fillMethod", [](Image& i, const json& v) {
        i.fillMethod =
            ParseEnum<FillMethod>(v, {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}});
      });

  auto text = registry.Register<Text>("Text");
  GraphicValues(text);
  text.Field("text", &Text::text)
      .Value("textKey", [](Text& t, const json& v) { t.SetKey(v.get<std::string>()); })
      .Field("fontSize", &Text::fontSize)
      .Field("wrap", &Text::wrap)
      .Field("bold", &Text::bold)
      .Value("alignment", [](Text& t, const json& v) { t.alignment = ParseAnchor(v); });

  registry.Register<EventSystem>("EventSystem").Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);

  auto button = registry.Register<Button>("Button");
  SelectableValues(button);

  auto toggle = registry.Register<Toggle>("Toggle");
  SelectableValues(toggle);
  // The initial state is set without notifying, so loading a template does not call onValueChanged
  // listeners.
  toggle.Field("graphic", &Toggle::graphic)
      .Field("group", &Toggle::group)
      .Value("isOn", [](Toggle& t, const json& v) { t.SetIsOnWithoutNotify(v.get<bool>()); });
  // A group lists no toggles in its template; each toggle names its group through its own "group"
  // value.
  registry.Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);

  auto slider = registry.Register<Slider>("Slider");
  SelectableValues(slider);
  // "value" uses the setter that does not notify, as the toggle does; the limits are written
  // directly to their fields.
  slider.Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Value("direction", [](Slider& s, const json& v) { s.direction = ParseDirection(v); })
      .Value("value", [](Slider& s, const json& v) { s.SetValueWithoutNotify(v.get<float>()); });

  auto scrollbar = registry.Register<Scrollbar>("Scrollbar");
  SelectableValues(scrollbar);
  scrollbar.Field("handleRect", &Scrollbar::handleRect)
      .Field("numberOfSteps", &Scrollbar::numberOfSteps)
      .Value("direction", [](Scrollbar& s, const json& v) { s.direction = ParseDirection(v); })
      .Value("value", [](Scrollbar& s, const json& v) { s.SetValueWithoutNotify(v.get<float>()); })
      .Value("size", [](Scrollbar& s, const json& v) { s.SetSize(v.get<float>()); });

  // Takes "enabled" alone from the helpers, since the selectable values are not offered for a
  // scroll area.
  auto scroll = registry.Register<ScrollRect>("ScrollRect");
  scroll.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
      .Field("verticalScrollbar", &ScrollRect::verticalScrollbar)
      .Value("movementType", [](ScrollRect& s, const json& v) {
        s.movementType = ParseEnum<ScrollRect::MovementType>(v, {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                                                 {"Elastic", ScrollRect::MovementType::Elastic},
                                                                 {"Clamped", ScrollRect::MovementType::Clamped}});
      });
  EnabledValue(scroll);

  auto input = registry.Register<InputField>("InputField");
  SelectableValues(input);
  input.Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("readOnly", &InputField::readOnly)
      .Value("contentType",
             [](InputField& f, const json& v) {
               f.contentType = ParseEnum<InputField::ContentType>(v, {{"Standard", InputField::ContentType::Standard},
                                                                      {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                                                      {"Alphanumeric", InputField::ContentType::Alphanumeric},
                                                                      {"Password", InputField::ContentType::Password}});
             })
      .Value("text", [](InputField& f, const json& v) { f.SetTextWithoutNotify(v.get<std::string>()); });

  auto vertical = registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  LayoutGroupValues(vertical);
  // Row and column groups have one gap, a single float held by the LayoutGroup base.
  vertical.Field("spacing", &LayoutGroup::spacing);
  auto horizontal = registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  LayoutGroupValues(horizontal);
  horizontal.Field("spacing", &LayoutGroup::spacing);
  auto grid = registry.Register<GridLayoutGroup>("GridLayoutGroup");
  LayoutGroupValues(grid);
  grid.Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("constraintCount", &GridLayoutGroup::constraintCount)
      .Value("spacing",
             [](GridLayoutGroup& g, const json& v) {
               // A single number gives the same gap on both axes, so 8 becomes (8, 8); otherwise
               // the value is read as a pair.
               g.cellSpacing = v.is_number() ? glm::vec2(v.get<float>()) : v.get<glm::vec2>();
             })
      .Value("constraint", [](GridLayoutGroup& g, const json& v) {
        g.constraint = ParseEnum<GridLayoutGroup::Constraint>(
            v, {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
      });
  registry.Register<ContentSizeFitter>("ContentSizeFitter")
      .Value("horizontalFit", [](ContentSizeFitter& f, const json& v) { f.horizontalFit = ParseFit(v); })
      .Value("verticalFit", [](ContentSizeFitter& f, const json& v) { f.verticalFit = ParseFit(v); });

  registry.Register<Animation>("Animation")
      .Field("clip", &Animation::clip)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Value("clips", [](Animation& a, const json& v) {
        // Looping over a JSON object would visit its member values, so a lone clip written without
        // brackets would be taken for several clips. The check rejects it first.
        if (!v.is_array()) throw std::invalid_argument("clips is an array of clips");
        // Clips are added in array order, on top of whatever the component already holds.
        for (const auto& c : v) a.AddClip(AnimationClip::FromJson(c));
      });
}

}  // namespace Engine
