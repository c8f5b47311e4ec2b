#pragma once

/// Registers the front-end screens (LoginViewUI) with the template registry. Safe to call more
/// than once.
void RegisterScreenComponents();
