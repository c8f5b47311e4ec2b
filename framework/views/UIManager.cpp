/*
 * Keeps the object tree the views live in: a persistent root, the event system and UI camera below
 * it, and one object per view type. Public calls pass through EnsureRoot first, then look a view
 * up by name among the root's children and build it from its template if absent. Starting a view
 * up calls back into this class for the camera, so root and canvas must be in place before that.
 */
#include "framework/views/UIManager.h"

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "framework/views/ViewComponents.h"

#include <stdexcept>
#include <vector>

namespace {
constexpr const char* kUIRootName = "UIRoot";
constexpr const char* kEventSystemName = "EventSystem";
constexpr const char* kUICameraTemplate = "UICamera";
}  // namespace

UIManager::UIManager() {
  // Templates name the framework's views; make sure the registry knows them.
  RegisterViewComponents();
}

void UIManager::EnsureRoot() {
  // The reference goes empty when the root is destroyed. The known views and the camera belonged
  // to that root, so both are forgotten before a new one is set up.
  if (_UIRoot) return;
  _uiDic.clear();
  _uiCamera.Reset();
  Engine::Runtime& runtime = Engine::Runtime::Current();

  // The game may have made the root already (scripts' click paths start there): adopt it.
  Engine::GameObject* root = runtime.Find(kUIRootName);
  if (!root) root = runtime.NewGameObject(kUIRootName);
  if (root->Parent()) root->GetTransform().SetParent(nullptr, false);
  runtime.DontDestroyOnLoad(root);
  _UIRoot = root;

  Engine::EventSystem* events = runtime.FindObjectOfType<Engine::EventSystem>(true);
  if (!events) events = runtime.NewGameObject(kEventSystemName)->AddComponent<Engine::EventSystem>();
  Engine::GameObject* dispatcher = events->GetGameObject();
  // An event system on the root itself must be left alone, as the root cannot become its own
  // child.
  if (dispatcher != root && !dispatcher->GetTransform().IsChildOf(root->GetTransform())) {
    dispatcher->GetTransform().SetParent(&root->GetTransform(), false);
  }
}

Engine::GameObject* UIManager::GetUIRoot() {
  EnsureRoot();
  return _UIRoot.Get();
}

Engine::Camera* UIManager::GetUICamera() {
  EnsureRoot();
  if (Engine::Camera* camera = _uiCamera.Get()) return camera;
  Engine::GameObject* object = Engine::Instantiate(kUICameraTemplate, &_UIRoot->GetTransform());
  object->GetTransform().SetLocalPosition(glm::vec3(0.0f));
  object->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  object->GetTransform().SetAsFirstSibling();
  _uiCamera = object->GetComponent<Engine::Camera>();
  // Destroying the object keeps failed attempts from piling up under the root; the next request
  // tries the template again.
  if (!_uiCamera) {
    Engine::Destroy(object);
    throw std::runtime_error("模板 UICamera 没有相机组件");
  }
  return _uiCamera.Get();
}

void UIManager::DisableAll() {
  EnsureRoot();
  // A snapshot: a view's Disable may show or hide other views.
  std::vector<Engine::Ref<UIView>> known;
  for (const auto& [type, view] : _uiDic) known.push_back(view);
  for (const auto& ref : known) {
    UIView* view = ref.Get();
    // Checked again for each view, since an earlier Disable may have destroyed or hidden it. The
    // hooks get a null content here.
    if (view && view->GetGameObject()->ActiveSelf()) view->Disable(nullptr);
  }
}

// The type name picks the object and viewOf fetches the typed component, which keeps this function
// out of the template code. A child with the right name but no such view is passed over.
UIView* UIManager::FindOrMake(const std::string& typeName, UIView* (*viewOf)(Engine::GameObject&)) {
  EnsureRoot();
  Engine::Transform& root = _UIRoot->GetTransform();
  for (int i = 0; i < root.ChildCount(); ++i) {
    Engine::GameObject& child = root.GetChild(i)->GetGameObject();
    if (child.Name() != typeName || child.IsDestroyed()) continue;
    if (UIView* view = viewOf(child)) {
      view->EnsureStartedUp();
      return view;
    }
  }

  // Throws the loader's error for a missing or broken template; nothing is made then.
  std::shared_ptr<Engine::GameObject> made = Engine::BuildTemplate("View/" + typeName);
  // Checked before the object is attached to the root, so a wrong template leaves nothing behind
  // there.
  UIView* view = viewOf(*made);
  if (!view) throw std::runtime_error("模板 View/" + typeName + " 的根对象上没有 " + typeName + " 视图");
  made->SetName(typeName);
  // Hidden until shown: a view counts as shown while its object is active.
  made->SetActive(false);
  Engine::GameObject* object = made.get();
  object->GetTransform().SetParent(&root, false);
  Engine::Canvas* canvas = object->GetComponent<Engine::Canvas>();
  if (!canvas) {
    Engine::Log().warn("View/{} has no canvas; one is added", typeName);
    canvas = object->AddComponent<Engine::Canvas>();
  }
  // For example, PopUpsOK is on layer PoPUpsOk and gets 16, above ShopUI at 15.
  canvas->sortingOrder = static_cast<int>(view->Layer());
  // Comes after the canvas exists, because the start-up points that canvas at the UI camera and
  // would skip a view without one.
  view->EnsureStartedUp();
  return view;
}
