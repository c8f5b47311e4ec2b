/*
 * Keeps two tallies per client under mutexes: token buckets, spread by key hash over shards with a
 * lock each, and open-connection counts in one map. Entries that carry no information are shed,
 * full buckets by a periodic sweep and zero counts on release. Each successful Acquire needs one
 * Release.
 */
#include "webapi/ClientLimits.h"

#include <algorithm>
#include <functional>

namespace WebApi {

RateLimiter::RateLimiter(double perSecond, double burst)
    : perSecond_(std::max(0.0, perSecond)), burst_(std::max(1.0, burst)) {}

// Refill is worked out on demand: at 50 a second with burst 100, an empty bucket seen 0.1 s later
// holds 5 tokens, and one holding 0.5 refuses with `retryAfter` 0.01.
bool RateLimiter::Take(const std::string& key, Clock::time_point now, double& retryAfter) {
  retryAfter = 0;
  if (!Enabled()) return true;
  Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
  std::lock_guard lock(shard.mutex);
  // Sweeps before the lookup, since erasing could invalidate the reference to this key's bucket.
  if (++shard.sinceSweep >= 4096) Sweep(shard, now);
  auto [it, added] = shard.buckets.try_emplace(key, Bucket{burst_, now});
  Bucket& bucket = it->second;
  if (!added) {
    const double elapsed = std::chrono::duration<double>(now - bucket.at).count();
    if (elapsed > 0) bucket.tokens = std::min(burst_, bucket.tokens + elapsed * perSecond_);
    // The stamp never moves back, so a thread bringing an older `now` cannot make one interval
    // count twice.
    bucket.at = std::max(bucket.at, now);
  }
  if (bucket.tokens >= 1.0) {
    bucket.tokens -= 1.0;
    return true;
  }
  retryAfter = (1.0 - bucket.tokens) / perSecond_;
  return false;
}

void RateLimiter::Sweep(Shard& shard, Clock::time_point now) {
  shard.sinceSweep = 0;
  // A bucket that has refilled is the same as none.
  std::erase_if(shard.buckets, [&](const auto& entry) {
    const double elapsed = std::chrono::duration<double>(now - entry.second.at).count();
    return entry.second.tokens + elapsed * perSecond_ >= burst_;
  });
}

// Locks one shard at a time, so the sum is not a snapshot while other threads call Take.
size_t RateLimiter::Size() {
  size_t n = 0;
  for (Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    n += shard.buckets.size();
  }
  return n;
}

bool ConnectionCounter::Acquire(const std::string& address) {
  std::lock_guard lock(mutex_);
  size_t& open = open_[address];
  if (cap_ > 0 && open >= cap_) {
    if (open == 0) open_.erase(address);
    return false;
  }
  ++open;
  return true;
}

void ConnectionCounter::Release(const std::string& address) {
  std::lock_guard lock(mutex_);
  const auto it = open_.find(address);
  if (it == open_.end()) return;
  if (--it->second == 0) open_.erase(it);
}

size_t ConnectionCounter::Open(const std::string& address) {
  std::lock_guard lock(mutex_);
  const auto it = open_.find(address);
  return it == open_.end() ? 0 : it->second;
}

}  // namespace WebApi
