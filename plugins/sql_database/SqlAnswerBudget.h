#pragma once

#include <cstddef>

#include "FlutterError.h"

// Bounds the size of one answer while it is built, so that a query yielding more than any
// interface shows fails before memory runs out. Charge every piece before it is copied into the
// answer; once the total passes the limit, stop and answer `exceededError()`.
class SqlAnswerBudget {
 public:
  // The largest answer a test has not lowered: 256 MiB.
  static constexpr std::size_t kDefaultLimitBytes = std::size_t{256} << 20;
  // The largest answer, in bytes: `kDefaultLimitBytes` unless a test set it lower.
  static std::size_t limit();
  // Test seam: the limit for budgets made from now on; zero goes back to 256 MiB.
  static void setLimitForTesting(std::size_t bytes);

  // A budget with nothing charged yet, holding the limit in force now.
  SqlAnswerBudget();

  // Adds `bytes` to the answer's size. False once the total is past the limit; the caller must
  // then drop what it built.
  [[nodiscard]] bool charge(std::size_t bytes) {
    if (used_ > limit_) return false;
    used_ = bytes > limit_ - used_ ? limit_ + 1 : used_ + bytes;
    return used_ <= limit_;
  }

  // "SQLITE_ERROR" with SQLite's code for a value too big (SQLITE_TOOBIG, 18) in its details and a
  // message naming the limit.
  FlutterError exceededError() const;

 private:
  std::size_t limit_;
  std::size_t used_ = 0;
};
