#include <gio/gio.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "imageio/GObjectPtr.h"
#include "imageio/ImageDecoding.h"
#include "workspace/Workspace.h"

namespace platform {
namespace {

using GIconPtr = GObjectPtr<GIcon>;

constexpr int kIconPixels = 64;
constexpr std::array<const char*, 2> kThemes{"Adwaita", "hicolor"};
// Sizes that are scaled down to the icon's pixels first, then smaller ones.
constexpr std::array<const char*, 7> kSizes{"64x64",   "96x96", "128x128", "256x256",
                                            "512x512", "48x48", "32x32"};

// The file's icon as GIO names it, in colour as the file browser shows it or in its
// one-colour symbolic form; for a path that does not exist, the icon its name suggests.
GIconPtr iconOf(const std::filesystem::path& path, bool symbolic) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GObjectPtr<GFileInfo> info(g_file_query_info(
      file.get(), G_FILE_ATTRIBUTE_STANDARD_SYMBOLIC_ICON "," G_FILE_ATTRIBUTE_STANDARD_ICON,
      G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  if (info) {
    GIcon* icon =
        symbolic ? g_file_info_get_symbolic_icon(info.get()) : g_file_info_get_icon(info.get());
    if (icon) return GIconPtr(G_ICON(g_object_ref(icon)));
  }
  std::unique_ptr<gchar, decltype(&g_free)> type(
      g_content_type_guess(path.filename().c_str(), nullptr, 0, nullptr), &g_free);
  return GIconPtr(symbolic ? g_content_type_get_symbolic_icon(type.get())
                           : g_content_type_get_icon(type.get()));
}

// The first PNG of the themes that carries `name`, by preferred size, in any context folder.
std::optional<std::filesystem::path> themeFile(const char* name) {
  std::error_code error;
  for (const gchar* const* data = g_get_system_data_dirs(); *data; ++data)
    for (const char* theme : kThemes)
      for (const char* size : kSizes) {
        const auto sizeDir = std::filesystem::path(*data) / "icons" / theme / size;
        for (const auto& context : std::filesystem::directory_iterator(sizeDir, error)) {
          for (const char* suffix : {".symbolic.png", ".png"}) {
            auto candidate = context.path() / (std::string(name) + suffix);
            if (std::filesystem::is_regular_file(candidate, error)) return candidate;
          }
        }
      }
  return std::nullopt;
}

// The picture of a themed icon: the first of its names that a theme draws, decoded. Files of
// one content type share their icon, so each is looked up in the themes (milliseconds of
// folder reads and a decoding) once per run and kept; the themes' set of icons bounds what is
// kept. Any thread.
ImageRef themedIconImage(GIcon* icon) {
  static std::mutex mutex;
  static std::map<std::string, ImageRef> kept;
  std::unique_ptr<gchar, decltype(&g_free)> key(g_icon_to_string(icon), &g_free);
  if (!key) return nullptr;
  std::lock_guard lock(mutex);
  if (const auto found = kept.find(key.get()); found != kept.end()) return found->second;
  ImageRef image;
  for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); *name && !image;
       ++name) {
    if (const auto file = themeFile(*name)) image = createThumbnail(*file, kIconPixels);
  }
  kept.emplace(key.get(), image);
  return image;
}

}  // namespace

ImageRef iconForFile(const std::filesystem::path& path) {
  // The coloured icon when a theme draws one, else the symbolic one.
  for (const bool symbolic : {false, true}) {
    const GIconPtr icon = iconOf(path, symbolic);
    if (!icon || !G_IS_THEMED_ICON(icon.get())) continue;
    if (auto image = themedIconImage(icon.get())) return image;
  }
  return nullptr;
}

}  // namespace platform
