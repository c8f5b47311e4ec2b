/*
 * Builds the player's record, passes it to matches, and turns it into JSON and back. A record
 * starts from the first-run values or from stored text, is changed in place elsewhere, and is
 * written out again by ToJson. ToJson and FromJson use the same keys, so a field added to one has
 * to be added to the other. FromJson does not correct negative counts itself; ClampToRange is a
 * separate step for the caller to run on the result. The override of the default avatar is shared
 * by the whole process, not held per record.
 */
#include "data/PlayerDataModel.h"

#include "data/GameModelManager.h"
#include "wire/RecordJson.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <fmt/format.h>

#include <random>
#include <stdexcept>

namespace {

// The first group of a freshly generated GUID is 8 random lower-case hex digits.
std::string RandomHex8() {
  std::random_device device;
  // The distribution's default bounds cover the whole uint32_t range, and {:08x} pads with zeros
  // on the left, so the text always has eight characters: 255 gives "000000ff".
  std::uniform_int_distribution<uint32_t> digits;
  return fmt::format("{:08x}", digits(device));
}

// The function-local static is created on first use, so it does not depend on the initialization
// order of other globals. The reference lets the setter write to the same string that the getter
// reads.
std::string& DefaultTitlePhotoSetting() {
  static std::string url;
  return url;
}

}  // namespace

std::string PlayerDataModel::DefaultTitlePhoto() {
  if (const auto& url = DefaultTitlePhotoSetting(); !url.empty()) return url;
  // The "defaultAvatar" of the game's settings; the shipped picture if that is unreadable.
  try {
    const auto& settings = Engine::Resources::LoadJson(SETTINGS_PATH);
    // The order of the tests matters: the iterator is checked before it is used, and the type
    // before get<std::string>(), which would throw a JSON type error that the handler below does
    // not catch. An empty text counts as missing.
    if (auto it = settings.find("defaultAvatar"); it != settings.end() && it->is_string() && !it->get<std::string>().empty()) {
      return it->get<std::string>();
    }
    Engine::Log().warn("{} has no \"defaultAvatar\" text; new players get {}", SETTINGS_PATH, DEFAULT_TITLE_PHOTO);
  } catch (const Engine::ResourceError& e) {
    Engine::Log().warn("{}; new players get {}", e.what(), DEFAULT_TITLE_PHOTO);
  }
  return DEFAULT_TITLE_PHOTO;
}

void PlayerDataModel::SetDefaultTitlePhoto(std::string url) {
  DefaultTitlePhotoSetting() = std::move(url);
}

std::shared_ptr<PlayerDataModel> PlayerDataModel::CreateDefaultOpponent() {
  auto made = std::make_shared<PlayerDataModel>();
  made->name = "Ardo Penn";
  made->level = 6;
  made->titlePhoto = DefaultTitlePhoto();
  return made;
}

std::shared_ptr<PlayerDataModel> PlayerDataModel::CreateOriginalModel() {
  const auto firstCue = GameModelManager::GetFirstCue();
  // A player must own the cue in use, so without a first cue there is no valid record to make.
  // Throwing here keeps a record without a cue from being returned and then stored.
  if (!firstCue) {
    throw std::runtime_error("the cue table " + std::string(GameModelManager::CUE_MODEL_PATH) + " has no rows");
  }
  auto model = std::make_shared<PlayerDataModel>();
  model->id = -1;
  model->titlePhoto = DefaultTitlePhoto();
  model->level = 1;
  model->name = "Ardo" + RandomHex8();
  // The cue in use is also in the owned list; keep both lines on the same id.
  model->cues = {firstCue->id};
  model->currentCue = firstCue->id;
  model->props = {{1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 0}};
  model->minUseTime = -1;
  model->coin = 500;
  return model;
}

std::shared_ptr<PlayerMessage> PlayerDataModel::ToPlayerMessage() {
  // The values are copied only when no message exists yet. Later calls return the same pointer, so
  // holders of the message all see one object, with the values from the first call.
  if (!_msa) {
    _msa = std::make_shared<PlayerMessage>();
    _msa->id = id;
    _msa->titlePhoto = titlePhoto;
    _msa->name = name;
    _msa->cue = currentCue;
    _msa->level = level;
    _msa->exp = exp;
    _msa->totalMatchCount = totalMatchCount;
    _msa->pocketBallCount = pocketBallCount;
    _msa->minUseTime = minUseTime;
    _msa->playerType = PlayerType::Human;
  }
  return _msa;
}

nlohmann::ordered_json PlayerDataModel::ToJson() const {
  nlohmann::ordered_json j;
  j["id"] = id;
  j["titlePhoto"] = titlePhoto;
  j["level"] = level;
  j["exp"] = exp;
  j["totalExp"] = totalExp;
  j["name"] = name;
  j["rooms"] = rooms;
  j["cues"] = cues;
  j["currentCue"] = currentCue;
  j["props"] = RecordJson::IntMap(props);
  // A present but empty list is written as [] and an absent one as null, which keeps "no tasks"
  // apart from "never asked for". Null pointers in the list are left out, so the stored list can
  // be shorter than the one in memory.
  if (tasks) {
    j["tasks"] = nlohmann::ordered_json::array();
    for (const auto& task : *tasks) {
      if (task) j["tasks"].push_back(task->ToJson());
    }
  } else {
    j["tasks"] = nullptr;
  }
  j["totalMatchCount"] = totalMatchCount;
  j["winMatchCount"] = winMatchCount;
  j["pocketBallCount"] = pocketBallCount;
  j["continuousPocketBallCount"] = continuousPocketBallCount;
  j["minUseTime"] = minUseTime;
  j["coin"] = coin;
  j["cash"] = cash;
  return j;
}

std::shared_ptr<PlayerDataModel> PlayerDataModel::FromJson(const nlohmann::json& j) {
  const auto& object = RecordJson::Object(j, "the player record");
  auto model = std::make_shared<PlayerDataModel>();
  RecordJson::Read(object, "id", model->id);
  RecordJson::Read(object, "titlePhoto", model->titlePhoto);
  RecordJson::Read(object, "level", model->level);
  RecordJson::Read(object, "exp", model->exp);
  RecordJson::Read(object, "totalExp", model->totalExp);
  RecordJson::Read(object, "name", model->name);
  RecordJson::Read(object, "rooms", model->rooms);
  RecordJson::Read(object, "cues", model->cues);
  RecordJson::Read(object, "currentCue", model->currentCue);
  RecordJson::Read(object, "props", model->props);
  if (const auto* tasks = RecordJson::Find(object, "tasks")) {
    if (!tasks->is_array()) throw RecordJson::Error("'tasks' must be a list of task records");
    // The list is created before the loop so that a stored [] reads back as present and empty. One
    // bad task record throws out of the loop and fails the whole player record.
    model->tasks.emplace();
    for (const auto& task : *tasks) model->tasks->push_back(Vorel::TaskSystem::PlayerTaskDataModel::FromJson(task));
  }
  RecordJson::Read(object, "totalMatchCount", model->totalMatchCount);
  RecordJson::Read(object, "winMatchCount", model->winMatchCount);
  RecordJson::Read(object, "pocketBallCount", model->pocketBallCount);
  RecordJson::Read(object, "continuousPocketBallCount", model->continuousPocketBallCount);
  RecordJson::Read(object, "minUseTime", model->minUseTime);
  RecordJson::Read(object, "coin", model->coin);
  RecordJson::Read(object, "cash", model->cash);
  return model;
}

std::vector<std::string> PlayerDataModel::ClampToRange() {
  std::vector<std::string> changed;
  // Raises a field to its lower bound and notes the old and new value. The text is built before
  // the assignment, since it needs the old value; a field equal to the bound is left alone.
  const auto atLeast = [&changed](const std::string& name, int32_t& field, int32_t least) {
    if (field >= least) return;
    changed.push_back(name + " " + std::to_string(field) + " -> " + std::to_string(least));
    field = least;
  };
  atLeast("level", level, 0);  // 0 is what a record without the key reads as
  atLeast("exp", exp, 0);
  atLeast("totalExp", totalExp, 0);
  atLeast("totalMatchCount", totalMatchCount, 0);
  atLeast("winMatchCount", winMatchCount, 0);
  atLeast("pocketBallCount", pocketBallCount, 0);
  atLeast("continuousPocketBallCount", continuousPocketBallCount, 0);
  // The bound is -1 rather than 0 because -1 is the valid mark for "none yet".
  atLeast("minUseTime", minUseTime, -1);
  atLeast("coin", coin, 0);
  atLeast("cash", cash, 0);
  // The binding is by reference, so the map itself is corrected: a count of -2 for prop 4 becomes
  // 0 and is reported as "props.4 -2 -> 0".
  for (auto& [prop, held] : props) atLeast("props." + std::to_string(prop), held, 0);
  return changed;
}

void PlayerDataModel::Assign(const PlayerDataModel& other) {
  // The copy assignment also replaces _msa, so the pointer is held here and put back afterwards.
  // The task list is copied as pointers, so both records then refer to the same task objects.
  auto message = _msa;
  *this = other;
  _msa = std::move(message);
}
