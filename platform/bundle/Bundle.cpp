/*
 * Finds bundles, their resources and their code. atPath and load consult one process-wide map of
 * installed frameworks, which ScopedInstalledFramework fills and empties, while ScopedMainBundle
 * redirects main(). A loaded bundle shares ownership of its image, so the code stays usable after
 * the map entry is gone.
 */
#include "bundle/Bundle.h"

#include <map>
#include <string>
#include <system_error>

#include "runloop/Check.h"

namespace platform {
namespace {

// The frameworks installed in the process: path to code image, none for one that fails to load.
std::map<std::filesystem::path, std::shared_ptr<const CodeImage>>& installedFrameworks() {
  static std::map<std::filesystem::path, std::shared_ptr<const CodeImage>> frameworks;
  return frameworks;
}

const Bundle* mainOverride = nullptr;

}  // namespace

std::optional<Bundle> Bundle::atPath(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overload makes a failed lookup count as no folder instead of throwing.
  if (installedFrameworks().contains(path) || std::filesystem::is_directory(path, error))
    return Bundle(path);
  return std::nullopt;
}

const Bundle& Bundle::main() {
  if (mainOverride != nullptr) return *mainOverride;
  // Worked out once; the override is tested first on each call, so it can come and go without
  // touching this value.
  static const Bundle running = [] {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    PLATFORM_CHECK(!error);  // Linux always names the running executable there
    return Bundle(executable.parent_path());
  }();
  return running;
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name,
                                                             std::string_view extension) const {
  std::string file(name);
  // An empty extension adds no dot, so "plain" stays "plain", while "script" with "pl" becomes
  // "script.pl".
  if (!extension.empty()) file.append(".").append(extension);
  auto path = resourcePath() / file;
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) return path;
  return std::nullopt;
}

bool Bundle::load() {
  if (image_) return true;
  const auto it = installedFrameworks().find(path_);
  // A present entry with a null image means the framework exists but does not load.
  if (it == installedFrameworks().end() || !it->second) return false;
  image_ = it->second;
  return true;
}

// Saves the earlier override before replacing it, so scopes can nest, provided they end in reverse
// order.
ScopedMainBundle::ScopedMainBundle(std::filesystem::path folder) : previous_(mainOverride) {
  auto bundle = Bundle::atPath(folder);
  PLATFORM_CHECK(bundle.has_value());  // the test made the folder first
  installed_ = std::make_unique<Bundle>(std::move(*bundle));
  mainOverride = installed_.get();
}

ScopedMainBundle::~ScopedMainBundle() {
  mainOverride = previous_;
}

ScopedInstalledFramework::ScopedInstalledFramework(std::filesystem::path path,
                                                   std::optional<CodeImage> image)
    : path_(std::move(path)) {
  installedFrameworks()[path_] =
      image ? std::make_shared<const CodeImage>(std::move(*image)) : nullptr;
}

ScopedInstalledFramework::~ScopedInstalledFramework() {
  installedFrameworks().erase(path_);
}

}  // namespace platform
