/*
 * Lists the props on sale, sells them for coins and shows the balances. Display builds the goods
 * list and the top bar; a press on a product's button runs ProductContent::Buy, which changes the
 * player's data and raises REFRESH_SHOP_GOODS. While the view is enabled it listens for that event
 * and rebuilds both parts, so owned counts and balances follow a purchase. The parts look up their
 * own children on first use, whether that is Awake or an earlier call from the view.
 */
#include "screens/shop/ShopUIView.h"

#include "data/GameDataManager.h"
#include "data/GameModelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/Strings.h"
#include "framework/views/UIManager.h"
#include "pool/BasePlayer.h"

#include <exception>
#include <utility>

using Reg::AppEventType;
using Reg::EventDistribute;
using ScreenParts::At;
using Vorel::Strings::Format;
using Vorel::Strings::Get;

namespace {

constexpr float kNoticeSeconds = 1.8f;

// The goods come from here unless ProductSource is set.
const ShopMiddleMono::Products& TableProducts() { return GameModelManager::ProductModels(); }

}  // namespace

// ---- one product ----

void ProductContent::Awake() { Find(); }

void ProductContent::Find() {
  // The guard also protects the button below: a second pass would add a second listener, and one
  // press would buy twice.
  if (found_) return;
  found_ = true;
  const Engine::Transform* self = &GetTransform();
  if (!productName) productName = At<Engine::Text>(self, "goodsCardBg/Describe/goodName");
  if (!productIcon) productIcon = At<Engine::Image>(self, "goodsCardBg/CardPanel/card");
  if (!productDes) productDes = At<Engine::Text>(self, "goodsCardBg/Describe/des");
  if (!alreadyNum) alreadyNum = At<Engine::Text>(self, "goodsCardBg/Describe/belongNums/Text");
  if (!priceText) priceText = At<Engine::Text>(self, "Sprice/coin");
  if (!buyBtn) buyBtn = At<Engine::Button>(self, "Sprice");
  Engine::Ref<ProductContent> me(this);
  if (auto* button = buyBtn.Get()) {
    button->onClick.AddListener([me] {
      if (ProductContent* item = me.Get()) item->Buy();
    });
  }
}

void ProductContent::SetProduct(std::shared_ptr<ProductBaseModel> product, std::shared_ptr<GamePropModel> prop) {
  Find();
  // Kept for the later press: Buy works from this product, not from the texts on the line.
  model = std::move(product);
  if (!model || !prop) return;
  if (auto* text = productName.Get()) text->text = ScreenParts::PropName(*prop);
  if (auto* text = productDes.Get()) text->text = ScreenParts::TableText("prop.des." + std::to_string(prop->id), prop->des);
  if (auto* image = productIcon.Get()) image->sprite = prop->ico_resPath;
  const auto& props = GameDataManager::GetPlayerData()->props;
  const auto held = props.find(prop->id);
  // A prop missing from the player's data counts as 0 owned.
  if (auto* text = alreadyNum.Get()) text->text = Get("shop.owned") + std::to_string(held == props.end() ? 0 : held->second);
  if (auto* text = priceText.Get()) text->text = fmt::format("{}", model->price);
}

// True only when the coins were taken and the prop was added. For a price of 200, ChangePlayerCoin
// gets -200, and ADD_SELF_COIN carries the same -200.
bool ProductContent::Buy() {
  bool bought = false;
  // The row may have lost its prop since it was listed (a test table); nothing is charged then.
  if (model && model->GetProp() && model->type == EProductType::Prop && model->GetCoinPrice() >= 0) {
    if (GameDataManager::ChangePlayerCoin(-model->GetCoinPrice())) {
      bought = GameDataManager::ChangePlayerProp(model->propID, 1);
      if (!bought) Engine::Log().error("shop: product {} was paid for but prop {} was not added", model->id, model->propID);
      // The hall's and the game's coin counters follow the balance.
      EventDistribute::DisposeEvent(AppEventType::ADD_SELF_COIN, -model->GetCoinPrice());
    }
  }
  // Raised whether or not the sale went through. Don't use model after this: the refresh calls
  // SetProduct on the listed lines, and this one may by then carry another product.
  EventDistribute::DisposeEvent(AppEventType::REFRESH_SHOP_GOODS);
  if (!bought) {
    // The line has no reference to the shop it stands in, so the notice goes through the manager,
    // and only if the shop is found there.
    if (auto* shop = UIManager::GetInstance()->FindDisplayUIView<ShopUIView>()) {
      if (ShopMiddleMono* middle = shop->MiddleMono()) middle->Notice("shop.short");
    }
  }
  return bought;
}

// ---- top bar ----

void ShopTopMono::Awake() { Find(); }

void ShopTopMono::Find() {
  if (found_) return;
  found_ = true;
  const Engine::Transform* self = &GetTransform();
  if (!backBtn) backBtn = At<Engine::Button>(self, "backBtn");
  if (!coinBtn) coinBtn = At<Engine::Button>(self, "moneyPanel/Coin");
  if (!coinText) coinText = At<Engine::Text>(self, "moneyPanel/Coin/coinText");
  if (!cashBtn) cashBtn = At<Engine::Button>(self, "dimonPanel/Coin");
  if (!cashText) cashText = At<Engine::Text>(self, "dimonPanel/Coin/cashText");
  ScreenParts::SetText(GetTransform(), "title", Get("shop.title"));
  ScreenParts::SetText(GetTransform(), "backBtn/Text", Get("common.back"));
  // There is no real-money purchase here: the balance buttons only show the balances.
}

void ShopTopMono::SetBalances() {
  // The view may ask for the balances before this part has woken, when the texts would still be
  // empty references.
  Find();
  coins_.Show(coinText.Get(), GameDataManager::GetPlayerCoin());
  cash_.Show(cashText.Get(), GameDataManager::GetPlayerCash());
}

// ---- goods list ----

void ShopMiddleMono::Awake() { Find(); }

void ShopMiddleMono::Find() {
  if (found_) return;
  found_ = true;
  const Engine::Transform* self = &GetTransform();
  if (!parentBody) {
    if (Engine::Transform* found = self->Find("goods/Viewport/Content")) parentBody = &found->GetGameObject();
  }
  if (!title) title = At<Engine::Text>(self, "Tips/title");
  if (!notice) notice = At<Engine::Text>(self, "Tips/notice");
  if (!emptyState) {
    if (Engine::Transform* found = self->Find("Empty")) emptyState = &found->GetGameObject();
  }
  if (auto* text = title.Get()) text->text = Get("shop.props");
  ScreenParts::SetText(GetTransform(), "Empty/Text", Get("shop.empty"));
  if (!parentBody) Engine::Log().error("ShopMiddleMono: no 'goods/Viewport/Content' under {}", Name());
}

// Refills the list from the product table and returns how many goods are shown. Lines are reused
// slot by slot, new ones are made only when the slots run out, and surplus ones are hidden at the
// end.
int ShopMiddleMono::BuildGoods() {
  Find();
  Engine::GameObject* body = parentBody.Get();
  int shown = 0;
  if (body) {
    const Products* rows = nullptr;
    try {
      // The address of the source's own table is taken, so the source must return a reference to
      // something that outlives this call.
      rows = &(ProductSource ? ProductSource() : TableProducts());
    } catch (const std::exception& e) {
      Engine::Log().error("shop: the product table cannot be read, the shop lists nothing: {}", e.what());
    }
    // Mixing *rows with a fresh Products{} makes the conditional yield a temporary copy, which
    // lives as long as the loop. A table that could not be read becomes an empty one.
    for (const auto& row : rows ? *rows : Products{}) {
      if (!row) continue;
      if (row->type != EProductType::Prop) {
        Engine::Log().warn("shop: product {} is not a prop (type {}); it is not sold here", row->id, static_cast<int>(row->type));
        continue;
      }
      // Stays null if GetProp throws, so the row is left out below and the rest of the table is
      // still listed.
      std::shared_ptr<GamePropModel> prop;
      try {
        prop = row->GetProp();
      } catch (const std::exception& e) {
        Engine::Log().error("shop: the prop table cannot be read: {}", e.what());
      }
      if (!prop) {
        Engine::Log().warn("shop: product {} names prop {}, which the prop table does not have; left out", row->id, row->propID);
        continue;
      }
      // Buy negates the price, so a price of -5 would come out as a gain of 5 coins; Buy refuses
      // it as well.
      if (row->GetCoinPrice() < 0) {
        Engine::Log().warn("shop: product {} has a negative price ({}); left out", row->id, row->price);
        continue;
      }
      // A line is made when the slot does not exist yet or when its line is gone. With 4 slots and
      // slot 1 empty, the new line goes into slot 1 and is named "goods4".
      if (static_cast<size_t>(shown) >= goodList.size() || !goodList[static_cast<size_t>(shown)]) {
        ProductContent* made = nullptr;
        try {
          Engine::GameObject* item = Engine::Instantiate(goodsTemplate, &body->GetTransform());
          item->SetName("goods" + std::to_string(goodList.size()));
          made = item->GetComponent<ProductContent>();
        } catch (const std::exception& e) {
          Engine::Log().error("shop: goods items cannot be made from '{}': {}", goodsTemplate, e.what());
        }
        // The next row would use the same template, so the list ends here with what it has.
        if (!made) break;
        if (static_cast<size_t>(shown) < goodList.size()) {
          goodList[static_cast<size_t>(shown)] = made;
        } else {
          goodList.emplace_back(made);
        }
      }
      ProductContent* item = goodList[static_cast<size_t>(shown)].Get();
      item->GetGameObject()->SetActive(true);
      item->SetProduct(row, prop);
      // Advances only for rows that are listed, so the ones left out make no gap.
      ++shown;
    }
  }
  // If the list falls from 5 goods to 3, slots 3 and 4 are hidden. Without a parentBody shown is
  // 0, so every line is hidden and the empty state appears.
  for (size_t i = static_cast<size_t>(shown); i < goodList.size(); ++i) {
    if (ProductContent* item = goodList[i].Get()) item->GetGameObject()->SetActive(false);
  }
  if (Engine::GameObject* empty = emptyState.Get()) empty->SetActive(shown == 0);
  return shown;
}

void ShopMiddleMono::Notice(const std::string& key) {
  Find();
  Engine::Text* text = notice.Get();
  if (!text) return;
  text->text = Get(key);
  text->GetGameObject()->SetActive(true);
  // Without this, a notice shown 1 second after another would be hidden by the first one's timer
  // after 0.8 seconds instead of 1.8.
  if (noticeHide_) StopRoutine(*noticeHide_);
  Engine::Ref<Engine::Text> label(text);
  // The label is a parameter, not a capture: the lambda object is gone once this statement ends,
  // while a coroutine keeps its parameters in its own frame across the wait.
  noticeHide_ = StartRoutine([](Engine::Ref<Engine::Text> label) -> Engine::Routine {
    co_await Engine::WaitForSeconds(kNoticeSeconds);
    if (auto* t = label.Get()) t->GetGameObject()->SetActive(false);
  }(label));
}

// ---- the view ----

void ShopUIView::StartUp() {
  FadeInOutUIView::StartUp();
  top_ = GetGameObject()->GetComponentInChildren<ShopTopMono>(true);
  middle_ = GetGameObject()->GetComponentInChildren<ShopMiddleMono>(true);
  if (!top_ || !middle_) Engine::Log().error("ShopUIView: a part of the shop is missing");
  if (ShopTopMono* top = top_.Get()) {
    // Called by hand because backBtn has to be found before it is wired below; found_ makes a
    // later Awake harmless.
    top->Awake();
    Engine::Ref<ShopUIView> self(this);
    if (auto* back = top->backBtn.Get()) {
      back->onClick.AddListener([self] {
        if (ShopUIView* shop = self.Get()) shop->Back();
      });
    }
  }
}

void ShopUIView::Display(ContentPtr content) {
  // Over a game the table must not take the touches meant for the shop.
  if (!GetGameObject()->ActiveSelf()) {
    inputBefore_ = BallPoolCore::Pool::BasePlayer::EnableInput;
    BallPoolCore::Pool::BasePlayer::EnableInput = false;
  }
  FadeInOutUIView::Display(std::move(content));
  if (ShopMiddleMono* middle = MiddleMono()) middle->BuildGoods();
  if (ShopTopMono* top = TopMono()) top->SetBalances();
}

void ShopUIView::OnEnable() {
  EventDistribute::AddLintener(AppEventType::REFRESH_SHOP_GOODS, Reg::Callback::Create(this, &ShopUIView::RefreshGoods));
}

void ShopUIView::OnDisable() {
  // Must name the same object and method as in OnEnable, since the callback is created anew here.
  ScreenParts::Unlisten(AppEventType::REFRESH_SHOP_GOODS, Reg::Callback::Create(this, &ShopUIView::RefreshGoods));
}

void ShopUIView::RefreshGoods(const Reg::AppEvent&) {
  // BuildGoods rereads the owned counts and SetBalances the coins and cash, so both halves show
  // the state after the purchase.
  if (ShopMiddleMono* middle = MiddleMono()) middle->BuildGoods();
  if (ShopTopMono* top = TopMono()) top->SetBalances();
}

void ShopUIView::Back() {
  UIManager::GetInstance()->Disable<ShopUIView>();
  // Puts back what Display saved instead of plain true, so input that was already off stays off.
  BallPoolCore::Pool::BasePlayer::EnableInput = inputBefore_;
}

// ---- short balance display ----

std::string ShowSelfCoinAndCash::ShortForm(int64_t value) {
  // Whole thousands are cut, not rounded: 999 stays "999", 1999 gives "1K" and 2500000 gives
  // "2500K". Division truncates toward zero, so -1500 gives "-1K".
  if (value >= -999 && value <= 999) return std::to_string(value);
  return std::to_string(value / 1000) + "K";
}

void ShowSelfCoinAndCash::OnEnable() {
  // Both balances are read afresh each time the object is enabled.
  if (auto* text = coins.Get()) text->text = ShortForm(GameDataManager::GetPlayerCoin());
  if (auto* text = cashs.Get()) text->text = ShortForm(GameDataManager::GetPlayerCash());
}
