/*
 * Checks bundle lookup, resource lookup and code loading, partly with real folders and partly with
 * frameworks that exist just in the process. The scratch folders and scopes undo themselves in
 * their destructors. The first test relies on the build having put a greeting file and a
 * Sample.framework folder in place beside the test executable.
 */
#include "bundle/Bundle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A scratch folder, removed at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string rather than a
    // literal; it also creates the folder.
    std::string pattern = (fs::temp_directory_path() / "bundle-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(Bundle, mainBundleIsTheExecutablesFolderWithTheResourcesTheBuildLaidOut) {
  const auto& main = Bundle::main();
  EXPECT_EQ(main.bundlePath(), fs::read_symlink("/proc/self/exe").parent_path());
  const auto greeting = main.pathForResource("greeting", "txt");
  ASSERT_TRUE(greeting);
  std::ifstream in(*greeting);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "hello from the bundle");
  EXPECT_TRUE(fs::is_directory(main.privateFrameworksPath() / "Sample.framework"));
}

TEST(Bundle, resourceLookupFindsOnlyFilesThatExist) {
  TempFolder folder;
  // Its name matches a lookup of "folder" with "pl", so the file type alone must rule it out.
  fs::create_directories(folder.path() / "Resources" / "folder.pl");
  std::ofstream(folder.path() / "Resources" / "script.pl") << "1;\n";
  std::ofstream(folder.path() / "Resources" / "plain") << "\n";
  // Declared after the folder, so it ends first and the main bundle is restored before the folder
  // is removed.
  ScopedMainBundle scope(folder.path());
  const auto& main = Bundle::main();
  EXPECT_EQ(main.pathForResource("script", "pl"), folder.path() / "Resources" / "script.pl");
  EXPECT_EQ(main.pathForResource("plain", ""), folder.path() / "Resources" / "plain");
  EXPECT_EQ(main.pathForResource("missing", "pl"), std::nullopt);
  EXPECT_EQ(main.pathForResource("folder", "pl"), std::nullopt);
  EXPECT_EQ(main.privateFrameworksPath(), folder.path() / "Frameworks");
}

TEST(Bundle, aBundleNeedsAFolderOrAnInstalledFramework) {
  TempFolder folder;
  EXPECT_TRUE(Bundle::atPath(folder.path()));
  EXPECT_FALSE(Bundle::atPath(folder.path() / "Missing.framework"));
  std::ofstream(folder.path() / "file") << "";
  EXPECT_FALSE(Bundle::atPath(folder.path() / "file"));
  const fs::path system = "/System/Library/PrivateFrameworks/Sample.framework";
  EXPECT_FALSE(Bundle::atPath(system));
  {
    // Makes the path known without any folder on disk and with no code image: a bundle can exist
    // without being loadable.
    ScopedInstalledFramework installed(system, std::nullopt);
    EXPECT_TRUE(Bundle::atPath(system));
  }
  EXPECT_FALSE(Bundle::atPath(system));
}

TEST(Bundle, loadingGivesTheInstalledCodeAndLooksFunctionsUpByNameAndSignature) {
  const fs::path path = "/System/Library/PrivateFrameworks/Sample.framework";
  CodeImage image;
  image.define<int(int)>("twice", [](int x) { return 2 * x; });
  ScopedInstalledFramework installed(path, image);
  auto bundle = Bundle::atPath(path);
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(bundle->function<int(int)>("twice")) << "found before loading";
  ASSERT_TRUE(bundle->load());
  ASSERT_TRUE(bundle->function<int(int)>("twice"));
  EXPECT_EQ(bundle->function<int(int)>("twice")(21), 42);
  EXPECT_FALSE(bundle->function<int(int)>("missing"));
  // The signature must match exactly: a double(int) wrapper could call an int(int) function, yet
  // the lookup gives an empty one.
  EXPECT_FALSE(bundle->function<double(int)>("twice"));
}

TEST(Bundle, anExecutableWithoutCodeDoesNotLoad) {
  TempFolder folder;
  auto onDisk = Bundle::atPath(folder.path());
  ASSERT_TRUE(onDisk);
  // A plain folder has no installed entry at all, while Broken.framework below has an entry
  // without an image; both must refuse to load.
  EXPECT_FALSE(onDisk->load());
  const fs::path path = "/System/Library/PrivateFrameworks/Broken.framework";
  ScopedInstalledFramework broken(path, std::nullopt);
  auto bundle = Bundle::atPath(path);
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(bundle->load());
  EXPECT_FALSE(bundle->isLoaded());
}

}  // namespace
}  // namespace platform
