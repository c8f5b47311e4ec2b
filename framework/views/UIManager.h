#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/TypeName.h"
#include "framework/singleton/ClassSingleton.h"
#include "framework/views/AbsContent.h"
#include "framework/views/UIView.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

namespace Engine {
class Camera;
}

/// Opens and closes the views. Every view lives under the persistent object "UIRoot", made
/// once per type from the template "View/<type name>" on first use and kept for the run, so a
/// view keeps its state across scenes.
///
///     UIManager::GetInstance()->Display<PopUpsOK>(std::make_shared<PopUpsOKContent>(
///         "提示", "网络连接失败", [] { UIManager::GetInstance()->Disable<PopUpsOK>(); }));
///
/// Main thread only. Views are components: the pointers returned stay valid while the view's
/// object lives (for the run, unless someone destroys it).
class UIManager : public ClassSingleton<UIManager> {
 public:
  /// The root is looked for on first need: every operation first finds "UIRoot" (or makes it),
  /// keeps it across scene loads and moves the scene's event system (or a new one) under it.
  UIManager();

  /// Shows the view of type V with `content` and returns it. Throws what FindUIView throws.
  template <class V>
  V* Display(ContentPtr content = nullptr) {
    V* view = Known<V>();
    view->Display(std::move(content));
    return view;
  }
  /// Hides the view of type V, passing `content`.
  template <class V>
  void Disable(ContentPtr content = nullptr) {
    Known<V>()->Disable(std::move(content));
  }
  /// Hides every view shown or hidden through Display/Disable that is active now. Called on
  /// every scene load.
  void DisableAll();

  /// The view of type V under the UI root, made from its template when there is none; it is not
  /// entered among the known views. A missing template throws the template loader's error
  /// (Engine::TemplateError naming the file); a template whose root is not a V throws
  /// std::runtime_error. A view made here starts hidden, whatever its template says.
  template <class V>
  V* FindUIView() {
    static_assert(std::is_base_of_v<UIView, V>, "views derive from UIView");
    return static_cast<V*>(FindOrMake(Engine::SimpleTypeName<V>(), [](Engine::GameObject& o) -> UIView* {
      return o.GetComponent<V>();
    }));
  }
  /// As FindUIView, but nullptr unless the view is active.
  template <class V>
  V* FindDisplayUIView() {
    V* view = FindUIView<V>();
    return view->GetGameObject()->ActiveSelf() ? view : nullptr;
  }

  /// The camera that draws the views, made from the template "UICamera" on first request.
  Engine::Camera* GetUICamera();
  /// The persistent root of the views.
  Engine::GameObject* GetUIRoot();

  /// Whether a view of type V was entered through Display/Disable (and still exists).
  template <class V>
  bool IsKnown() const {
    auto found = _uiDic.find(std::type_index(typeid(V)));
    return found != _uiDic.end() && found->second;
  }

 private:
  template <class V>
  V* Known() {
    const std::type_index type(typeid(V));
    EnsureRoot();
    if (auto found = _uiDic.find(type); found != _uiDic.end() && found->second) {
      return static_cast<V*>(found->second.Get());
    }
    // Entered only once it exists: a view whose template fails stays unknown.
    V* view = FindUIView<V>();
    _uiDic[type] = view;
    return view;
  }

  UIView* FindOrMake(const std::string& typeName, UIView* (*viewOf)(Engine::GameObject&));
  /// Finds or makes the root and the event system again when the root has gone (a new runtime).
  void EnsureRoot();

  Engine::Ref<Engine::GameObject> _UIRoot;
  Engine::Ref<Engine::Camera> _uiCamera;
  std::map<std::type_index, Engine::Ref<UIView>> _uiDic;
};
