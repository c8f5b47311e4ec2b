/*
 * Numbers objects from 1 upward through one plain counter without locking.
 */
#include "engine/core/Object.h"

namespace Engine {

namespace {
uint64_t NextInstanceId() {
  static uint64_t next = 1;
  return next++;
}
}  // namespace

Object::Object() : instanceId_(NextInstanceId()) {}

}  // namespace Engine
