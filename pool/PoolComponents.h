#pragma once

namespace BallPoolCore::Pool {

/// Registers the table's component types with the template registry.
void RegisterPoolComponents();

}  // namespace BallPoolCore::Pool
