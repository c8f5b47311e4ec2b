#include "match/FoulContentView.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/Strings.h"

#include <glm/glm.hpp>

using Reg::AppEventType;
using Reg::EventDistribute;

void FoulContentView::Start() {
  FoulAni = GetComponent<Engine::Animation>();
  foulContentDic_[FoulType::HitError] = HitErrorContent;
  foulContentDic_[FoulType::WallNotEnough] = HitBoardContent;
  foulContentDic_[FoulType::WhiteBallInPocket] = WhiteEnterContent;
}

void FoulContentView::OnEnable() {
  EventDistribute::AddLintener(AppEventType::GAME_FOUL_TIPS_SHOW, Reg::Callback::Create(this, &FoulContentView::SetShowTips));
}

void FoulContentView::OnDisable() {
  EventDistribute::RemoveLister(AppEventType::GAME_FOUL_TIPS_SHOW, Reg::Callback::Create(this, &FoulContentView::SetShowTips));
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
  if (Engine::Text* label = content.Get()) label->text = text;
  Show();
}

void FoulContentView::Show() {
  Engine::Animation* animation = FoulAni.Get();
  if (animation) animation->Play(DisplayAni);
  pendingHide_.Kill();
  GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));  // a shake cut short leaves a tilt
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
