#include "match/MatchComponents.h"

#include "engine/core/Template.h"
#include "match/ClampScrollView.h"
#include "match/CuePowerCallBack.h"
#include "match/SliderChangeValue.h"
#include "match/TopPelletManagement.h"
#include "match/WhiteHitPointUIHandleMono.h"

void RegisterMatchComponents() {
  auto& registry = Engine::ComponentRegistry::Instance();
  registry.Register<ClampScrollView>("ClampScrollView");
  registry.Register<CuePowerCallBack>("CuePowerCallBack")
      .Field("displayAnimName", &CuePowerCallBack::displayAnimName)
      .Field("disableAnimName", &CuePowerCallBack::disableAnimName);
  registry.Register<WhiteHitPointUIHandleMono>("WhiteHitPointUIHandleMono");
  registry.Register<SliderChangeValue>("SliderChangeValue").Field("nums", &SliderChangeValue::nums);
  registry.Register<TopPelletManagement>("TopPelletManagement");
}
