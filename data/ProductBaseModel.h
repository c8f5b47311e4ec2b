#pragma once

#include "data/GamePropModel.h"
#include "data/ModelTable.h"

#include <cstdint>
#include <memory>

enum class EProductType : int32_t {
  Prop = 0,
  Cue = 1,
};

/// One shop product: one prop per purchase, priced in coins.
class ProductBaseModel {
 public:
  int32_t id = 0;
  int32_t propID = 0;  ///< the prop sold
  EProductType type = EProductType::Prop;
  float price = 0.0f;  ///< in coins; a purchase charges the whole part (GetCoinPrice)

  /// The prop row of propID, looked up on first use and kept; null when the prop table has no
  /// such row (then looked up again next time).
  std::shared_ptr<GamePropModel> GetProp();
  /// The coins a purchase charges: the price truncated towards zero (99.9 charges 99).
  int32_t GetCoinPrice() const;

  static void ReadRow(const TableRow& row, ProductBaseModel& model) {
    row.Read("id", model.id);
    row.Read("propID", model.propID);
    row.ReadEnum("type", model.type, {{"Prop", 0}, {"Cue", 1}});
    row.Read("price", model.price);
  }

 private:
  std::shared_ptr<GamePropModel> _prop;
};
