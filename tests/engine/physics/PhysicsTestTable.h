#pragma once

#include "engine/physics/World.h"

#include <glm/glm.hpp>

#include <cmath>
#include <vector>

namespace PhysicsTest {

using namespace Engine::Physics;

/// The game's fixed step.
inline constexpr double kStep = 0.02;

/// A world with no gravity, for collisions on a level without felt.
inline World ZeroGravityWorld() {
  WorldDef def;
  def.gravity = glm::dvec3(0.0);
  return World(def);
}

inline constexpr double kRadius = 0.28;
inline constexpr double kHalfWidth = 5.6;    // playing surface x in [-5.6, 5.6]
inline constexpr double kHalfLength = 11.2;  // z in [-11.2, 11.2]

/// A ball as the table uses it: unit mass, spin limit high enough to roll, no extra damping.
inline BodyDef Ball(const glm::dvec3& position) {
  BodyDef def = BodyDef::Sphere(kRadius, position);
  def.maxAngularVelocity = 8000.0;
  def.angularDrag = 0.0;
  return def;
}

/// Angular velocity of a ball rolling on level felt with velocity v.
inline glm::dvec3 RollingSpin(const glm::dvec3& v) {
  return glm::cross(glm::dvec3(0.0, 1.0, 0.0), v) / kRadius;
}

/// Felt with its top at y = 0 and, optionally, four cushions around the playing surface.
struct Table {
  explicit Table(bool withCushions = true, const WorldDef& def = {}) : world(def) {
    BodyDef felt = BodyDef::StaticBox({kHalfWidth + 1.0, 0.5, kHalfLength + 1.0}, {0.0, -0.5, 0.0});
    felt.material.bounciness = 0.5;
    this->felt = world.CreateBody(felt);
    if (!withCushions) return;
    for (double side : {-1.0, 1.0}) {
      BodyDef rail = BodyDef::StaticBox({0.25, 0.2, kHalfLength + 0.5},
                                        {side * (kHalfWidth + 0.25), 0.2, 0.0});
      rail.material.bounciness = 0.75;
      cushions.push_back(world.CreateBody(rail));
      BodyDef end = BodyDef::StaticBox({kHalfWidth + 0.5, 0.2, 0.25},
                                       {0.0, 0.2, side * (kHalfLength + 0.25)});
      end.material.bounciness = 0.75;
      cushions.push_back(world.CreateBody(end));
    }
  }

  BodyId AddBall(const glm::dvec3& position) {
    balls.push_back(world.CreateBody(Ball(position)));
    return balls.back();
  }

  /// Cue ball at (0, r, 5.6) and fifteen balls touching in a triangle whose apex, at
  /// (0, r, -5.6), points at the cue ball.
  void AddBreakLayout() {
    AddBall({0.0, kRadius, 5.6});
    for (int row = 0; row < 5; ++row)
      for (int i = 0; i <= row; ++i)
        AddBall({(i - row / 2.0) * 2.0 * kRadius, kRadius, -5.6 - row * std::sqrt(3.0) * kRadius});
  }

  double KineticEnergy() const {
    double energy = 0.0;
    for (BodyId b : balls) {
      glm::dvec3 v = world.GetVelocity(b);
      glm::dvec3 w = world.GetAngularVelocity(b);
      double inertia = 0.4 * world.GetMass(b) * kRadius * kRadius;
      energy += 0.5 * world.GetMass(b) * glm::dot(v, v) + 0.5 * inertia * glm::dot(w, w);
    }
    return energy;
  }

  bool AllAtRest() const {
    for (BodyId b : balls)
      if (!world.IsAtRest(b)) return false;
    return true;
  }

  World world;
  BodyId felt;
  std::vector<BodyId> cushions;
  std::vector<BodyId> balls;
};

}  // namespace PhysicsTest
