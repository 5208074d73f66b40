#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "bundle/CodeImage.h"

namespace platform {

// A bundle: a folder with the program's or a framework's executable and its resources.
//
// The layout here keeps everything beside the executable: `Resources/` holds the resources and
// `Frameworks/` the private frameworks (the build lays them out, see brimlet_bundle_contents).
// The main bundle is the folder of the running executable, found through /proc/self/exe.
//
// Loading a bundle's executable links no foreign code on this platform: the executable of a
// framework that is installed in the process (ScopedInstalledFramework) loads that framework's
// code image; any other executable does not load.
//
// Threading: main thread only.
class Bundle {
 public:
  // None when nothing is installed at `path` and no folder exists there.
  static std::optional<Bundle> atPath(const std::filesystem::path& path);
  // The running program's bundle, or the folder that a ScopedMainBundle installed.
  static const Bundle& main();

  const std::filesystem::path& bundlePath() const { return path_; }
  std::filesystem::path resourcePath() const { return path_ / "Resources"; }
  std::filesystem::path privateFrameworksPath() const { return path_ / "Frameworks"; }
  // `Resources/<name>.<extension>` when a file exists there.
  std::optional<std::filesystem::path> pathForResource(std::string_view name,
                                                       std::string_view extension) const;

  // Loads the executable's code; false when it does not load.
  bool load();
  bool isLoaded() const { return image_ != nullptr; }
  // A function of the loaded code by name; empty before loading, when missing, or when the
  // code defines it with another signature.
  template <class Signature>
  std::function<Signature> function(std::string_view name) const {
    return image_ ? image_->lookup<Signature>(name) : std::function<Signature>();
  }

 private:
  explicit Bundle(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
  std::shared_ptr<const CodeImage> image_;
};

// Tests: makes `folder` the main bundle for the scope's lifetime.
class ScopedMainBundle {
 public:
  explicit ScopedMainBundle(std::filesystem::path folder);
  ~ScopedMainBundle();
  ScopedMainBundle(const ScopedMainBundle&) = delete;
  ScopedMainBundle& operator=(const ScopedMainBundle&) = delete;

 private:
  std::unique_ptr<Bundle> installed_;
  const Bundle* previous_;
};

// Installs a framework at `path` for the scope's lifetime, as the system would have it: a
// bundle made at that path exists and its executable loads `image`, or fails to load when
// `image` is none. Tests install scripted system frameworks this way.
class ScopedInstalledFramework {
 public:
  ScopedInstalledFramework(std::filesystem::path path, std::optional<CodeImage> image);
  ~ScopedInstalledFramework();
  ScopedInstalledFramework(const ScopedInstalledFramework&) = delete;
  ScopedInstalledFramework& operator=(const ScopedInstalledFramework&) = delete;

 private:
  std::filesystem::path path_;
};

}  // namespace platform
