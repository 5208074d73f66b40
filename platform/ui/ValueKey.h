/*
 * Reduces values of many types to 64-bit keys, so that code can detect a change by comparing two
 * integers without keeping the typed value. valueKey picks a branch at compile time and calls
 * itself for the parts of compound values, joining their keys with combineKeys. The reduction
 * loses information: different values can share a key, and the type is not always part of it, so a
 * match is strong evidence of equality but no proof.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <ranges>
#include <string_view>
#include <type_traits>

#include "graphics/Color.h"
#include "graphics/Geometry.h"

namespace platform::ui {

// A 64-bit fingerprint of a value: what `.animation(_, value)`, `.onChange`, `.id` and
// `ForEach` keys compare to see whether a value changed. Equal values give equal keys.
using ValueKey = std::uint64_t;

// Order matters: swapping seed and v generally gives another result, so a Point (1, 2) and a Point
// (2, 1) are told apart. Overflow wraps, as the arithmetic is unsigned.
constexpr ValueKey combineKeys(ValueKey seed, ValueKey v) {
  return seed ^ (v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

constexpr ValueKey stringKey(std::string_view s) {
  ValueKey h = 0xcbf29ce484222325ULL;
  for (char c : s) {
    // Without the cast, a byte above 127 would be sign-extended where char is signed and would
    // flip the upper 56 bits too.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

template <class T>
ValueKey valueKey(const T& v);

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

// The first matching branch wins, so order is part of the result: bool must come before the
// integral test, and strings before ranges, since a string is also a range of characters.
template <class T>
ValueKey valueKey(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? 0x51ULL : 0x52ULL;
  } else if constexpr (std::is_enum_v<T>) {
    return combineKeys(0xe1ULL, static_cast<ValueKey>(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    // 0.0 and -0.0 compare equal but have different bits, so both are mapped to 0.0 before the
    // bits are read. A float is widened first, so 0.5f and 0.5 share a key.
    const double d = static_cast<double>(v) == 0 ? 0.0 : static_cast<double>(v);
    return combineKeys(0xf1ULL, std::bit_cast<std::uint64_t>(d));
  } else if constexpr (std::is_integral_v<T>) {
    return combineKeys(0x11ULL, static_cast<ValueKey>(v));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return stringKey(std::string_view(v));
  } else if constexpr (std::is_same_v<T, Point>) {
    return combineKeys(valueKey(v.x), valueKey(v.y));
  } else if constexpr (std::is_same_v<T, Size>) {
    return combineKeys(valueKey(v.width), valueKey(v.height));
  } else if constexpr (std::is_same_v<T, Color>) {
    return combineKeys(combineKeys(valueKey(v.red), valueKey(v.green)),
                       combineKeys(valueKey(v.blue), valueKey(v.opacity)));
  } else if constexpr (detail::IsOptional<T>::value) {
    // An empty optional has a fixed key, while a present value is mixed with a different seed, so
    // an optional holding 0 does not take the key of 0 itself.
    return v ? combineKeys(0x0bULL, valueKey(*v)) : 0x0aULL;
  } else if constexpr (std::ranges::range<T>) {
    // The running key is the seed for the next element, so order counts; an empty range yields the
    // starting constant.
    ValueKey h = 0x7aULL;
    for (const auto& e : v) h = combineKeys(h, valueKey(e));
    return h;
  } else if constexpr (requires { std::hash<T>{}(v); }) {
    return combineKeys(0x4bULL, static_cast<ValueKey>(std::hash<T>{}(v)));
  } else {
    // Last resort for types that no earlier branch accepts. A range or a type with std::hash never
    // gets here, so an animationKey written for one is not called.
    static_assert(
        requires { animationKey(v); },
        "give the type a free function `ValueKey animationKey(const T&)`");
    return animationKey(v);
  }
}

}  // namespace platform::ui
