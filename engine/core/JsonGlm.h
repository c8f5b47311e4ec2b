#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <stdexcept>

// JSON form of GLM values: an array [x, y, z] or an object {"x":…, "y":…, "z":…}.
// A quaternion reads from Euler angles in degrees ([x, y, z]) or from {"x","y","z","w"}.
namespace nlohmann {

namespace glm_json_detail {
template <int N>
glm::vec<N, float> ReadVec(const json& j) {
  static const char* const names[] = {"x", "y", "z", "w"};
  glm::vec<N, float> v(0.0f);
  if (j.is_array()) {
    if (j.size() != static_cast<size_t>(N)) {
      throw std::invalid_argument("expected an array of " + std::to_string(N) + " numbers");
    }
    for (int i = 0; i < N; ++i) v[i] = j.at(static_cast<size_t>(i)).get<float>();
  } else if (j.is_object()) {
    for (int i = 0; i < N; ++i) v[i] = j.value(names[i], 0.0f);
  } else {
    throw std::invalid_argument("expected an array or an object of numbers");
  }
  return v;
}
}  // namespace glm_json_detail

template <int N>
struct adl_serializer<glm::vec<N, float>> {
  static void to_json(json& j, const glm::vec<N, float>& v) {
    j = json::array();
    for (int i = 0; i < N; ++i) j.push_back(v[i]);
  }
  static void from_json(const json& j, glm::vec<N, float>& v) { v = glm_json_detail::ReadVec<N>(j); }
};

template <>
struct adl_serializer<glm::quat> {
  static void to_json(json& j, const glm::quat& q) { j = {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}; }
  static void from_json(const json& j, glm::quat& q);
};

}  // namespace nlohmann
