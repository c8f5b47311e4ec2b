#pragma once

#include "data/GamePropModel.h"
#include "data/ProductBaseModel.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/events/AppEvent.h"
#include "framework/views/AbsContent.h"
#include "framework/views/FadeInOutUIView.h"
#include "screens/common/ScreenParts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// What the shop is shown with (nothing).
class ShopContent : public AbsContent {};

/// One product of the shop: the prop's name, icon and description, how many the player holds,
/// and the price on the buy button.
class ProductContent : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override;

  /// Fills the item with `product`, whose prop is `prop` (the shop resolved it).
  void SetProduct(std::shared_ptr<ProductBaseModel> product, std::shared_ptr<GamePropModel> prop);
  /// Charges the price, and only when that succeeded adds one of the prop; then asks the shop to
  /// redraw (REFRESH_SHOP_GOODS), whatever happened. False when nothing was bought.
  bool Buy();

  Engine::Ref<Engine::Text> productName;
  Engine::Ref<Engine::Image> productIcon;
  Engine::Ref<Engine::Text> productDes;
  Engine::Ref<Engine::Text> alreadyNum;
  Engine::Ref<Engine::Text> priceText;
  Engine::Ref<Engine::Button> buyBtn;
  std::shared_ptr<ProductBaseModel> model;

 private:
  void Find();
  bool found_ = false;
};

/// The shop's top bar: back, the title, and the coin and cash balances.
class ShopTopMono : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override;

  /// Writes the player's balances (rolling to them when they changed).
  void SetBalances();

  Engine::Ref<Engine::Button> backBtn;
  Engine::Ref<Engine::Button> coinBtn;
  Engine::Ref<Engine::Text> coinText;
  Engine::Ref<Engine::Button> cashBtn;
  Engine::Ref<Engine::Text> cashText;

 private:
  void Find();
  bool found_ = false;
  ScreenParts::RollingCount coins_;
  ScreenParts::RollingCount cash_;
};

/// The goods list: one item per sellable row of the product table.
class ShopMiddleMono : public Engine::Component {
 public:
  using Products = std::vector<std::shared_ptr<ProductBaseModel>>;
  /// Where the rows come from; the product table unless a test says otherwise. May throw (a
  /// table that cannot be read): the list then shows none.
  static inline std::function<const Products&()> ProductSource;

  uint32_t FrameHooks() const override { return 0; }
  void Awake() override;

  /// Fills the list from the product rows, in table order, reusing the items made so far. A row
  /// that is a cue, has a negative price or names a prop the prop table lacks is left out with a
  /// log line. Returns the number of items shown.
  int BuildGoods();
  /// Shows `key`'s text for a moment over the list ("shop.short" after a refusal).
  void Notice(const std::string& key);

  /// The item container of the scroll list.
  Engine::Ref<Engine::GameObject> parentBody;
  /// The item template resource.
  std::string goodsTemplate = "View/ShopGoodsItem";
  Engine::Ref<Engine::Text> title;
  Engine::Ref<Engine::GameObject> emptyState;
  Engine::Ref<Engine::Text> notice;
  std::vector<Engine::Ref<ProductContent>> goodList;

 private:
  void Find();
  bool found_ = false;
  std::optional<Engine::RoutineHandle> noticeHide_;
};

/// The shop: props for coins. Opened from the hall's coins and from the counters in a game.
class ShopUIView : public FadeInOutUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::ShopUI; }
  uint32_t FrameHooks() const override { return 0; }

  void Display(ContentPtr content) override;
  void OnEnable() override;
  void OnDisable() override;
  /// REFRESH_SHOP_GOODS: the list and the balances again.
  void RefreshGoods(const Reg::AppEvent& evt);
  /// Closes the shop and gives the table its input back as it was.
  void Back();

  ShopTopMono* TopMono() const { return top_.Get(); }
  ShopMiddleMono* MiddleMono() const { return middle_.Get(); }

 protected:
  void StartUp() override;

 private:
  Engine::Ref<ShopTopMono> top_;
  Engine::Ref<ShopMiddleMono> middle_;
  /// The table's input switch as the shop found it; given back when the shop closes.
  bool inputBefore_ = true;
};

/// A small balance display for other screens: coins and cash in the short form.
class ShowSelfCoinAndCash : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void OnEnable() override;

  /// -999 to 999 as plain digits; anything else as whole thousands (towards zero) and "K".
  static std::string ShortForm(int64_t value);

  Engine::Ref<Engine::Text> coins;
  Engine::Ref<Engine::Text> cashs;
};
