#include "framework/views/UIView.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "framework/bind/Binder.h"
#include "framework/views/UIManager.h"

#include <exception>
#include <memory>
#include <typeindex>

void UIView::EnsureStartedUp() {
  if (startedUp_) return;
  startedUp_ = true;
  StartUp();
}

void UIView::StartUp() {
  // A later view of the same type replaces this binding; the binder keeps the last one, until
  // it is destroyed (whether or not it was ever shown and woken).
  auto self = std::static_pointer_cast<UIView>(shared_from_this());
  Vorel::Bind::Binder::Bind(std::type_index(typeid(*this))).To(Vorel::Bind::BoxedObject::FromSceneObject(self));
  if (auto* canvas = GetComponent<Engine::Canvas>()) {
    // Drawing does not depend on the camera, so a view without one still works.
    try {
      canvas->worldCamera = UIManager::GetInstance()->GetUICamera();
    } catch (const std::exception& e) {
      Engine::Log().error("{}: no UI camera: {}", Name(), e.what());
    }
  }
}

void UIView::OnDestroy() {
  // Releases the view at once rather than at the binder's next request (which answers none for
  // a destroyed view whether or not it woke: a view never shown gets no OnDestroy). Its type is
  // bound to none, unless a newer view took the binding already.
  if (!startedUp_) return;
  const std::type_index type(typeid(*this));
  auto binding = Vorel::Bind::Binder::GetBind(type);
  if (binding && binding->GetInstance().Get().get() == dynamic_cast<void*>(this)) {
    binding->To(Vorel::Bind::BoxedObject{});
  }
}

void UIView::Display(ContentPtr content) {
  GetGameObject()->SetActive(true);
  EnterAnimEnd(std::move(content));
}

void UIView::EnterAnimEnd(ContentPtr) {}

void UIView::Disable(ContentPtr content) {
  GetGameObject()->SetActive(false);
  ExitAnimEnd(std::move(content));
}

void UIView::ExitAnimEnd(ContentPtr) {}
