/*
 * Builds a settings record from one switch value and converts it to and from JSON; ToJson and
 * FromJson must use the same key strings, or a saved choice is lost on loading.
 */
#include "data/SettingDataModel.h"

#include "wire/RecordJson.h"

std::shared_ptr<SettingDataModel> SettingDataModel::Create(bool value) {
  auto model = std::make_shared<SettingDataModel>();
  model->isMusic = value;
  model->isSound = value;
  // Create(true) gives false here and true for the other three switches; language stays empty.
  model->curRange = !value;
  model->openVibrate = value;
  return model;
}

nlohmann::ordered_json SettingDataModel::ToJson() const {
  nlohmann::ordered_json j;
  j["isMusic"] = isMusic;
  j["isSound"] = isSound;
  j["curRange"] = curRange;
  j["openVibrate"] = openVibrate;
  j["language"] = language;
  return j;
}

std::shared_ptr<SettingDataModel> SettingDataModel::FromJson(const nlohmann::json& j) {
  const auto& object = RecordJson::Object(j, "the settings record");
  auto model = std::make_shared<SettingDataModel>();
  // A key absent from older records leaves the field's default in place.
  RecordJson::Read(object, "isMusic", model->isMusic);
  RecordJson::Read(object, "isSound", model->isSound);
  RecordJson::Read(object, "curRange", model->curRange);
  RecordJson::Read(object, "openVibrate", model->openVibrate);
  RecordJson::Read(object, "language", model->language);
  return model;
}
