#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/Font.h"

typedef struct _PangoLayout PangoLayout;

namespace platform::ui {

// How much of a long text a layout needs. A line limit holds for each paragraph (as Pango
// holds it), so the last paragraph of a text with a limit shows a few lines, and laying out
// only a head of it that surely runs past them draws the same pixels as laying out all of
// it: the same lines, breaks and truncation. Main thread only (part of the text system).

// How far down, and for a text without a width how far across, a text is laid out, in
// points: beyond any window.
inline constexpr double kLongestMeasuredLine = 8192;

// The text with its NULs left out: a NUL draws nothing, and Pango would end the text there.
std::string withoutNuls(std::string_view text);

// Where the last paragraph of `text` starts: after its last line feed, carriage return or
// paragraph separator, else at 0.
std::size_t lastParagraphStart(std::string_view text);

// Where the paragraph that `start` lies in ends: the position of its separator (a line feed,
// a carriage return, both, or a paragraph separator), or the text's size for the last.
struct ParagraphEnd {
  std::size_t at = 0;
  std::size_t separatorBytes = 0;
};
ParagraphEnd paragraphEnd(std::string_view text, std::size_t start);

// Where a text with a line limit stops mattering: `shown` bytes of `withoutNuls(text)` lay out
// as the whole text does, found from its first `examined` bytes and where its last paragraph
// starts (so two texts that agree on those agree on it).
struct ShownPart {
  std::size_t shown = 0;
  std::size_t examined = 0;
};

// `layOut` lays out a text (free of NULs) with the font and width asked, wrapping at that
// width but neither limiting its lines nor truncating it; the caller of `layOut` unrefs it.
// The part ends where nothing after it can show: with a width, at the start of a line of the
// last paragraph well past the limit, once that paragraph holds what sets its direction (or
// is known to hold nothing that does: then it takes the direction of the one before it);
// without one (a measurement of the text's ideal size), a character past
// `kLongestMeasuredLine` points across the last paragraph; in either, at the start of a
// paragraph that lies that far down. A text too short for any of these is shown whole.
// `lastParagraph` is `lastParagraphStart(text)`; `lineLimit` > 0.
ShownPart shownPart(std::string_view text, std::size_t lastParagraph, const Font& font,
                    std::optional<double> width, int lineLimit,
                    const std::function<PangoLayout*(std::string_view)>& layOut);

// The bytes a head of `shownPart`'s examination begins with; texts no longer than this are
// shown whole without a look.
std::size_t firstExaminedBytes(const Font& font, std::optional<double> width, int lineLimit);

}  // namespace platform::ui
