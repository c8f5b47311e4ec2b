/*
 * Checks the three ways progress is turned into motion: fixed ease formulas, keyframed curves and
 * a path through points. Eases and curves are compared with values worked out by hand, and curves
 * are also read from JSON and written back. The path is walked in equal steps of progress to show
 * that its speed stays even.
 */
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using Engine::AnimationCurve;
using Engine::Ease;
using Engine::Evaluate;
using Engine::Keyframe;

// Walks the enum's numeric values, so it relies on them being contiguous with Linear first and
// InOutBounce last; an ease added after InOutBounce would go untested.
std::vector<Ease> AllEases() {
  std::vector<Ease> all;
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    all.push_back(static_cast<Ease>(e));
  }
  return all;
}

TEST(Ease, EveryEaseRunsFromExactlyZeroToExactlyOne) {
  for (Ease e : AllEases()) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    // Continuous at the ends: a wrong direction or a mapped-wrong function jumps here.
    EXPECT_NEAR(Evaluate(e, 0.001f), 0.0f, 0.05f);
    // The limit has to admit steep ends: InCirc gives 1 - sqrt(1 - 0.998), about 0.955, here.
    EXPECT_NEAR(Evaluate(e, 0.999f), 1.0f, 0.05f);
  }
}

TEST(Ease, CircularInIsOneMinusRootOfOneMinusTSquared) {
  for (float t = 0.05f; t < 1.0f; t += 0.05f) {
    EXPECT_NEAR(Evaluate(Ease::InCirc, t), 1.0f - std::sqrt(1.0f - t * t), 1e-6f) << t;
  }
}

TEST(Ease, MatchesTheStandardFormulas) {
  const float pi = 3.14159265f;
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // An In ease and its Out mirror add up to 1 at the halfway point, as 0.25 and 0.75 do for the
  // quadratic pair, so swapped directions show up. OutBounce is read where its first arc, 7.5625 *
  // t * t, just reaches 1.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.5f, 0.5f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::InSine, 0.5f, 1.0f - std::cos(pi / 4)},
      {Ease::OutSine, 0.5f, std::sin(pi / 4)},
      {Ease::OutExpo, 0.5f, 1.0f - std::pow(2.0f, -5.0f)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
  }
}

TEST(Ease, BackAndElasticLeaveTheUnitRange) {
  // Starting at 0 means that an ease which stays within 0..1 leaves the minimum at 0 and fails.
  float outBackMax = 0, inBackMin = 0, outElasticMax = 0;
  for (float t = 0.01f; t < 1.0f; t += 0.01f) {
    outBackMax = std::max(outBackMax, Evaluate(Ease::OutBack, t));
    inBackMin = std::min(inBackMin, Evaluate(Ease::InBack, t));
    outElasticMax = std::max(outElasticMax, Evaluate(Ease::OutElastic, t));
  }
  // The standard overshoot of 1.70158 peaks at about 10 %.
  EXPECT_NEAR(outBackMax, 1.1f, 0.01f);
  // InBack is OutBack turned around, so it dips below 0 as far as the other rises above 1.
  EXPECT_NEAR(inBackMin, -0.1f, 0.01f);
  EXPECT_GT(outElasticMax, 1.2f);
}

// ----- AnimationCurve -----

TEST(AnimationCurve, HermiteMatchesHandComputedValues) {
  // A key lists time, value, incoming tangent and outgoing tangent. A span uses the outgoing
  // tangent of its left key and the incoming one of its right key.
  const AnimationCurve curve({{0, 0, 0, 2}, {1, 1, 0, 0}, {3, -1, 1, 0}});
  // Span 0..1: 2 * h10 + h01 (h10 = s³ - 2s² + s, h01 = -2s³ + 3s²).
  EXPECT_NEAR(curve.Evaluate(0.5f), 0.75f, 1e-6f);
  // Here h10 = 0.140625 and h01 = 0.15625, so the value is 0.28125 + 0.15625.
  EXPECT_NEAR(curve.Evaluate(0.25f), 0.4375f, 1e-6f);
  // Span 1..3 is two seconds long, so the tangent counts twice: h00 - h01 + 2 * h11 at s = 0.5.
  EXPECT_NEAR(curve.Evaluate(2.0f), -0.25f, 1e-6f);
  // Exact on the keys, flat outside them.
  EXPECT_EQ(curve.Evaluate(1.0f), 1.0f);
  EXPECT_EQ(curve.Evaluate(-4.0f), 0.0f);
  EXPECT_EQ(curve.Evaluate(3.0f), -1.0f);
  EXPECT_EQ(curve.Evaluate(9.0f), -1.0f);

  // A curve without keys gives 0, and one with a single key gives that key's value at other times
  // too.
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  EXPECT_EQ(AnimationCurve({{2, 7, 0, 0}}).Evaluate(0.0f), 7.0f);
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite tangent put through the Hermite formula would not give a finite value, so it has
  // to be handled apart: the left key's value lasts until the next key.
  EXPECT_EQ(AnimationCurve({{0, 1, 0, inf}, {1, 5, 0, 0}}).Evaluate(0.9f), 1.0f) << "a step holds";
}

TEST(AnimationCurve, LoadsFromJsonSortedWithDefaultTangents) {
  const auto j = nlohmann::json::parse(R"({"keys": [
      {"time": 1, "value": 1},
      {"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}]})");
  const auto curve = j.get<AnimationCurve>();
  ASSERT_EQ(curve.Length(), 2);
  // The key at time 0 came second in the text, so finding its tangent at index 0 proves the
  // sorting. The other key named no tangents and gets 0.
  EXPECT_EQ(curve.Keys()[0].outTangent, 2.0f);
  EXPECT_EQ(curve.Keys()[1].inTangent, 0.0f);
  EXPECT_NEAR(curve.Evaluate(0.5f), 0.75f, 1e-6f);
  EXPECT_EQ(curve.EndTime(), 1.0f);

  // Writing the curve out and reading it back must keep the tangents too, or the value between the
  // keys would change.
  const auto again = nlohmann::json(curve).get<AnimationCurve>();
  EXPECT_EQ(again.Evaluate(0.3f), curve.Evaluate(0.3f));
}

TEST(AnimationCurve, RejectsMalformedJson) {
  const char* bad[] = {
      R"({"nokeys": []})",
      R"({"keys": "linear"})",
      R"({"keys": [{"value": 1}]})",
      R"({"keys": [{"time": 0}]})",
      R"({"keys": [{"time": "soon", "value": 1}]})",
      R"({"keys": [3]})",
  };
  // Each text is valid JSON, so the failure comes from the conversion. The library's own
  // exceptions are not std::invalid_argument, so a wrong type such as "soon" must be reported as
  // one by the conversion.
  for (const char* text : bad) {
    EXPECT_THROW(nlohmann::json::parse(text).get<AnimationCurve>(), std::invalid_argument) << text;
  }
}

TEST(AnimationCurve, AsAnEaseSpreadsProgressOverItsKeyTimes) {
  // Authored in seconds (a turn of two seconds): progress 0.5 is the curve at one second.
  const AnimationCurve seconds({{0, 0, 0, 0}, {1, 0.3f, 0.5f, 0.5f}, {2, 1, 0, 0}});
  // 0.5 * 2 seconds lands exactly on the middle key, whose value is 0.3.
  EXPECT_EQ(seconds.EvaluateProgress(0.5f), seconds.Evaluate(1.0f));
  EXPECT_EQ(seconds.EvaluateProgress(1.0f), 1.0f);
  EXPECT_EQ(seconds.EvaluateProgress(0.0f), 0.0f);
  // Authored over 0..1: read as is.
  const auto unit = AnimationCurve::Linear(0, 0, 1, 1);
  // This needs tangents equal to the slope: with flat ones, progress 0.4 would give 0.352.
  EXPECT_NEAR(unit.EvaluateProgress(0.4f), 0.4f, 1e-6f);
}

// ----- Catmull-Rom path -----

TEST(TweenPath, CatmullRomPassesThroughItsPointsAtAnEvenSpeed) {
  // The points are unevenly spaced, about 2.2, 2.4 and 3.2 units apart, so giving each span an
  // equal share of progress would make the speed vary.
  const std::vector<glm::vec3> points{{0, 0, 0}, {2, 1, 0}, {3, 3, 1}, {6, 3, 0}};
  const Engine::CatmullRomPath path(points);
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 p = path.Evaluate(path.WaypointProgress(i));
    EXPECT_NEAR(glm::distance(p, points[static_cast<size_t>(i)]), 0.0f, 1e-4f) << i;
  }
  EXPECT_EQ(path.Evaluate(1.0f), points.back());
  EXPECT_EQ(path.Evaluate(0.0f), points.front());
  EXPECT_LT(path.WaypointProgress(1), path.WaypointProgress(2));

  float shortest = 1e9f, longest = 0;
  for (int k = 0; k < 100; ++k) {
    // At an even speed each step covers a hundredth of the length. A straight chord is slightly
    // shorter than the arc it cuts, which the 2 % tolerance allows for.
    const float step = glm::distance(path.Evaluate(k / 100.0f), path.Evaluate((k + 1) / 100.0f));
    shortest = std::min(shortest, step);
    longest = std::max(longest, step);
  }
  EXPECT_NEAR(shortest * 100, path.Length(), path.Length() * 0.02f);
  EXPECT_NEAR(longest * 100, path.Length(), path.Length() * 0.02f);
}

}  // namespace
