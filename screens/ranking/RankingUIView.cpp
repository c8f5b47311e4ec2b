/*
 * Fills the ranking screen from the content handed to Display. StartUp finds the fixed parts once
 * and makes the pinned own line; Display then hides all lines, refills as many as it needs through
 * Row and RankingItem::Show, and falls back to a notice when there is no online ranking or nothing
 * to list. Lines are kept in rows_ and reused between showings, so Show has to overwrite whatever
 * an earlier player left on a line.
 */
#include "screens/ranking/RankingUIView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "framework/util/AppUtil.h"
#include "framework/util/Strings.h"
#include "framework/views/UIManager.h"
#include "screens/common/ScreenParts.h"

#include <exception>

using ScreenParts::At;

// ---- one line ----

void RankingItem::Find() {
  // Awake and Show both come here, and whichever is first does the search. A reference that is
  // already set is kept; only empty ones are looked up by path.
  if (found_) return;
  found_ = true;
  const Engine::Transform* self = &GetTransform();
  if (!background) background = GetGameObject()->GetComponent<Engine::Image>();
  if (!badge) badge = At<Engine::Image>(self, "Badge");
  if (!rank) rank = At<Engine::Text>(self, "Badge/Rank");
  if (!photo) photo = At<Engine::Image>(self, "Portrait/mask/titlePhoto");
  if (!userName) userName = At<Engine::Text>(self, "Name");
  if (!score) score = At<Engine::Text>(self, "Score");
  if (!you) you = ScreenParts::ObjectAt(*self, "You");
}

void RankingItem::Show(const RankUserDataModel& entry, bool own) {
  Find();
  // Place 2 gets silverColor with podiumText, place 4 gets badgeColor with badgeText, and place 0
  // means unranked and shows "-".
  const bool podium = entry.Ranking >= 1 && entry.Ranking <= 3;
  if (auto* image = background.Get()) image->color = own ? ownColor : rowColor;
  if (auto* image = badge.Get()) {
    image->color = entry.Ranking == 1 ? goldColor : entry.Ranking == 2 ? silverColor : entry.Ranking == 3 ? bronzeColor : badgeColor;
  }
  if (auto* text = rank.Get()) {
    text->text = entry.Ranking > 0 ? std::to_string(entry.Ranking) : "-";
    text->color = podium ? podiumText : badgeText;
  }
  if (auto* text = userName.Get()) {
    text->text = entry.Name.empty() ? Vorel::Strings::Format("rank.player", entry.UserId) : entry.Name;
  }
  if (auto* text = score.Get()) text->text = Vorel::Strings::Format("rank.balls", entry.Score);
  if (auto* tag = you.Get()) tag->SetActive(own);
  // A line reused for another player drops the picture it showed; a newer one replaces one still
  // on its way.
  if (entry.ProfileUrl != photoShown_) {
    // The old load must be stopped first, or its picture could arrive after the new player's and
    // replace it.
    if (loading_) Engine::StopRoutine(*loading_);
    loading_.reset();
    // Remembered before the load has finished, so showing the same address again starts no second
    // load.
    photoShown_ = entry.ProfileUrl;
    if (auto* image = photo.Get()) image->sprite = "Images/DefaultAvatar";
    if (photo && !entry.ProfileUrl.empty()) loading_ = StartRoutine(AppUtil::LoadSpriteToUrl(entry.ProfileUrl, photo));
  }
}

// ---- the screen ----

void RankingUIView::StartUp() {
  UIView::StartUp();
  const Engine::Transform& self = GetTransform();
  content_ = ScreenParts::ObjectAt(self, "Root/List/Viewport/Content");
  own_ = ScreenParts::ObjectAt(self, "Root/Own");
  empty_ = At<Engine::Text>(&self, "Root/List/Empty");
  if (!content_ || !own_ || !empty_) Engine::Log().error("RankingUIView: a part of the ranking screen is missing");
  ScreenParts::Wire(self, "Root/Close", [] { UIManager::GetInstance()->Disable<RankingUIView>(); }, "RankingUIView");
  if (Engine::GameObject* own = own_.Get()) {
    // If the template cannot be made, ownItem_ stays empty, Display skips the own line and the
    // list still works.
    try {
      Engine::GameObject* item = Engine::Instantiate(ITEM_TEMPLATE, &own->GetTransform());
      item->SetName("ownRow");
      if (auto* rect = item->GetComponent<Engine::RectTransform>()) rect->Stretch();
      ownItem_ = item->GetComponent<RankingItem>();
    } catch (const std::exception& e) {
      Engine::Log().error("RankingUIView: the own line cannot be made from '{}': {}", ITEM_TEMPLATE, e.what());
    }
  }
}

RankingItem* RankingUIView::Row(size_t i) {
  // Grows the pool up to index i: with 3 lines and i = 4, it makes "rank3" and "rank4". Null means
  // that no line can be had.
  while (rows_.size() <= i) {
    Engine::GameObject* parent = content_.Get();
    if (!parent) return nullptr;
    try {
      Engine::GameObject* item = Engine::Instantiate(ITEM_TEMPLATE, &parent->GetTransform());
      item->SetName("rank" + std::to_string(rows_.size()));
      rows_.emplace_back(item->GetComponent<RankingItem>());
    } catch (const std::exception& e) {
      Engine::Log().error("RankingUIView: lines cannot be made from '{}': {}", ITEM_TEMPLATE, e.what());
      return nullptr;
    }
  }
  return rows_[i].Get();
}

size_t RankingUIView::RowsShown() const {
  size_t shown = 0;
  // Counts active lines, not the pool's size: after a list of 10 and then one of 4, the pool holds
  // 10 and this gives 4.
  for (const auto& row : rows_) {
    if (const RankingItem* item = row.Get(); item && item->GetGameObject()->ActiveSelf()) ++shown;
  }
  return shown;
}

void RankingUIView::ShowNotice(const std::string& text) {
  if (auto* label = empty_.Get()) {
    label->text = text;
    label->GetGameObject()->SetActive(true);
  }
}

void RankingUIView::Display(ContentPtr content) {
  // Passed on without a move, because content is read again below.
  UIView::Display(content);
  // A shorter list than last time would otherwise leave old players standing below it.
  for (const auto& row : rows_) {
    if (RankingItem* item = row.Get()) item->GetGameObject()->SetActive(false);
  }
  if (auto* label = empty_.Get()) label->GetGameObject()->SetActive(false);
  const auto* ranking = dynamic_cast<const RankingContent*>(content.get());
  Engine::GameObject* own = own_.Get();
  // The cast gives null for missing content and for content of another type, so both end in the
  // offline notice too.
  if (!ranking || !ranking->online) {
    if (own) own->SetActive(false);
    ShowNotice(Vorel::Strings::Get("rank.offline"));
    return;
  }
  size_t shown = 0;
  for (const auto& entry : ranking->ranking.lists) {
    // A null entry uses up no line, since shown advances only after a line has been filled.
    if (!entry) continue;
    RankingItem* item = Row(shown);
    if (!item) break;
    item->Show(*entry, entry->UserId == ranking->localId);
    item->GetGameObject()->SetActive(true);
    ++shown;
  }
  if (shown == 0) ShowNotice(Vorel::Strings::Get("rank.empty"));
  // The own place stays in sight under the list, however far down it is; unranked, it says so.
  if (own) own->SetActive(true);
  if (RankingItem* item = ownItem_.Get()) {
    RankUserDataModel me;
    if (ranking->ranking.user) {
      me = *ranking->ranking.user;
    } else {
      me.UserId = ranking->localId;
      me.Ranking = 0;
    }
    item->Show(me, true);
    // Has to follow Show, which writes a ball count into the same text.
    if (!ranking->ranking.user) {
      if (auto* text = item->score.Get()) text->text = Vorel::Strings::Get("rank.unranked");
    }
  }
}
