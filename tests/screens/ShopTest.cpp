/*
 * Drives the shop screen through the UI manager and checks what it lists, what a purchase takes
 * and gives, and how it copes with bad rows or a product table that does not parse. The fixture
 * opens the view, counts the refresh events that purchases raise, and lets a test swap the product
 * table through a static hook that has to be cleared afterwards. Balances and held props come from
 * the global player data and are compared with the texts on screen.
 */
#include "screens/shop/ShopUIView.h"

#include "data/GameModelManager.h"
#include "data/ModelTable.h"
#include "engine/core/Resources.h"
#include "framework/events/EventDistribute.h"
#include "screens/MenuScreenFixture.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Thousands are cut toward zero, not rounded, on both sides of it: 1999 gives 1K and -1999 gives
// -1K. No larger unit takes over, so 2147483647 stays 2147483K.
TEST(ShowSelfCoinAndCash, ShortFormIsPlainUpTo999AndWholeThousandsWithKBeyond) {
  struct Case {
    int64_t value;
    const char* shown;
  };
  for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{-999, "-999"}, Case{1000, "1K"}, Case{1999, "1K"},
                        Case{25000, "25K"}, Case{-1000, "-1K"}, Case{-1999, "-1K"}, Case{2147483647, "2147483K"}}) {
    EXPECT_EQ(ShowSelfCoinAndCash::ShortForm(c.value), c.shown) << c.value;
  }
}

// The type defaults to Prop, so a case names it only when the type is the reason for a refusal.
std::shared_ptr<ProductBaseModel> Product(int32_t id, int32_t propID, float price, EProductType type = EProductType::Prop) {
  auto row = std::make_shared<ProductBaseModel>();
  row->id = id;
  row->propID = propID;
  row->price = price;
  row->type = type;
  return row;
}

class Shop : public MenuScreen {
 protected:
  void SetUp() override {
    MenuScreen::SetUp();
    // The callback captures the fixture, so TearDown has to remove it before the counter is gone.
    Reg::EventDistribute::AddLintener(Reg::AppEventType::REFRESH_SHOP_GOODS,
                                      Reg::Callback(this, "count", [this](const Reg::AppEvent&) { ++refreshes; }));
  }
  void TearDown() override {
    // The hook is static and outlives the test, while the lambdas put in it capture the fixture or
    // locals of the test body; left set, it would dangle.
    ShopMiddleMono::ProductSource = nullptr;
    Reg::EventDistribute::RemoveAllLister(Reg::AppEventType::REFRESH_SHOP_GOODS);
  }
  ShopUIView* Open() {
    ShopUIView* shop = UIManager::GetInstance()->Display<ShopUIView>(std::make_shared<ShopContent>());
    Seconds(0.5);
    return shop;
  }
  std::vector<ProductContent*> Items(ShopUIView* shop) const {
    std::vector<ProductContent*> items;
    // Null and inactive entries are skipped, which leaves the items on show in list order.
    for (const auto& item : shop->MiddleMono()->goodList) {
      if (item && item->GetGameObject()->ActiveSelf()) items.push_back(item.Get());
    }
    return items;
  }
  static int32_t Held(int32_t prop) {
    const auto& props = GameDataManager::GetPlayerData()->props;
    // Uses find because operator[] would add an entry for a prop the player never held.
    const auto found = props.find(prop);
    return found == props.end() ? 0 : found->second;
  }

  int refreshes = 0;
  // ProductSource returns a reference, so its rows live here and not in a local.
  ShopMiddleMono::Products rows;
};

TEST_F(Shop, ListsEveryProductWithItsPropAndTheBalances) {
  ShopUIView* shop = Open();
  const auto items = Items(shop);
  ASSERT_EQ(items.size(), GameModelManager::ProductModels().size());
  EXPECT_EQ(items[0]->productName->text, "Long Guide");
  EXPECT_EQ(items[0]->alreadyNum->text, "Owned: 1");
  EXPECT_EQ(items[3]->alreadyNum->text, "Owned: 0") << "a prop never held shows 0";
  EXPECT_EQ(items[0]->priceText->text, "100");
  EXPECT_EQ(items[0]->productIcon->sprite, "Images/Props/LongGuide");
  EXPECT_EQ(shop->TopMono()->coinText->text, "500");
  EXPECT_EQ(shop->TopMono()->cashText->text, "0");
}

TEST_F(Shop, BuyingChargesFirstAndARefusalChangesNothing) {
  // 500 - 400 leaves 100, the price of exactly one guide: the first purchase ends at 0 and the
  // second has to be refused.
  ASSERT_TRUE(GameDataManager::ChangePlayerCoin(-400));
  ShopUIView* shop = Open();
  ProductContent* guide = Items(shop)[0];  // prop 1 for 100 coins
  ASSERT_EQ(guide->model->propID, 1);

  EXPECT_TRUE(guide->Buy());
  EXPECT_EQ(GameDataManager::GetPlayerCoin(), 0);
  EXPECT_EQ(Held(1), 2);
  EXPECT_EQ(refreshes, 1);
  Seconds(0.6);
  EXPECT_EQ(guide->alreadyNum->text, "Owned: 2") << "the list is redrawn";
  EXPECT_EQ(shop->TopMono()->coinText->text, "0") << "the balance rolls to the new value";

  EXPECT_FALSE(guide->Buy());
  EXPECT_EQ(GameDataManager::GetPlayerCoin(), 0);
  EXPECT_EQ(Held(1), 2);
  EXPECT_EQ(refreshes, 2) << "a refusal redraws too";
  EXPECT_TRUE(shop->MiddleMono()->notice->GetGameObject()->ActiveSelf()) << "the refusal is said";
  Seconds(2.0);
  EXPECT_FALSE(shop->MiddleMono()->notice->GetGameObject()->ActiveSelf());
}

TEST_F(Shop, RowsThatAreNoPropForSaleAreLeftOutAndNeverCharged) {
  // Only row 1 is valid; each other row breaks one rule. Taking a price of -50 off a balance would
  // add coins.
  rows = {Product(1, 1, 100), Product(2, 99, 10), Product(3, 1, 10, EProductType::Cue), Product(4, 2, -50)};
  ShopMiddleMono::ProductSource = [this]() -> const ShopMiddleMono::Products& { return rows; };
  // Capture starts before the shop opens, because the rows are filtered during opening.
  TestSupport::LogCapture log;
  ShopUIView* shop = Open();
  const auto items = Items(shop);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->model->id, 1);
  EXPECT_TRUE(log.Contains("product 2 names prop 99"));
  EXPECT_TRUE(log.Contains("product 3 is not a prop"));
  EXPECT_TRUE(log.Contains("product 4 has a negative price"));

  // Even a row that reached an item is not charged once its prop is unknown.
  items[0]->model = Product(5, 99, 10);
  EXPECT_FALSE(items[0]->Buy());
  EXPECT_EQ(GameDataManager::GetPlayerCoin(), 500);
}

TEST_F(Shop, AProductTableThatIsNotJsonLeavesAnEmptyShopThatStillCloses) {
  TestSupport::TempDir resources;
  std::filesystem::create_directories(resources.Path() / "Data");
  std::ofstream(resources.Path() / "Data" / "ProductModelData.json") << "{ this is not json";
  const std::filesystem::path real = Engine::Resources::Root();
  ShopMiddleMono::ProductSource = [&]() -> const ShopMiddleMono::Products& {
    // The resource root is global, so it is put back on both ways out; the rethrow leaves the
    // failure to the shop.
    Engine::Resources::SetRoot(resources.Path());
    ModelTable<ProductBaseModel> table("Data/ProductModelData");
    try {
      const auto& read = table.Rows();
      Engine::Resources::SetRoot(real);
      // The table dies with this call, so its rows are copied out before a reference is returned.
      rows = read;
      return rows;
    } catch (...) {
      Engine::Resources::SetRoot(real);
      throw;
    }
  };
  TestSupport::LogCapture log;
  ShopUIView* shop = Open();
  EXPECT_TRUE(Items(shop).empty());
  EXPECT_TRUE(log.Contains("the product table cannot be read"));
  EXPECT_TRUE(shop->MiddleMono()->emptyState->ActiveSelf()) << "an empty shop says so";
  EXPECT_EQ(GameDataManager::GetPlayerCoin(), 500);
  shop->Back();
  Seconds(0.5);
  EXPECT_FALSE(Shown<ShopUIView>());
}

}  // namespace
