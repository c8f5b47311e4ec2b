// The swept tests the solver's times of impact rest on, against a brute-force search.

#include "engine/physics/Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

namespace {

using namespace Engine::Physics::Detail;

// First s in [0, 1] where inside(s) holds, by dense sampling and bisection; none if no sample
// is inside (paths that only graze the shape between samples are skipped by the caller).
template <class Inside>
std::optional<double> BruteForceEntry(Inside inside) {
  constexpr int kSamples = 4000;
  if (inside(0.0)) return 0.0;
  for (int i = 1; i <= kSamples; ++i) {
    double s = static_cast<double>(i) / kSamples;
    if (!inside(s)) continue;
    double lo = static_cast<double>(i - 1) / kSamples;
    double hi = s;
    for (int k = 0; k < 60; ++k) {
      double mid = 0.5 * (lo + hi);
      (inside(mid) ? hi : lo) = mid;
    }
    return hi;
  }
  return std::nullopt;
}

TEST(PhysicsGeometry, SweptSphereAgainstBoxMatchesBruteForce) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const glm::dvec3 half{0.6, 0.25, 1.1};
  int hits = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    double radius = 0.05 + 0.3 * (u(rng) + 1.0);
    glm::dvec3 p0{3.0 * u(rng), 2.0 * u(rng), 3.0 * u(rng)};
    glm::dvec3 target{1.2 * u(rng), 0.6 * u(rng), 1.8 * u(rng)};
    glm::dvec3 d = (target - p0) * (1.0 + u(rng));
    auto inside = [&](double s) {
      return DistanceSquaredToBox(p0 + d * s, half) <= radius * radius;
    };
    if (inside(0.0)) continue;
    std::optional<double> exact = FirstEntryRoundedBox(p0, d, half, radius);
    std::optional<double> brute = BruteForceEntry(inside);
    if (brute) {
      ASSERT_TRUE(exact) << "trial " << trial;
      EXPECT_NEAR(*exact, *brute, 1e-9) << "trial " << trial;
      ++hits;
    } else if (exact) {
      // Only a graze too thin for the samples may be found by the exact test alone.
      glm::dvec3 q = p0 + d * *exact;
      EXPECT_NEAR(std::sqrt(DistanceSquaredToBox(q, half)), radius, 1e-9) << "trial " << trial;
    }
  }
  EXPECT_GT(hits, 600);  // the sample really exercised faces, edges and corners
}

TEST(PhysicsGeometry, SweptPointAgainstSphereAndCapsuleMatchesBruteForce) {
  std::mt19937 rng(777);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const glm::dvec3 a{-0.5, 0.1, 0.2};
  const glm::dvec3 b{0.7, -0.3, 0.4};
  for (int trial = 0; trial < 2000; ++trial) {
    double radius = 0.1 + 0.2 * (u(rng) + 1.0);
    glm::dvec3 p0{3.0 * u(rng), 3.0 * u(rng), 3.0 * u(rng)};
    glm::dvec3 d = (glm::dvec3(u(rng), u(rng), u(rng)) * 0.8 - p0) * (1.0 + u(rng));
    auto inSphere = [&](double s) {
      glm::dvec3 q = p0 + d * s - a;
      return glm::dot(q, q) <= radius * radius;
    };
    auto inCapsule = [&](double s) {
      glm::dvec3 q = p0 + d * s;
      glm::dvec3 ab = b - a;
      double t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0, 1.0);
      glm::dvec3 e = q - (a + ab * t);
      return glm::dot(e, e) <= radius * radius;
    };
    if (!inSphere(0.0)) {
      auto exact = FirstEntrySphere(p0, d, a, radius);
      auto brute = BruteForceEntry(inSphere);
      if (brute) {
        ASSERT_TRUE(exact) << trial;
        EXPECT_NEAR(*exact, *brute, 1e-9) << trial;
      }
    }
    if (!inCapsule(0.0)) {
      auto exact = FirstEntryCapsule(p0, d, a, b, radius);
      auto brute = BruteForceEntry(inCapsule);
      if (brute) {
        ASSERT_TRUE(exact) << trial;
        EXPECT_NEAR(*exact, *brute, 1e-9) << trial;
      }
    }
  }
}

}  // namespace
