#pragma once

/// Registers the server component types (the offline server) with the template registry.
void RegisterServerComponents();
