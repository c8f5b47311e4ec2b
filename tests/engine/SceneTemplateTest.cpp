/*
 * Checks that scenes and object templates written as JSON turn into live objects with the right
 * values, parents and references, and that broken ones are refused with a useful error. The
 * fixture writes the JSON into a temporary directory, makes that the resource root and registers
 * two small component types that the JSON can name. A test then creates a Runtime, loads a scene
 * through it or calls the free function Instantiate, and inspects the resulting objects. The
 * resource root, its cache and the component registry are shared by the whole process, so
 * rewriting a file has to clear the cache and the old root is put back after each test.
 */
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Engine::GameObject;
using Engine::Ref;
using Engine::Runtime;

class Pocket : public Engine::Component {
 public:
  float radius = 0.0f;
};

// Has one field for each kind of value a template can set here: a number, a text, a vector, a
// single reference and a list of references.
class Table : public Engine::Component {
 public:
  int pocketsWanted = 0;
  std::string label;
  glm::vec3 size{0.0f};
  Ref<GameObject> marker;
  // The JSON gives paths of objects, but these refer to the Pocket component on each of them.
  std::vector<Ref<Pocket>> pockets;
  // Starts at -1 so that "Awake never ran" differs from "Awake ran while the list was still
  // empty", which would give 0.
  int awakePocketCount = -1;
  void Awake() override { awakePocketCount = static_cast<int>(pockets.size()); }
};

int g_loadedSignals = 0;

class SceneTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = Engine::Resources::Root();
    Engine::Resources::SetRoot(dir_.Path());
    // The registry outlives the fixture, so when several tests share a process the same two names
    // are registered again before each one.
    auto& registry = Engine::ComponentRegistry::Instance();
    registry.Register<Pocket>("Pocket").Field("radius", &Pocket::radius);
    registry.Register<Table>("Table")
        .Field("pocketsWanted", &Table::pocketsWanted)
        .Field("label", &Table::label)
        .Field("size", &Table::size)
        .Field("marker", &Table::marker)
        .Field("pockets", &Table::pockets);
    Write("Parts/Pocket.json", R"({"name": "Pocket", "components": [{"type": "Pocket", "radius": 0.5}]})");
    // The two pockets come from the same part file and replace its name and position, while the
    // radius of 0.5 is left to the part. Pocket paths start with the root object's own name,
    // "Table".
    Write("Scenes/Game.json", R"({"objects": [
      {"name": "Table", "position": [1, 0, 2], "rotation": [0, 90, 0],
       "components": [{"type": "Table", "pocketsWanted": 2, "label": "8-ft", "size": {"x": 11.2, "y": 1, "z": 22.4},
                       "marker": "Hand", "pockets": ["Table/Pockets/Left", "Table/Pockets/Right"]}],
       "children": [{"name": "Pockets", "children": [
          {"template": "Parts/Pocket", "name": "Left", "position": [-5, 0, 0]},
          {"template": "Parts/Pocket", "name": "Right", "position": [5, 0, 0]}]}]},
      {"name": "Hand", "tag": "Hand", "active": false}
    ]})");
    Write("Scenes/Hall.json", R"({"objects": [{"name": "HallRoot"}]})");
  }
  void TearDown() override { Engine::Resources::SetRoot(previousRoot_); }

  // The stream is a temporary, so the file is flushed and closed at the end of its statement,
  // before the cache is cleared. Without the clearing, a file rewritten in the middle of a test
  // could still be served with its old content.
  void Write(const std::string& path, const std::string& text) {
    auto file = dir_.Path() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
    Engine::Resources::ClearCache();
  }
  std::string FileOf(const std::string& path) { return (dir_.Path() / path).string(); }

  TestSupport::TempDir dir_;
  std::filesystem::path previousRoot_;
};

TEST_F(SceneTemplateTest, SceneTemplateBuildsTreeWithValuesNestedTemplatesAndReferences) {
  Runtime runtime;
  runtime.LoadSceneNow("Game");
  GameObject* tableObject = runtime.Find("Table");
  ASSERT_NE(tableObject, nullptr);
  auto* table = tableObject->GetComponent<Table>();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->pocketsWanted, 2);
  EXPECT_EQ(table->label, "8-ft");
  EXPECT_EQ(table->size, glm::vec3(11.2f, 1.0f, 22.4f));
  EXPECT_EQ(table->awakePocketCount, 2) << "references are resolved before anything wakes";
  ASSERT_TRUE(table->marker);
  EXPECT_EQ(table->marker->Tag(), "Hand");
  ASSERT_EQ(table->pockets.size(), 2u);
  EXPECT_FLOAT_EQ(table->pockets[0]->radius, 0.5f);
  EXPECT_EQ(table->pockets[1]->Name(), "Right");
  // The right pocket sits 5 units along the table's rotated x axis (now -z).
  const glm::vec3 right = table->pockets[1]->GetTransform().Position();
  // The local offset (5, 0, 0) turned 90 degrees about y becomes (0, 0, -5); added to the table's
  // (1, 0, 2) it gives (1, 0, -3). The tolerance absorbs the rounding of the rotation.
  EXPECT_NEAR(right.x, 1.0f, 1e-5f);
  EXPECT_NEAR(right.z, 2.0f - 5.0f, 1e-5f);
  // The marker above did resolve to this same inactive object, so references reach objects that
  // Find passes over.
  EXPECT_EQ(runtime.Find("Hand"), nullptr) << "inactive objects are not found by name";
}

TEST_F(SceneTemplateTest, LoadingASceneReplacesTheOldOneButKeepsPersistentObjects) {
  Runtime runtime;
  g_loadedSignals = 0;
  std::string loadedName;
  // Connected before the first load, so both Game and Hall are counted, which gives the 2 expected
  // below.
  auto connection = runtime.SceneLoaded().Connect([&](Engine::Scene& s) {
    ++g_loadedSignals;
    loadedName = s.Name();
  });
  runtime.LoadSceneNow("Game");
  GameObject* keeper = runtime.NewGameObject("Keeper");
  runtime.DontDestroyOnLoad(keeper);
  // A Ref turns false once its object is destroyed, so it can still be tested after the switch,
  // when a raw pointer would dangle.
  Ref<GameObject> table(runtime.Find("Table"));

  runtime.LoadScene("Hall");
  EXPECT_TRUE(table) << "the switch waits for the end of the frame";
  runtime.Frame(1.0 / 60);
  EXPECT_FALSE(table);
  EXPECT_NE(runtime.Find("HallRoot"), nullptr);
  EXPECT_EQ(runtime.Find("Keeper"), keeper);
  EXPECT_EQ(g_loadedSignals, 2);
  EXPECT_EQ(loadedName, "Hall");
}

TEST_F(SceneTemplateTest, BackgroundLoadWaitsForActivation) {
  Runtime runtime;
  runtime.LoadSceneNow("Hall");
  auto op = runtime.LoadSceneAsync("Game");
  // Has to be cleared before the first frame, or the scene could activate during the loop below.
  op->allowSceneActivation = false;
  for (int i = 0; i < 5; ++i) runtime.Frame(1.0 / 60);
  // Progress is held at 0.9 while activation is forbidden; the old scene stays in place meanwhile.
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(runtime.Find("HallRoot"), nullptr);
  op->allowSceneActivation = true;
  runtime.Frame(1.0 / 60);
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(runtime.Find("Table"), nullptr);
  EXPECT_EQ(runtime.Find("HallRoot"), nullptr);
}

TEST_F(SceneTemplateTest, InstantiatePutsATemplateUnderAParent) {
  Runtime runtime;
  GameObject* parent = runtime.NewGameObject("Parent");
  parent->GetTransform().SetPosition({10, 0, 0});
  GameObject* pocket = Engine::Instantiate("Parts/Pocket", &parent->GetTransform());
  EXPECT_EQ(pocket->Parent(), parent);
  // The part file sets no position, so the pocket lies at its parent's origin.
  EXPECT_EQ(pocket->GetTransform().Position(), glm::vec3(10, 0, 0));
  EXPECT_EQ(parent->GetTransform().Find("Pocket"), &pocket->GetTransform());
}

TEST_F(SceneTemplateTest, BadTemplatesFailWithAnErrorNamingTheFile) {
  Runtime runtime;
  Write("Bad/UnknownType.json", R"({"name": "X", "components": [{"type": "NoSuchThing"}]})");
  Write("Bad/UnknownValue.json", R"({"name": "X", "components": [{"type": "Pocket", "diameter": 1}]})");
  Write("Bad/WrongValueType.json", R"({"name": "X", "components": [{"type": "Pocket", "radius": "wide"}]})");
  Write("Bad/UnknownKey.json", R"({"name": "X", "colour": "red"})");
  Write("Bad/BrokenRef.json", R"({"name": "X", "components": [{"type": "Table", "marker": "Nowhere"}]})");
  Write("Bad/NotJson.json", R"({"name": )");
  // 1e400 is beyond the largest double, about 1.8e308.
  Write("Bad/HugeNumber.json", R"({"name": "X", "position": [1e400, 0, 0]})");
  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"Bad/UnknownType", "unknown component type 'NoSuchThing'"},
      {"Bad/UnknownValue", "component 'Pocket' has no value 'diameter'"},
      {"Bad/WrongValueType", "bad value"},
      {"Bad/UnknownKey", "unknown key 'colour'"},
      {"Bad/BrokenRef", "no object at path 'Nowhere'"},
      {"Bad/NotJson", "invalid JSON"},
      {"Bad/HugeNumber", "invalid JSON"},  // the parser's out-of-range error, not a crash
  };
  for (const auto& c : cases) {
    try {
      Engine::Instantiate(c.path);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.path << " should not build";
    } catch (const Engine::TemplateError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(FileOf(std::string(c.path) + ".json")), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
  try {
    Engine::Instantiate("Bad/Missing");
    ADD_FAILURE() << "a missing template should not build";
  } catch (const Engine::TemplateError& e) {
    // With no file to point at, the error gives the template's name instead.
    EXPECT_NE(std::string(e.what()).find("unknown template 'Bad/Missing'"), std::string::npos) << e.what();
  }
  // An unknown scene is reported by the call itself, not by a later frame.
  EXPECT_THROW(runtime.LoadScene("NoSuchScene"), std::runtime_error);
  EXPECT_TRUE(runtime.ActiveScene().Roots().empty()) << "a failed build leaves nothing behind";
}

TEST_F(SceneTemplateTest, ThemeNamesStandForTheSharedValuesAndOtherDollarTextsStay) {
  Write("Theme.json", R"({"wide": 7.5, "size": {"x": 1, "y": 2, "z": 3}, "tray.label": "8-ft"})");
  // A text such as "$wide" is replaced by the theme's value of that name, whatever its JSON type:
  // here a number, a text and an object. "$5 off" and "$" stay plain text.
  Write("Parts/Styled.json", R"({"name": "Styled", "components": [{"type": "Pocket", "radius": "$wide"},
      {"type": "Table", "label": "$tray.label", "size": "$size"}],
      "children": [{"name": "Price", "components": [{"type": "Table", "label": "$5 off"}]},
                   {"name": "Sign", "components": [{"type": "Table", "label": "$"}]}]})");
  Runtime runtime;
  GameObject* styled = Engine::Instantiate("Parts/Styled");
  EXPECT_FLOAT_EQ(styled->GetComponent<Pocket>()->radius, 7.5f);
  EXPECT_EQ(styled->GetComponent<Table>()->label, "8-ft");
  EXPECT_EQ(styled->GetComponent<Table>()->size, glm::vec3(1, 2, 3));
  EXPECT_EQ(styled->GetTransform().Find("Price")->GetGameObject().GetComponent<Table>()->label, "$5 off");
  EXPECT_EQ(styled->GetTransform().Find("Sign")->GetGameObject().GetComponent<Table>()->label, "$");
  // Built again from what it was prepared into, until the resources are read again.
  EXPECT_FLOAT_EQ(Engine::Instantiate("Parts/Styled")->GetComponent<Pocket>()->radius, 7.5f);
  // The template file itself is unchanged, so getting 9 shows that its prepared form was dropped
  // along with the old theme.
  Write("Theme.json", R"({"wide": 9, "size": {"x": 1, "y": 2, "z": 3}, "tray.label": "8-ft"})");
  EXPECT_FLOAT_EQ(Engine::Instantiate("Parts/Styled")->GetComponent<Pocket>()->radius, 9.0f);

  Write("Parts/Unstyled.json", R"({"name": "Bad", "components": [{"type": "Pocket", "radius": "$missing"}]})");
  try {
    Engine::Instantiate("Parts/Unstyled");
    FAIL() << "an unknown theme name must not build";
  } catch (const Engine::TemplateError& e) {
    // The error names the template that used the unknown name, not the theme file.
    EXPECT_NE(std::string(e.what()).find(FileOf("Parts/Unstyled.json")), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
  }
}

TEST_F(SceneTemplateTest, AnIncludedTemplatesReferencesAreFoundFromItsOwnRoot) {
  Write("Parts/Rack.json", R"({"name": "Rack", "components": [{"type": "Table", "marker": "Apex"}],
      "children": [{"name": "Apex"}]})");
  // The room has its own "Apex", listed ahead of the rack, so a search from the room's root would
  // find the wrong one.
  Write("Parts/Room.json", R"({"name": "Room", "children": [{"name": "Apex"}, {"template": "Parts/Rack"}]})");
  Runtime runtime;
  GameObject* room = Engine::Instantiate("Parts/Room");
  GameObject* rack = &room->GetTransform().Find("Rack")->GetGameObject();
  // Compares addresses, since both candidates have the same name.
  EXPECT_EQ(rack->GetComponent<Table>()->marker.Get(), &rack->GetTransform().Find("Apex")->GetGameObject());
}

}  // namespace
