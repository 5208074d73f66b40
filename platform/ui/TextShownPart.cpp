#include "ui/TextShownPart.h"

#include <fribidi.h>
#include <pango/pango.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/Utf8.h"

namespace platform::ui {
namespace {

// The narrowest a character of the pinned fonts draws, as a fraction of the font size (a thin
// space or an "i" at light weights is wider): the first head then holds the lines it needs.
constexpr double kNarrowestCharacter = 0.2;
constexpr std::size_t kLongestCharacterBytes = 4;
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

// The lines of the last paragraph a shortened text keeps: past the limit, and past twice it,
// so that neither the shortened text nor the whole one can fit its lines at their ideal width.
int keptLines(int lineLimit) {
  return std::max(lineLimit + 2, 2 * lineLimit + 1);
}

// Pango sets each paragraph's direction by its first character of a direction (a letter of
// one, or an explicit embedding or override: bidi type strong, as fribidi gives it), and gives
// a paragraph without any the direction of the paragraph before it. Where `text` holds the
// first from `start` on, if it does.
std::size_t firstOfADirection(std::string_view text, std::size_t start) {
  // Of ASCII only the Latin letters have a direction: megabytes of digits, spaces and
  // punctuation are passed over 16 bytes at a time, without decoding or a look-up.
  using Bytes16 = unsigned char __attribute__((vector_size(16)));
  const auto mayHaveOne = [&](std::size_t from) {
    Bytes16 part;
    std::memcpy(&part, text.data() + from, 16);
    const Bytes16 hits = (part >= 0x80) | ((part | 0x20) - 'a' < 26);
    std::uint64_t halves[2];
    std::memcpy(halves, &hits, 16);
    return (halves[0] | halves[1]) != 0;
  };
  for (std::size_t at = start; at < text.size();) {
    if (text.size() - at >= 16 && !mayHaveOne(at)) {
      at += 16;
      continue;
    }
    // Validated, so that a sequence cut short at the end reads nothing past it.
    const char* character = text.data() + at;
    const gunichar c = g_utf8_get_char_validated(character, static_cast<gssize>(text.size() - at));
    if (c > 0x10FFFF) {
      ++at;
      continue;
    }
    if (FRIBIDI_IS_STRONG(fribidi_get_bidi_type(c))) return at;
    at = static_cast<std::size_t>(g_utf8_next_char(character) - text.data());
  }
  return std::string_view::npos;
}

struct Line {
  std::size_t start;
  double top, height, width;  // in points
  bool startsParagraph;
};

std::vector<Line> linesOf(PangoLayout* layout) {
  std::vector<Line> lines;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    lines.push_back(
        {static_cast<std::size_t>(line->start_index), static_cast<double>(logical.y) / PANGO_SCALE,
         static_cast<double>(logical.height) / PANGO_SCALE,
         static_cast<double>(logical.width) / PANGO_SCALE, line->is_paragraph_start != 0});
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return lines;
}

// Where a head may be cut so that nothing after the cut shows, if it runs far enough. Each
// candidate keeps one more line after it, so that the break before the cut saw what follows;
// one in the last paragraph, only past `direction`, where the head holds what sets that
// paragraph's direction as the whole does.
std::optional<std::size_t> cutOf(PangoLayout* layout, std::size_t lastParagraph,
                                 std::size_t direction, const Font& font,
                                 std::optional<double> width, int lineLimit) {
  const std::vector<Line> lines = linesOf(layout);
  double shownHeight = 0;  // of the lines shown before the one looked at
  int inParagraph = 0;     // lines of its paragraph before the one looked at
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const Line& line = lines[i];
    inParagraph = line.startsParagraph ? 0 : inParagraph + 1;
    if (line.startsParagraph && shownHeight >= kLongestMeasuredLine) return line.start;
    if (width && line.start > lastParagraph && inParagraph >= keptLines(lineLimit) &&
        direction < line.start)
      return line.start;
    if (!width || inParagraph < lineLimit) shownHeight += line.height;
  }
  if (width || lines.back().start < lastParagraph ||
      lines.back().width < kLongestMeasuredLine + 4 * font.size)
    return std::nullopt;
  // A line as wide as that, the last paragraph's: cut before the character that lies that
  // far across, well before the end of the head (which may have cut through a character).
  int index = 0, trailing = 0;
  pango_layout_line_x_to_index(
      pango_layout_get_line_readonly(layout, static_cast<int>(lines.size()) - 1),
      static_cast<int>((kLongestMeasuredLine + 4 * font.size) * PANGO_SCALE), &index, &trailing);
  return static_cast<std::size_t>(index);
}

}  // namespace

std::string withoutNuls(std::string_view text) {
  std::string out(text);
  out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
  return out;
}

std::size_t lastParagraphStart(std::string_view text) {
  // One pass from the end, 64 bytes at a time, for the last byte that may end a paragraph:
  // a title of megabytes is looked through in about a millisecond.
  using Bytes16 = unsigned char __attribute__((vector_size(16)));
  constexpr std::size_t kBlock = 64;
  constexpr auto kLead = static_cast<unsigned char>(kParagraphSeparator[0]);
  const auto blockMayEnd = [&](std::size_t from) {
    Bytes16 hits = {};
    for (std::size_t i = 0; i < kBlock; i += 16) {
      Bytes16 part;
      std::memcpy(&part, text.data() + from + i, 16);
      hits |= (part == '\n') | (part == '\r') | (part == kLead);
    }
    std::uint64_t halves[2];
    std::memcpy(halves, &hits, 16);
    return (halves[0] | halves[1]) != 0;
  };
  for (std::size_t end = text.size(); end > 0;) {
    const std::size_t from = end >= kBlock ? end - kBlock : 0;
    if (end - from < kBlock || blockMayEnd(from)) {
      for (std::size_t i = end; i-- > from;) {
        if (text[i] == '\n' || text[i] == '\r') return i + 1;
        if (text.substr(i, kParagraphSeparator.size()) == kParagraphSeparator)
          return i + kParagraphSeparator.size();
      }
    }
    end = from;
  }
  return 0;
}

ParagraphEnd paragraphEnd(std::string_view text, std::size_t start) {
  for (std::size_t i = start; i < text.size(); ++i) {
    i = std::min(text.find_first_of("\r\n\xE2", i), text.size());
    if (i == text.size()) break;
    if (text[i] == '\r') return {i, text.substr(i, 2) == "\r\n" ? 2u : 1u};
    if (text[i] == '\n') return {i, 1};
    if (text.substr(i, kParagraphSeparator.size()) == kParagraphSeparator)
      return {i, kParagraphSeparator.size()};
  }
  return {text.size(), 0};
}

std::size_t firstExaminedBytes(const Font& font, std::optional<double> width, int lineLimit) {
  const double narrowest = kNarrowestCharacter * std::max(font.size, 1.0);
  const double perLine = std::ceil((width ? *width : kLongestMeasuredLine) / narrowest) + 1;
  const double lines = width ? keptLines(lineLimit) + 2 : 1;
  return std::max<std::size_t>(256,
                               static_cast<std::size_t>(perLine * lines) * kLongestCharacterBytes);
}

ShownPart shownPart(std::string_view text, std::size_t lastParagraph, const Font& font,
                    std::optional<double> width, int lineLimit,
                    const std::function<PangoLayout*(std::string_view)>& layOut) {
  std::optional<bool> restSetsNoDirection;
  for (std::size_t bytes = firstExaminedBytes(font, width, lineLimit);; bytes *= 2) {
    const std::string_view head = utf8Head(text, bytes);
    if (head.size() == text.size()) return {withoutNuls(text).size(), text.size()};
    // Without its NULs the head's bytes move up by the NULs before each.
    const std::string laid = withoutNuls(head);
    const auto nulsBefore = [&](std::size_t at) {
      return static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\0'));
    };
    const std::size_t lastLaid =
        lastParagraph >= head.size() ? laid.size() + 1 : lastParagraph - nulsBefore(lastParagraph);
    std::size_t direction =
        lastLaid < laid.size() ? firstOfADirection(laid, lastLaid) : std::string_view::npos;
    // A last paragraph with nothing that sets its direction takes the one before it, in a head
    // as in the whole: once the rest is known to hold nothing either, any of its lines starts a
    // cut. The rest is looked through once, and the part then follows from all of the text.
    // Only lines across a width wait for the direction.
    if (width && lastLaid < laid.size() && direction == std::string_view::npos &&
        !restSetsNoDirection)
      restSetsNoDirection = firstOfADirection(text, head.size()) == std::string_view::npos;
    const bool fromAll = direction == std::string_view::npos && restSetsNoDirection.value_or(false);
    if (fromAll) direction = lastLaid;
    PangoLayout* layout = layOut(laid);
    const auto cut = cutOf(layout, lastLaid, direction, font, width, lineLimit);
    g_object_unref(layout);
    if (cut) return {*cut, fromAll ? text.size() : head.size()};
  }
}

}  // namespace platform::ui
