/*
 * Gives UI tests a painter that writes down draw calls, a texture that has only a size, and a
 * fixture with a runtime, an event system and a canvas. RecordingPainter keeps stacks of clips and
 * opacities and stamps the top of each on an entry as it is made, so a test can check a shape
 * together with the state it was drawn under. The fixture's helpers turn calls into queued input
 * events, which wait for a frame to run. Down, Move, Up and Click run their frames themselves,
 * while Type and Key leave that to the caller.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Painter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace UiTest {

/// A picture of a given size that draws nothing.
class FakeTexture : public Engine::Texture {
 public:
  FakeTexture(int w, int h) : w_(w), h_(h) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }

 private:
  int w_, h_;
};

/// Records what is drawn, with the opacity and clip in force at each call.
class RecordingPainter : public Engine::Painter {
 public:
  struct Op {
    std::string kind;
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec4 color{1.0f};
    float opacity = 1.0f;   ///< product of the pushed opacities
    bool clipped = false;   ///< a clip was pushed
    Engine::UiRect clip;    ///< the innermost clip
    std::string text;
    float radius = 0.0f;
    float degrees = 0.0f;
    // Number of corners, filled in for polygons only.
    size_t points = 0;
    float size = 0.0f;     ///< a text's font size
    float stretch = 1.0f;  ///< and how much its picture is stretched
  };
  std::vector<Op> ops;
  std::vector<std::string> loaded;
  // Counts PushOpacity calls, not clips, and is not lowered by a pop.
  int pushes = 0;

  void FillRect(glm::vec2 min, glm::vec2 max, glm::vec4 color) override { Add("rect", min, max, color); }
  void FillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color) override {
    Add("rounded", min, max, color).radius = radius;
  }
  void FillCircle(glm::vec2 centre, float radius, glm::vec4 color) override {
    Add("circle", centre - glm::vec2(radius), centre + glm::vec2(radius), color).radius = radius;
  }
  void FillPolygon(const std::vector<glm::vec2>& points, glm::vec4 color) override {
    // Starts inverted so that the first point replaces both. With no points the entry keeps min
    // 1e9 and max -1e9.
    glm::vec2 min(1e9f), max(-1e9f);
    for (auto p : points) {
      min = glm::min(min, p);
      max = glm::max(max, p);
    }
    Add("polygon", min, max, color).points = points.size();
  }
  // Leaves no entry, so triangles do not show up in ops.
  void FillTriangles(const std::vector<glm::vec2>&, const std::vector<glm::vec4>&) override {}
  // The two ends are stored as given, so min may hold the larger coordinates. The end colour is
  // not kept.
  void Line(glm::vec2 from, glm::vec2 to, float, glm::vec4 fromColor, glm::vec4) override {
    Add("line", from, to, fromColor);
  }
  // Unlike a circle, a ring shows its radius only through its bounds; the radius of the entry
  // stays 0.
  void Ring(glm::vec2 centre, float radius, float, glm::vec4 color) override {
    Add("ring", centre - glm::vec2(radius), centre + glm::vec2(radius), color);
  }
  void Image(const Engine::Texture&, glm::vec2 min, glm::vec2 max, glm::vec4 tint, float degrees) override {
    Add("image", min, max, tint).degrees = degrees;
  }
  void Text(const std::string& utf8, glm::vec2 min, glm::vec2 max, const Engine::TextStyle& style) override {
    Op& op = Add("text", min, max, style.color);
    op.text = utf8;
    op.size = style.size;
    op.stretch = style.stretch;
  }
  // Half the font size for each byte, not each character: "OK" at size 20 is 20 wide, while one
  // Chinese character of three UTF-8 bytes is 30 wide.
  glm::vec2 MeasureText(const std::string& utf8, const Engine::TextStyle& style) override {
    return {static_cast<float>(utf8.size()) * style.size * 0.5f, style.size};
  }
  void PushClip(glm::vec2 min, glm::vec2 max) override {
    Engine::UiRect r{min, max};
    // Stores the overlap with the clip around it, so the top alone is the region in force and a
    // pop brings back the outer one.
    clips_.push_back(clips_.empty() ? r : clips_.back().Intersect(r));
  }
  // Needs a matching push before it, as PopOpacity does: pop_back on an empty vector is undefined.
  void PopClip() override { clips_.pop_back(); }
  void PushOpacity(float alpha) override {
    // Stores the running product, so 0.5 pushed inside 0.5 gives 0.25.
    opacity_.push_back(Opacity() * alpha);
    ++pushes;
  }
  void PopOpacity() override { opacity_.pop_back(); }
  std::shared_ptr<Engine::Texture> LoadTexture(const std::string& path) override {
    loaded.push_back(path);
    // The path "missing" plays a failed load. Other paths give a new 64 x 32 picture at each call,
    // even when loaded before.
    return path == "missing" ? nullptr : std::make_shared<FakeTexture>(64, 32);
  }

  bool Balanced() const { return clips_.empty() && opacity_.empty(); }

 private:
  float Opacity() const { return opacity_.empty() ? 1.0f : opacity_.back(); }
  // The returned reference points into ops and may dangle once another entry is added, so callers
  // fill in their extra fields at once.
  Op& Add(const char* kind, glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    Op op;
    op.kind = kind;
    op.min = min;
    op.max = max;
    op.color = color;
    op.opacity = Opacity();
    op.clipped = !clips_.empty();
    if (op.clipped) op.clip = clips_.back();
    ops.push_back(op);
    return ops.back();
  }
  std::vector<Engine::UiRect> clips_;
  std::vector<float> opacity_;
};

/// A runtime with an event system and one canvas, and helpers to make UI objects and to drive
/// the mouse one frame at a time.
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::InputSystem::Get();
    Engine::GameObject* es = runtime.NewGameObject("EventSystem");
    events = es->AddComponent<Engine::EventSystem>();
    canvasObject = runtime.NewGameObject("Canvas");
    canvasObject->AddComponent<Engine::RectTransform>();
    canvas = canvasObject->AddComponent<Engine::Canvas>();
  }

  /// A child of `parent` with point anchors at `anchor`, the pivot at its centre.
  Engine::GameObject* Add(const std::string& name, Engine::GameObject* parent, glm::vec2 size,
                          glm::vec2 position = {0.0f, 0.0f}, glm::vec2 anchor = {0.5f, 0.5f}) {
    Engine::GameObject* o = runtime.NewGameObject(name);
    o->GetTransform().SetParent(&parent->GetTransform(), false);
    auto* rt = o->AddComponent<Engine::RectTransform>();
    // With both anchors on one point, the size delta is the full size and the position is the
    // pivot's offset from that point.
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return o;
  }

  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) runtime.Frame(1.0 / 60.0);
  }
  // Only puts the event in the queue; the caller has to run a frame for it to take effect.
  void Queue(Engine::InputEvent::Kind kind, glm::vec2 p) {
    Engine::InputEvent e;
    e.kind = kind;
    e.position = p;
    Engine::InputSystem::Get().Queue(e);
  }
  void Down(glm::vec2 p) {
    Queue(Engine::InputEvent::Kind::PointerDown, p);
    Frame();
  }
  void Move(glm::vec2 p) {
    Queue(Engine::InputEvent::Kind::PointerMove, p);
    Frame();
  }
  void Up(glm::vec2 p) {
    Queue(Engine::InputEvent::Kind::PointerUp, p);
    Frame();
  }
  // Press and release fall in two separate frames.
  void Click(glm::vec2 p) {
    Down(p);
    Up(p);
  }
  void Type(const std::string& text) {
    Engine::InputEvent e;
    e.kind = Engine::InputEvent::Kind::Text;
    e.text = text;
    Engine::InputSystem::Get().Queue(e);
  }
  // Queues press and release together without running a frame, so call Frame() before checking the
  // result.
  void Key(Engine::Key key) {
    Engine::InputEvent down;
    down.kind = Engine::InputEvent::Kind::KeyDown;
    down.key = key;
    Engine::InputSystem::Get().Queue(down);
    Engine::InputEvent up = down;
    up.kind = Engine::InputEvent::Kind::KeyUp;
    Engine::InputSystem::Get().Queue(up);
  }

  Engine::Runtime runtime;
  // These three are null until SetUp has run, so a derived SetUp must call this one before using
  // them. The fixture does not delete them.
  Engine::EventSystem* events = nullptr;
  Engine::GameObject* canvasObject = nullptr;
  Engine::Canvas* canvas = nullptr;
};

}  // namespace UiTest
