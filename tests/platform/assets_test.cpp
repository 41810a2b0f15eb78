#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BuildInfo.h"
#include "platform/system/Assets.h"
#include "support/TestRuntime.h"

namespace {

namespace fs = std::filesystem;

// Where the program looks for its data and assets, from where the program itself sits.
TEST(AssetsPlace, InstalledBesideTheProgramBuildTreeOrWhereAnInstallWouldBe) {
  testing_support::TestRuntime t;
  const fs::path prefix = t.storageDir() / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "vezur-izavur" / "data");
  std::ofstream(prefix / "share" / "vezur-izavur" / "data" / "config.txt") << "{}";

  // An installed copy, whatever the prefix: never the source tree.
  EXPECT_EQ(platform::Assets::appDirBeside(prefix / "bin"), prefix / "share" / "vezur-izavur");
  // A program inside the build folder (the game, a test) reads the source tree.
  EXPECT_EQ(platform::Assets::appDirBeside(fs::path(platform::build::kBinaryRoot) / "tests"),
            fs::path(platform::build::kSourceRoot));
  EXPECT_EQ(platform::Assets::appDirBeside(platform::build::kBinaryRoot), fs::path(platform::build::kSourceRoot));
  // Copied somewhere with no files beside it: where an install would put them, so the loader
  // can say what is missing; still not the source tree.
  const fs::path lost = t.storageDir() / "elsewhere" / "bin";
  fs::create_directories(lost);
  EXPECT_EQ(platform::Assets::appDirBeside(lost), (lost / ".." / "share" / "vezur-izavur").lexically_normal());
}

}  // namespace
