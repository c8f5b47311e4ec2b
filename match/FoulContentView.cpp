#include "match/FoulContentView.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/tween/Tweens.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/Strings.h"
#include "match/VisitEndText.h"
#include "pool/PZLBallPoolManager.h"

#include <glm/glm.hpp>

using Reg::AppEventType;
using Reg::EventDistribute;

void FoulContentView::Start() {
  FoulAni = GetComponent<Engine::Animation>();
  // The strings are copied here, so changing these members after Start doesn't alter the tip.
  foulContentDic_[FoulType::HitError] = HitErrorContent;
  foulContentDic_[FoulType::WallNotEnough] = HitBoardContent;
  foulContentDic_[FoulType::WhiteBallInPocket] = WhiteEnterContent;
}

void FoulContentView::OnEnable() {
  EventDistribute::AddLintener(AppEventType::GAME_FOUL_TIPS_SHOW, Reg::Callback::Create(this, &FoulContentView::SetShowTips));
  EventDistribute::AddLintener(AppEventType::GAME_OVER, Reg::Callback::Create(this, &FoulContentView::OnGameOver));
}

void FoulContentView::OnDisable() {
  EventDistribute::RemoveLister(AppEventType::GAME_FOUL_TIPS_SHOW, Reg::Callback::Create(this, &FoulContentView::SetShowTips));
  EventDistribute::RemoveLister(AppEventType::GAME_OVER, Reg::Callback::Create(this, &FoulContentView::OnGameOver));
  pendingHide_.Kill();
}

std::string FoulContentView::TextFor(FoulType foul) const {
  // A judged shot always carries the None bit and may carry several fouls at once (13 = a
  // pocketed cue ball on a shot that reached no cushion): each listed foul gets its line.
  std::string text;
  for (const auto& [bit, line] : foulContentDic_) {
    if (!HasFlag(foul, bit)) continue;
    if (!text.empty()) text += '\n';
    text += Vorel::Strings::Get(line);
  }
  return text;
}

void FoulContentView::SetShowTips(const Reg::AppEvent& evt) {
  const std::string text = TextFor(evt.GetValue<FoulType>());
  if (text.empty()) return;
  ShowLine(text);
}

void FoulContentView::ShowLine(const std::string& text, bool good) {
  Engine::Text* label = content.Get();
  if (label) label->text = text;
  // The card behind the text takes the colour of the news.
  Engine::Transform* card = label ? label->GetTransform().Parent() : nullptr;
  if (auto* image = card ? card->GetGameObject().GetComponent<Engine::Image>() : nullptr) {
    if (!foulColor_) foulColor_ = image->color;
    image->color = good ? goodColor : *foulColor_;
  }
  Show();
}

void FoulContentView::OnGameOver(const Reg::AppEvent&) {
  // Only a room visit has a reason to give; a stand-alone game's end has its own card.
  const BallPoolCore::PZLBallPoolManager* visit = BallPoolCore::PZLBallPoolManager::GetInstance();
  if (!visit) return;
  const BallPoolCore::VisitEnd& end = visit->EndOfVisit();
  const std::string text = VisitEndText(end);
  if (text.empty()) return;
  // The local player won the rack: he cleared it, or the other side potted the black early.
  const bool localShot = end.shooterID == GameDataManager::GetPlayerID();
  const bool won = (end.reason == BallPoolCore::VisitEnd::Reason::RackCleared) == localShot &&
                   (end.reason == BallPoolCore::VisitEnd::Reason::RackCleared ||
                    end.reason == BallPoolCore::VisitEnd::Reason::BlackEarly);
  ShowLine(text, won);
}

void FoulContentView::Show() {
  Engine::Animation* animation = FoulAni.Get();
  if (animation) animation->Play(DisplayAni);
  pendingHide_.Kill();
  GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));  // a shake cut short leaves a tilt
  // With a clip of 0.5 s the shake runs from 0.5 to 0.8 s and the hide starts at 2.4 s; without an
  // Animation the wait is 0.
  const float firstWait = animation ? animation->ClipLength(DisableAni) : 0.0f;
  Engine::Ref<FoulContentView> self(this);
  pendingHide_ = Engine::Tweens::NewSequence()
                     .AppendInterval(firstWait)
                     .Append(Engine::Tweens::PunchRotation(GetTransform(), glm::vec3(0.0f, 0.0f, -10.0f), 0.3f, 2, 1.0f))
                     .AppendInterval(1.6f)
                     .AppendCallback([self] {
                       FoulContentView* view = self.Get();
                       if (!view) return;
                       if (Engine::Animation* a = view->FoulAni.Get()) a->Play(view->DisableAni);
                     });
}
