/*
 * Plain double-precision point, size and rectangle values with member-wise equality; `CGRectMake`
 * builds a rectangle from origin and size.
 */
#pragma once

#include <cstdint>

using CGFloat = double;
using NSInteger = std::int64_t;
using NSUInteger = std::uint64_t;

struct CGPoint {
  CGFloat x = 0;
  CGFloat y = 0;
  bool operator==(const CGPoint&) const = default;
};

struct CGSize {
  CGFloat width = 0;
  CGFloat height = 0;
  bool operator==(const CGSize&) const = default;
};

struct CGRect {
  CGPoint origin;
  CGSize size;
  bool operator==(const CGRect&) const = default;
};

inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return CGRect{{x, y}, {width, height}};
}
