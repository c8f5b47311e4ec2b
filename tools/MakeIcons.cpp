// Writes the game's generated pictures into a resources folder:
//   Images/Balls/Ball1.png ... Ball15.png  ball icons, 64 x 64, transparent around the ball
//   Images/DefaultAvatar.png               the portrait shown before a player's own, 128 x 128
//
// The ball icons are the table's own balls: each is drawn by the engine's SphereRenderer with
// the colour, stripe and number that the table scene (resources/Scenes/Game.json) gives it, so
// the scoreboard and the table always agree. Regenerate after changing the balls' look:
//
//   cmake --build build --target make_icons && build/tools/make_icons resources
//
// Drawing happens offscreen (no display needed). Each ball is drawn at four times the icon's
// size over black and over white; the difference of the two gives each pixel's coverage, so
// the soft edge keeps its true transparency, and a 4 x 4 average makes the icon.

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonGlm.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/PixelTexture.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SphereRenderer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kIcon = 64;
constexpr int kSupersample = 4;
constexpr int kDrawn = kIcon * kSupersample;  // the ball is drawn this many output pixels across
constexpr float kBallShare = 60.0f / 64.0f;   // of the icon's width, leaving room for the soft rim
constexpr float kPixelsPerUnit = 180.0f;      // a camera 2 units tall on a 720-pixel screen

void Write(const std::filesystem::path& file, const Engine::PixelTexture& picture) {
  const std::string png = Engine::EncodePng(picture);
  if (png.empty()) throw std::runtime_error("cannot encode " + file.string());
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  std::printf("wrote %s (%dx%d)\n", file.string().c_str(), picture.Width(), picture.Height());
}

/// The table scene's ball settings by number, read from the scene file.
std::map<int, nlohmann::json> TableBalls() {
  std::map<int, nlohmann::json> balls;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
    const std::string name = object.value("name", "");
    for (const auto& component : object.value("components", nlohmann::json::array())) {
      if (component.value("type", "") == "SphereRenderer" && component.value("number", 0) > 0) {
        balls[component["number"].get<int>()] = component;
      }
    }
    for (const auto& child : object.value("children", nlohmann::json::array())) walk(child);
  };
  for (const auto& root : Engine::Resources::LoadJson("Scenes/Game").at("objects")) walk(root);
  return balls;
}

/// The frame's centre square of kDrawn pixels, as 0xAARRGGBB with alpha 255.
std::shared_ptr<Engine::PixelTexture> DrawCentre(Engine::OffscreenTarget& target, const std::filesystem::path& scratch) {
  Engine::RenderSystem::Get().DrawFrame();
  target.EndFrame();
  if (!target.SaveScreenshot(scratch.string())) throw std::runtime_error("cannot take a picture of the ball");
  std::ifstream in(scratch, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  auto frame = Engine::DecodePicture(bytes, &why);
  if (!frame) throw std::runtime_error("cannot read the picture back: " + why);
  const int x0 = (frame->Width() - kDrawn) / 2;
  const int y0 = (frame->Height() - kDrawn) / 2;
  std::vector<uint32_t> square(static_cast<size_t>(kDrawn) * kDrawn);
  for (int y = 0; y < kDrawn; ++y) {
    for (int x = 0; x < kDrawn; ++x) square[static_cast<size_t>(y) * kDrawn + x] = frame->PixelAt(x0 + x, y0 + y);
  }
  return std::make_shared<Engine::PixelTexture>(kDrawn, kDrawn, std::move(square));
}

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xffu); }

/// The icon from the same drawing over black and over white, averaged down kSupersample times.
Engine::PixelTexture Matte(const Engine::PixelTexture& overBlack, const Engine::PixelTexture& overWhite) {
  std::vector<uint32_t> icon(static_cast<size_t>(kIcon) * kIcon);
  for (int iy = 0; iy < kIcon; ++iy) {
    for (int ix = 0; ix < kIcon; ++ix) {
      double alpha = 0.0;
      double colour[3] = {0.0, 0.0, 0.0};  // premultiplied: the picture over black
      for (int sy = 0; sy < kSupersample; ++sy) {
        for (int sx = 0; sx < kSupersample; ++sx) {
          const int x = ix * kSupersample + sx;
          const int y = iy * kSupersample + sy;
          const uint32_t b = overBlack.PixelAt(x, y);
          const uint32_t w = overWhite.PixelAt(x, y);
          double a = 0.0;
          for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            a += 1.0 - (Channel(w, shift) - Channel(b, shift)) / 255.0;
            colour[c] += Channel(b, shift) / 255.0;
          }
          alpha += std::clamp(a / 3.0, 0.0, 1.0);
        }
      }
      constexpr double n = kSupersample * kSupersample;
      alpha /= n;
      uint32_t pixel = 0;
      if (alpha > 0.5 / 255.0) {
        pixel = static_cast<uint32_t>(std::lround(alpha * 255.0)) << 24;
        for (int c = 0; c < 3; ++c) {
          const double straight = std::clamp(colour[c] / n / alpha, 0.0, 1.0);
          pixel |= static_cast<uint32_t>(std::lround(straight * 255.0)) << (16 - 8 * c);
        }
      }
      icon[static_cast<size_t>(iy) * kIcon + ix] = pixel;
    }
  }
  return Engine::PixelTexture(kIcon, kIcon, std::move(icon));
}

void MakeBallIcons(const std::filesystem::path& out) {
  const auto balls = TableBalls();
  Engine::Runtime runtime;
  auto target = std::make_shared<Engine::OffscreenTarget>(1280, 720);
  Engine::RenderSystem::Get().SetTarget(target);

  // Looking down like the table's camera: screen up is world +x, so a ball at rest shows its
  // number upright and a stripe's band across.
  Engine::GameObject* eye = runtime.NewGameObject("Main Camera");
  eye->SetTag("MainCamera");
  eye->GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
  eye->GetTransform().SetRotation(Engine::Math::Euler(90.0f, 90.0f, 0.0f));
  auto* camera = eye->AddComponent<Engine::Camera>();
  camera->orthographicSize = 720.0f / 2.0f / kPixelsPerUnit;

  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "cuehall-make-icons.png";
  for (int number = 1; number <= 15; ++number) {
    const auto found = balls.find(number);
    if (found == balls.end()) throw std::runtime_error(fmt::format("the table scene has no ball {}", number));
    const nlohmann::json& look = found->second;
    Engine::GameObject* object = runtime.NewGameObject(fmt::format("Ball{}", number));
    auto* ball = object->AddComponent<Engine::SphereRenderer>();
    ball->color = look.value("color", ball->color);
    ball->stripe = look.value("stripe", false);
    ball->number = number;
    ball->numberColor = look.value("numberColor", ball->numberColor);
    ball->discColor = look.value("discColor", ball->discColor);
    ball->radius = kDrawn * kBallShare * 0.5f / kPixelsPerUnit;
    ball->shadow = false;  // an icon sits on any background

    camera->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    const auto overBlack = DrawCentre(*target, scratch);
    camera->backgroundColor = {1.0f, 1.0f, 1.0f, 1.0f};
    const auto overWhite = DrawCentre(*target, scratch);
    Write(out / "Images" / "Balls" / fmt::format("Ball{}.png", number), Matte(*overBlack, *overWhite));

    Engine::Destroy(object);
    runtime.Frame(1.0 / 60.0);  // the destruction happens at the end of a frame
  }
  std::filesystem::remove(scratch);
  Engine::RenderSystem::Get().SetTarget(nullptr);
}

/// A neutral head-and-shoulders silhouette on a round blue-grey ground, transparent outside it.
void MakeDefaultAvatar(const std::filesystem::path& out) {
  constexpr int kSize = 128;
  constexpr int kSub = 4;
  const glm::vec3 groundTop(0.62f, 0.69f, 0.77f);
  const glm::vec3 groundBottom(0.42f, 0.49f, 0.58f);
  const glm::vec3 figure(0.93f, 0.95f, 0.97f);
  auto inGround = [](float x, float y) { return (x - 0.5f) * (x - 0.5f) + (y - 0.5f) * (y - 0.5f) <= 0.25f; };
  auto inFigure = [](float x, float y) {
    const float hx = x - 0.5f, hy = y - 0.39f;
    if (hx * hx + hy * hy <= 0.175f * 0.175f) return true;  // head
    const float sx = (x - 0.5f) / 0.34f, sy = (y - 0.97f) / 0.31f;
    return sx * sx + sy * sy <= 1.0f;  // shoulders
  };
  std::vector<uint32_t> pixels(static_cast<size_t>(kSize) * kSize);
  for (int py = 0; py < kSize; ++py) {
    for (int px = 0; px < kSize; ++px) {
      float ground = 0.0f, person = 0.0f;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSub) / kSize;
          const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSub) / kSize;
          if (!inGround(x, y)) continue;
          ground += 1.0f;
          if (inFigure(x, y)) person += 1.0f;
        }
      }
      if (ground <= 0.0f) continue;
      const float t = (static_cast<float>(py) + 0.5f) / kSize;
      const glm::vec3 back = glm::mix(groundTop, groundBottom, t);
      const glm::vec3 c = glm::mix(back, figure, person / ground);
      const float alpha = ground / (kSub * kSub);
      auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
      pixels[static_cast<size_t>(py) * kSize + px] =
          (byte(alpha) << 24) | (byte(c.x) << 16) | (byte(c.y) << 8) | byte(c.z);
    }
  }
  Write(out / "Images" / "DefaultAvatar.png", Engine::PixelTexture(kSize, kSize, std::move(pixels)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RESOURCES_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path out = argv[1];
    Engine::Resources::SetRoot(out);  // the balls' look comes from the same folder
    MakeBallIcons(out);
    MakeDefaultAvatar(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_icons: %s\n", e.what());
    return 1;
  }
  return 0;
}
