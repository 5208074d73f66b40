/*
 * Draws the first page of a PDF into an RGBA image of exactly the requested pixel size. The size
 * is checked against the pixel cap before the file is touched; the Poppler functions, looked up at
 * run time, then open the document and draw its page through Cairo onto an ARGB surface, whose
 * pixels are converted last. A step that reports failure ends in a null image.
 */
#include <cairo.h>
#include <dlfcn.h>
#include <poppler.h>

#include <memory>
#include <optional>
#include <vector>

#include "imageio/GObjectPtr.h"
#include "imageio/ImageDecoding.h"

namespace platform {
namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// Cairo keeps premultiplied native-endian ARGB words; the image wants straight RGBA bytes.
ImageRef toImage(cairo_surface_t* surface, int width, int height) {
  // Drawing may still be pending inside Cairo, so it must be flushed before the pixel memory is
  // read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows in the surface are a stride apart in bytes, which may be more than width * 4; the output
  // rows are packed without gaps, so the two are indexed differently.
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      const std::uint32_t argb = row[x];
      const unsigned alpha = argb >> 24;
      // Undoes the premultiplication, rounding to nearest: alpha 128 with a stored 64 gives (64 *
      // 255 + 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by zero, so it
      // becomes black.
      const auto straight = [alpha](unsigned premultiplied) {
        return static_cast<std::uint8_t>(alpha == 0 ? 0
                                                    : (premultiplied * 255 + alpha / 2) / alpha);
      };
      std::uint8_t* px = out.data() + (y * static_cast<std::size_t>(width) + x) * 4;
      px[0] = straight((argb >> 16) & 0xFF);
      px[1] = straight((argb >> 8) & 0xFF);
      px[2] = straight(argb & 0xFF);
      px[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return std::make_shared<const Image>(width, height, std::move(out));
}

// Poppler and what it brings (NSS, TIFF, OpenJPEG, Little CMS) take milliseconds to load and
// bind, which a program that may never see a PDF would pay at every start: it is loaded on the
// first PDF instead.
struct PopplerFunctions {
  // decltype takes only the type from Poppler's header and never evaluates the operand, so these
  // members make no link-time reference to the library.
  decltype(&poppler_document_new_from_file) documentNewFromFile;
  decltype(&poppler_document_get_n_pages) documentGetNPages;
  decltype(&poppler_document_get_page) documentGetPage;
  decltype(&poppler_page_get_size) pageGetSize;
  decltype(&poppler_page_render) pageRender;
};

template <class F>
bool bind(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, name));
  return function != nullptr;
}

// None when the library or one of its functions is missing: then no PDF has a first page.
const PopplerFunctions* poppler() {
  // The static initializer runs once, even when several threads arrive together, and a failed load
  // is remembered too: later calls do not try again.
  static const std::optional<PopplerFunctions> loaded = []() -> std::optional<PopplerFunctions> {
    // RTLD_NOW makes unresolved functions fail here and not in the middle of a page. The handle is
    // not closed, because the stored pointers are valid only while the library stays loaded.
    void* library = ::dlopen(PLATFORM_POPPLER_GLIB_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) return std::nullopt;
    PopplerFunctions f{};
    if (!bind(library, "poppler_document_new_from_file", f.documentNewFromFile) ||
        !bind(library, "poppler_document_get_n_pages", f.documentGetNPages) ||
        !bind(library, "poppler_document_get_page", f.documentGetPage) ||
        !bind(library, "poppler_page_get_size", f.pageGetSize) ||
        !bind(library, "poppler_page_render", f.pageRender))
      return std::nullopt;
    return f;
  }();
  return loaded ? &*loaded : nullptr;
}

}  // namespace

ImageRef renderPdfFirstPage(const std::filesystem::path& path, int pixelWidth, int pixelHeight,
                            std::uint64_t maxDecodedPixels) {
  // The signs are tested first, since a negative int would turn into a huge unsigned number. The
  // product is taken in 64 bits, and the cap is inclusive: 80 x 80 passes at 6400 and is refused
  // at 6399.
  if (pixelWidth <= 0 || pixelHeight <= 0 ||
      static_cast<std::uint64_t>(pixelWidth) * static_cast<std::uint64_t>(pixelHeight) >
          maxDecodedPixels)
    return nullptr;
  // GLib converts only absolute paths to a URI, and gives back a string that must be released with
  // g_free.
  std::unique_ptr<char, decltype(&g_free)> uri(
      g_filename_to_uri(std::filesystem::absolute(path).c_str(), nullptr, nullptr), &g_free);
  const PopplerFunctions* pdf = poppler();
  if (!uri || !pdf) return nullptr;
  GObjectPtr<PopplerDocument> document(pdf->documentNewFromFile(uri.get(), nullptr, nullptr));
  if (!document || pdf->documentGetNPages(document.get()) < 1) return nullptr;
  GObjectPtr<PopplerPage> page(pdf->documentGetPage(document.get(), 0));
  if (!page) return nullptr;
  double pageWidth = 0;
  double pageHeight = 0;
  pdf->pageGetSize(page.get(), &pageWidth, &pageHeight);
  // Written as negations so that NaN is refused along with zero and negative sizes; both values
  // are divisors below.
  if (!(pageWidth > 0) || !(pageHeight > 0)) return nullptr;

  // A new image surface starts fully transparent and no background is painted, so parts the page
  // leaves blank keep alpha 0.
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight));
  // Cairo reports a failed allocation through the surface's status and not by returning null.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  {
    // The context lives only in this block, so it is gone before the pixels are read. A 595 x 842
    // point page drawn into 80 x 80 pixels is scaled by about 0.134 across and 0.095 down.
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    // Stretched: the page's aspect ratio is not kept.
    cairo_scale(cr.get(), pixelWidth / pageWidth, pixelHeight / pageHeight);
    pdf->pageRender(page.get(), cr.get());
    // A Cairo context keeps its first error, so this one test covers creating it, scaling and
    // drawing.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  }
  return toImage(surface.get(), pixelWidth, pixelHeight);
}

}  // namespace platform
