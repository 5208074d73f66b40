#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/AffineTransform.h"
#include "graphics/Image.h"
#include "ui/Font.h"
#include "ui/Paint.h"
#include "ui/Path.h"
#include "ui/View.h"

namespace platform::ui {

// What a hosting view draws, as a flat list of drawing commands in view coordinates
// (points). Only the rasteriser knows how they turn into pixels.
//
// Structure: `pushState`/`popState` bracket a `transform` or `clip`; `beginLayer`/`endLayer`
// bracket content drawn off-screen and composited with an opacity, a blur and a shadow;
// inside a layer, `beginMask` ends the content and starts the mask drawn through it.
struct DisplayItem {
  enum class Kind {
    pushState,
    popState,
    transform,
    clip,
    beginLayer,
    beginMask,
    endLayer,
    fill,
    stroke,
    text,
    image,
  };
  Kind kind = Kind::pushState;

  AffineTransform transform;  // transform
  Path path;                  // clip, fill, stroke
  bool evenOdd = false;       // clip, fill
  Paint paint;                // fill, stroke, text
  Rect paintBounds;           // the box gradients are laid out in
  StrokeStyle stroke;         // stroke

  // beginLayer. `bounds` is where the content may draw, in the current coordinates.
  Rect bounds;
  double opacity = 1;
  double blurRadius = 0;
  struct Shadow {
    Color color;
    double radius = 0;
    double x = 0, y = 0;
  };
  std::optional<Shadow> shadow;

  // text: laid out in `bounds` with these parameters; `text` is only what the layout draws
  // (see TextSystem::drawnText).
  std::string text;
  Font font;
  int lineLimit = 0;
  bool wraps = false;
  // The width the text is laid out at: its bounds' with a hair to spare, so that a text
  // measured to fit them fits again.
  std::optional<double> textWidth() const {
    return wraps ? std::optional<double>(bounds.width() + 0.01) : std::nullopt;
  }

  // image: drawn into `bounds`.
  ImageRef image;
  ImageOptions::Interpolation interpolation = ImageOptions::Interpolation::medium;
};

using DisplayList = std::vector<DisplayItem>;

}  // namespace platform::ui
