/*
 * Tells the component registry which names a template may use for each engine component and how
 * each value reaches the object. Field binds a name to a data member, while Value supplies a
 * function that converts the JSON and calls a setter. Colliders and renderers get their shared
 * names from two helper templates, which extend a registration that the caller has already begun.
 * The names given here are the ones template data has to use, so renaming one means changing that
 * data too.
 */
#include "engine/EngineComponents.h"

#include "engine/audio/AudioListener.h"
#include "engine/camera/Camera.h"
#include "engine/core/Template.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BoxRenderer.h"
#include "engine/render/DiscRenderer.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SphereRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace Engine {

namespace {

// Starts from a default PhysicMaterial and overwrites only the keys present, so {"bounciness":
// 0.5} leaves both frictions at their defaults. A misspelt key throws instead of being ignored,
// and text where a number belongs throws from get.
PhysicMaterial ReadMaterial(const nlohmann::json& j) {
  PhysicMaterial m;
  for (const auto& [key, value] : j.items()) {
    if (key == "bounciness") {
      m.bounciness = value.get<float>();
    } else if (key == "dynamicFriction") {
      m.dynamicFriction = value.get<float>();
    } else if (key == "staticFriction") {
      m.staticFriction = value.get<float>();
    } else {
      throw std::invalid_argument("a physic material has no value '" + key + "'");
    }
  }
  return m;
}

// Adds the values that both collider types share. It is a template because each registration is
// typed by its component, so C must offer SetTrigger, SetMaterial and SetEnabled. The material is
// handed over as a whole, not merged with the one the collider had before.
template <class C>
void ColliderValues(ComponentRegistry::Registration<C>& r) {
  r.Value("isTrigger", [](C& c, const nlohmann::json& v) { c.SetTrigger(v.get<bool>()); })
      .Value("material", [](C& c, const nlohmann::json& v) { c.SetMaterial(ReadMaterial(v)); })
      .Value("enabled", [](C& c, const nlohmann::json& v) { c.SetEnabled(v.get<bool>()); });
}

// Adds the values shared by the renderers. R needs sortingOrder and isStatic as accessible data
// members, whereas enabled is applied through SetEnabled.
template <class R>
void RendererValues(ComponentRegistry::Registration<R>& r) {
  r.Field("sortingOrder", &R::sortingOrder)
      .Field("isStatic", &R::isStatic)
      .Value("enabled", [](R& c, const nlohmann::json& v) { c.SetEnabled(v.get<bool>()); });
}

}  // namespace

void RegisterEngineComponents() {
  auto& registry = ComponentRegistry::Instance();
  registry.Register<Camera>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor);
  // No values are added, so this registers the type name alone.
  registry.Register<AudioListener>("AudioListener");

  // Every value goes through a setter instead of straight into a member, so whatever the setter
  // does also applies to values that come from a template.
  registry.Register<Rigidbody>("Rigidbody")
      .Value("mass", [](Rigidbody& r, const nlohmann::json& v) { r.SetMass(v.get<float>()); })
      .Value("drag", [](Rigidbody& r, const nlohmann::json& v) { r.SetDrag(v.get<float>()); })
      .Value("angularDrag", [](Rigidbody& r, const nlohmann::json& v) { r.SetAngularDrag(v.get<float>()); })
      .Value("useGravity", [](Rigidbody& r, const nlohmann::json& v) { r.SetUseGravity(v.get<bool>()); })
      .Value("isKinematic", [](Rigidbody& r, const nlohmann::json& v) { r.SetKinematic(v.get<bool>()); })
      .Value("maxAngularVelocity",
             [](Rigidbody& r, const nlohmann::json& v) { r.SetMaxAngularVelocity(v.get<float>()); });
  // Kept in a variable because ColliderValues takes a non-const reference, which a temporary
  // cannot bind to. The same holds for the other registrations passed to a helper below.
  auto sphere = registry.Register<SphereCollider>("SphereCollider");
  // The centre is read as a glm::vec3, which the JSON library does not know by itself, so a
  // conversion for it has to be visible here.
  sphere.Value("radius", [](SphereCollider& c, const nlohmann::json& v) { c.SetRadius(v.get<float>()); })
      .Value("center", [](SphereCollider& c, const nlohmann::json& v) { c.SetCenter(v.get<glm::vec3>()); });
  ColliderValues(sphere);
  auto box = registry.Register<BoxCollider>("BoxCollider");
  box.Value("size", [](BoxCollider& c, const nlohmann::json& v) { c.SetSize(v.get<glm::vec3>()); })
      .Value("center", [](BoxCollider& c, const nlohmann::json& v) { c.SetCenter(v.get<glm::vec3>()); });
  ColliderValues(box);
  // Plain data members without setters, so the chain is complete in one statement and needs no
  // helper.
  registry.Register<PhysicsSettings>("PhysicsSettings")
      .Field("gravity", &PhysicsSettings::gravity)
      .Field("slidingFriction", &PhysicsSettings::slidingFriction)
      .Field("rollingResistance", &PhysicsSettings::rollingResistance)
      .Field("spinDeceleration", &PhysicsSettings::spinDeceleration)
      .Field("landingSpeed", &PhysicsSettings::landingSpeed)
      .Field("sphereFriction", &PhysicsSettings::sphereFriction);

  auto line = registry.Register<LineRenderer>("LineRenderer");
  line.Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth);
  RendererValues(line);
  auto sprite = registry.Register<SpriteRenderer>("SpriteRenderer");
  sprite.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("size", &SpriteRenderer::size);
  RendererValues(sprite);
  // The longer name is needed because box already holds the collider's registration in this scope;
  // sphereRenderer below is named so for the same reason.
  auto boxRenderer = registry.Register<BoxRenderer>("BoxRenderer");
  boxRenderer.Field("color", &BoxRenderer::color)
      .Field("borderColor", &BoxRenderer::borderColor)
      .Field("borderWidth", &BoxRenderer::borderWidth)
      .Field("cornerRadius", &BoxRenderer::cornerRadius)
      .Field("size", &BoxRenderer::size)
      .Field("center", &BoxRenderer::center)
      .Field("texture", &BoxRenderer::texture)
      .Field("bevel", &BoxRenderer::bevel)
      .Field("shadow", &BoxRenderer::shadow)
      .Field("taper", &BoxRenderer::taper);
  RendererValues(boxRenderer);
  auto sphereRenderer = registry.Register<SphereRenderer>("SphereRenderer");
  sphereRenderer.Field("color", &SphereRenderer::color)
      .Field("stripe", &SphereRenderer::stripe)
      .Field("number", &SphereRenderer::number)
      .Field("numberColor", &SphereRenderer::numberColor)
      .Field("discColor", &SphereRenderer::discColor)
      .Field("radius", &SphereRenderer::radius)
      .Field("highlight", &SphereRenderer::highlight)
      .Field("shadow", &SphereRenderer::shadow);
  RendererValues(sphereRenderer);
  auto disc = registry.Register<DiscRenderer>("DiscRenderer");
  disc.Field("color", &DiscRenderer::color)
      .Field("radius", &DiscRenderer::radius)
      .Field("rimColor", &DiscRenderer::rimColor)
      .Field("rimWidth", &DiscRenderer::rimWidth)
      .Field("offset", &DiscRenderer::offset)
      .Field("depth", &DiscRenderer::depth);
  // A new renderer type needs this call too, or its registration lacks sortingOrder, isStatic and
  // enabled.
  RendererValues(disc);
}

}  // namespace Engine
