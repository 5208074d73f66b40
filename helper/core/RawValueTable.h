#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace brimlet::detail {

// Lookups over a constant table of (case, raw text) pairs, for the string enums of the wire.
template <class Table, class E>
constexpr std::string_view rawTextOf(const Table& table, E value) {
  for (const auto& [v, text] : table)
    if (v == value) return text;
  return {};
}

template <class E, class Table>
constexpr std::optional<E> caseOfRawText(const Table& table, std::string_view text) {
  for (const auto& [v, t] : table)
    if (t == text) return v;
  return std::nullopt;
}

}  // namespace brimlet::detail
