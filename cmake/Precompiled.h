// Library headers that nearly every file includes, compiled once per target. Marked as a system
// header so that, like the headers themselves, it reports no warnings of theirs.
#pragma GCC system_header

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
