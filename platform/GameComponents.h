#pragma once

/// Registers every component type of the game with the template loader: the engine's, the UI
/// controls, the table, the match and its views, the framework's views and scenes, the platform,
/// the screens and the server operations. Safe to call more than once.
void RegisterGameComponents();
