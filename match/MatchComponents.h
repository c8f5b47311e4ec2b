#pragma once

/// Registers the match and HUD component types with the template registry.
void RegisterMatchComponents();
