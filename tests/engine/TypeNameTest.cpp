/*
 * Checks that a full type name is reduced to its last identifier, both for given texts and for
 * real types.
 */
#include "engine/core/TypeName.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Built {};

TEST(TypeName, SimpleNameDropsScopesAndTemplateArguments) {
  using Engine::StripToSimpleName;
  // The "::" inside the template arguments must not count as the last scope, or "Cue>" would be
  // left.
  EXPECT_EQ(StripToSimpleName("Game::Pool::Table<int, Ns::Cue>"), "Table");
  EXPECT_EQ(StripToSimpleName("(anonymous namespace)::Built"), "Built");
  EXPECT_EQ(StripToSimpleName("Suite_Test::TestBody()::Local"), "Local");
  EXPECT_EQ(StripToSimpleName("Plain"), "Plain");
  EXPECT_EQ(Engine::SimpleTypeName<std::vector<Built>>(), "vector");
  EXPECT_EQ(Engine::SimpleTypeName<Built>(), "Built");
}

}  // namespace
