#pragma once

/// Registers the application objects of the first scene (GameManager, AppManager) with the
/// template registry. Safe to call more than once.
void RegisterPlatformComponents();
