#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace WebApi {

/// Requests per client: a token bucket per key (a signed-in player's id, or a remote address for
/// callers without a valid identity). A bucket holds `burst` tokens, refills at `perSecond`, and
/// each request takes one; a request finding it empty is refused. `perSecond` 0 turns it off.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(double perSecond, double burst);

  bool Enabled() const { return perSecond_ > 0; }
  /// True when the request may go on; else `retryAfter` holds the seconds until a token is back.
  bool Take(const std::string& key, Clock::time_point now, double& retryAfter);
  /// Buckets held (full ones are forgotten now and then): the memory a flood of keys can take.
  size_t Size();

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
    size_t sinceSweep = 0;
  };
  static constexpr size_t kShards = 16;

  void Sweep(Shard& shard, Clock::time_point now);

  double perSecond_;
  double burst_;
  std::array<Shard, kShards> shards_;
};

/// Open connections per remote address, capped: `Acquire` is false past the cap (0: no cap).
class ConnectionCounter {
 public:
  explicit ConnectionCounter(size_t perAddress) : cap_(perAddress) {}

  bool Acquire(const std::string& address);
  void Release(const std::string& address);
  size_t Open(const std::string& address);

 private:
  size_t cap_;
  std::mutex mutex_;
  std::unordered_map<std::string, size_t> open_;
};

}  // namespace WebApi
