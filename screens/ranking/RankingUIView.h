#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/views/AbsContent.h"
#include "framework/views/UIView.h"
#include "wire/RankUserDataModel.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// What the ranking screen shows: the answer of GetRankUserList, or (`online` false) the notice
/// that rankings need a server.
class RankingContent : public AbsContent {
 public:
  RankingContent() = default;
  RankingContent(RankUserList ranking, int32_t localId) : online(true), ranking(std::move(ranking)), localId(localId) {}

  bool online = false;
  RankUserList ranking;
  int32_t localId = 0;
};

/// One line of the ranking: place, ringed portrait, name and balls potted; the player's own line
/// is tinted and tagged.
class RankingItem : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override { Find(); }

  void Show(const RankUserDataModel& entry, bool own);

  Engine::Ref<Engine::Image> background;
  Engine::Ref<Engine::Image> badge;
  Engine::Ref<Engine::Text> rank;
  Engine::Ref<Engine::Image> photo;
  Engine::Ref<Engine::Text> userName;
  Engine::Ref<Engine::Text> score;
  Engine::Ref<Engine::GameObject> you;

  // From the template (theme values): the line's tint, own or not, and the badges of the first
  // three places and of the others.
  glm::vec4 rowColor{1.0f};
  glm::vec4 ownColor{1.0f};
  glm::vec4 goldColor{1.0f};
  glm::vec4 silverColor{1.0f};
  glm::vec4 bronzeColor{1.0f};
  glm::vec4 badgeColor{1.0f};
  glm::vec4 badgeText{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 podiumText{0.0f, 0.0f, 0.0f, 1.0f};

 private:
  void Find();
  bool found_ = false;
  std::string photoShown_;
  std::optional<Engine::RoutineHandle> loading_;
};

/// The hall's ranking: the top players in a scrolling list, the player's own place pinned under
/// it (also when he is past the top), and Close. Offline it says that rankings need a server.
class RankingUIView : public UIView {
 public:
  static constexpr const char* ITEM_TEMPLATE = "View/RankingItem";

  UIViewLayerModel Layer() const override { return UIViewLayerModel::DailyMessionUI; }
  uint32_t FrameHooks() const override { return 0; }

  void Display(ContentPtr content) override;

  /// The rows shown for the top (the own line under the list is not one of them).
  size_t RowsShown() const;

 protected:
  void StartUp() override;

 private:
  RankingItem* Row(size_t i);
  void ShowNotice(const std::string& text);

  Engine::Ref<Engine::GameObject> content_;
  Engine::Ref<Engine::GameObject> own_;
  Engine::Ref<RankingItem> ownItem_;
  Engine::Ref<Engine::Text> empty_;
  std::vector<Engine::Ref<RankingItem>> rows_;
};
