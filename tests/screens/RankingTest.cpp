/*
 * Checks the ranking screen with a filled, a shorter, an empty and an offline answer. Each test
 * builds a RankingContent, opens the view with it and reads the rows by their path in the view's
 * tree, through TextAt and ActiveAt. Expected wording is mostly taken from the same string table
 * as the screen, so those checks do not depend on one language.
 */
#include "screens/ranking/RankingUIView.h"

#include "engine/core/Transform.h"
#include "framework/util/Strings.h"
#include "screens/MenuScreenFixture.h"
#include "screens/common/ScreenParts.h"

#include <memory>
#include <string>

namespace {

std::shared_ptr<RankUserDataModel> Entry(int32_t id, const std::string& name, int32_t score, int32_t place) {
  return std::make_shared<RankUserDataModel>(RankUserDataModel{id, name, "", score, place});
}

class Ranking : public MenuScreen {
 protected:
  RankingUIView* Open(std::shared_ptr<RankingContent> content) {
    RankingUIView* view = UIManager::GetInstance()->Display<RankingUIView>(std::move(content));
    Seconds(0.5);
    return view;
  }
  static std::string TextAt(const Engine::Transform& root, const std::string& path) {
    const auto* text = ScreenParts::At<Engine::Text>(&root, path);
    return text ? text->text : "<none>";
  }
  // Looks at the whole chain of parents, so an object under a hidden parent counts as inactive. A
  // path that is not found also gives false.
  static bool ActiveAt(const Engine::Transform& root, const std::string& path) {
    const Engine::Transform* found = root.Find(path);
    return found && found->GetGameObject().ActiveInHierarchy();
  }
};

TEST_F(Ranking, ListsTheTopInOrderAndTagsAndPinsTheOwnPlace) {
  RankUserList ranking;
  // The null entry leaves no gap in the row names: Ada is rank0, Mira rank1 and id 12 rank2.
  ranking.lists = {Entry(11, "Ada Stone", 40, 1), nullptr, Entry(7, "Mira Okafor", 25, 2), Entry(12, "", 3, 3)};
  ranking.user = Entry(7, "Mira Okafor", 25, 2);
  RankingUIView* view = Open(std::make_shared<RankingContent>(ranking, 7));
  ASSERT_NE(view, nullptr);
  const Engine::Transform& list = view->GetTransform();
  EXPECT_EQ(view->RowsShown(), 3u) << "a null entry is left out";
  EXPECT_EQ(TextAt(list, "Root/List/Viewport/Content/rank0/Name"), "Ada Stone");
  EXPECT_EQ(TextAt(list, "Root/List/Viewport/Content/rank0/Badge/Rank"), "1");
  EXPECT_EQ(TextAt(list, "Root/List/Viewport/Content/rank0/Score"), Vorel::Strings::Format("rank.balls", 40));
  EXPECT_FALSE(ActiveAt(list, "Root/List/Viewport/Content/rank0/You"));
  EXPECT_TRUE(ActiveAt(list, "Root/List/Viewport/Content/rank1/You")) << "the player's own line is tagged";
  // An entry with an empty name is shown by its id, here 12.
  EXPECT_EQ(TextAt(list, "Root/List/Viewport/Content/rank2/Name"), Vorel::Strings::Format("rank.player", 12));
  EXPECT_TRUE(ActiveAt(list, "Root/Own/ownRow/You"));
  EXPECT_EQ(TextAt(list, "Root/Own/ownRow/Badge/Rank"), "2");
  EXPECT_FALSE(ActiveAt(list, "Root/List/Empty"));

  // Shown again with a shorter answer: no line of the first one is left over, and an unranked
  // player's own line says so.
  UIManager::GetInstance()->Disable<RankingUIView>();
  Seconds(0.5);
  // `user` is not set this time and id 7 is not in the list, so the player's own line has no place
  // to show.
  RankUserList shorter;
  shorter.lists = {Entry(11, "Ada Stone", 41, 1)};
  view = Open(std::make_shared<RankingContent>(shorter, 7));
  EXPECT_EQ(view->RowsShown(), 1u);
  EXPECT_EQ(TextAt(view->GetTransform(), "Root/Own/ownRow/Score"), Vorel::Strings::Get("rank.unranked"));
  EXPECT_EQ(TextAt(view->GetTransform(), "Root/Own/ownRow/Badge/Rank"), "-");
}

TEST_F(Ranking, OfflineOrEmptyItSaysWhyAndStillCloses) {
  struct Case {
    std::shared_ptr<RankingContent> content;
    const char* key;
    bool ownShown;
  };
  // Content made without arguments stands for offline and hides the own line. An empty list with
  // player id 7 is a real answer, so the own line stays.
  for (const Case& c : {Case{std::make_shared<RankingContent>(), "rank.offline", false},
                        Case{std::make_shared<RankingContent>(RankUserList{}, 7), "rank.empty", true}}) {
    RankingUIView* view = Open(c.content);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->RowsShown(), 0u) << c.key;
    EXPECT_TRUE(ActiveAt(view->GetTransform(), "Root/List/Empty")) << c.key;
    EXPECT_EQ(TextAt(view->GetTransform(), "Root/List/Empty"), Vorel::Strings::Get(c.key));
    EXPECT_EQ(ActiveAt(view->GetTransform(), "Root/Own"), c.ownShown) << c.key;
    auto* close = ScreenParts::At<Engine::Button>(&view->GetTransform(), "Root/Close");
    ASSERT_NE(close, nullptr);
    // Closes through the button itself, which also leaves the view closed before the next case
    // opens it.
    close->onClick.Invoke();
    Seconds(0.5);
    EXPECT_FALSE(Shown<RankingUIView>()) << c.key;
  }
}

}  // namespace
