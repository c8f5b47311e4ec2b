#pragma once

/// Registers the scene components (SceneLoading) with the template registry. Safe to call more
/// than once.
void RegisterSceneComponents();
