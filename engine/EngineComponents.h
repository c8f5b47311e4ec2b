#pragma once

namespace Engine {

/// Registers the engine's own component types (camera, physics, ...) with the template registry.
/// Safe to call more than once.
void RegisterEngineComponents();

}  // namespace Engine
