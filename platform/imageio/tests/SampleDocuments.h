#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>

namespace platform::fixtures {

// Writes an A4 page whose left half is red and right half transparent as a PDF at `path`.
inline std::filesystem::path writeHalfRedA4Pdf(const std::filesystem::path& path) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 595, 842);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 297.5, 842);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return path;
}

}  // namespace platform::fixtures
