// The modules: found in the installation beside the program, refused when they belong to
// another build, and without them each feature fails its own way while the program goes on.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include <gtest/gtest.h>

#include "platform/disc/DiscWriter.h"
#include "platform/http/Http.h"
#include "platform/media/StillFrame.h"
#include "platform/module/Module.h"
#include "platform/spell/SpellChecker.h"
#include "platform/web/WebView.h"

namespace fs = std::filesystem;

namespace {

// Each module with a function the program reaches through it: one of its own, or of the
// library it brings in.
const std::pair<const char*, const char*> kModules[] = {
    {"gstreamer", "gst_init_check"}, {"sound", "Mix_OpenAudio"},
    {"spell", "kwmod_spell_CreateEngine"}, {"http", "kwmod_http_Post"},
    {"disc", "kwmod_disc_CreateDiscWriter"}, {"web", "kwmod_web_GetEngineVersion"}};

TEST(Modules, EveryModuleOfTheInstallationLoadsWithItsLibrary) {
  for (const auto& [name, function] : kModules) {
    std::string why;
    EXPECT_NE(nullptr, platform::module::Load(name, &why)) << name << ": " << why;
    EXPECT_TRUE(why.empty()) << why;
    EXPECT_NE(nullptr, platform::module::Find(name, function)) << name << ": " << function;
  }
}

// Names no other test loads, in a folder of the test's own: modules are looked up once per name.
TEST(Modules, AMissingModuleOrOneOfAnotherBuildIsRefusedWithTheReason) {
  platform::module::SetFolder(KW_TEST_MODULE_DIR);
  std::string missing, otherBuild;
  EXPECT_EQ(nullptr, platform::module::Load("absent", &missing));
  EXPECT_EQ(nullptr, platform::module::Load("oldabi", &otherBuild));
  EXPECT_EQ(nullptr, platform::module::Find("oldabi", "kwmod_abi"));
  platform::module::SetFolder("");
  EXPECT_EQ("The component kwmod_absent.so is not installed.", missing);
  EXPECT_EQ("The component kwmod_oldabi.so belongs to another version of the program.", otherBuild);
  // The reason stays the same however often the feature asks.
  std::string again;
  EXPECT_EQ(nullptr, platform::module::Load("absent", &again));
  EXPECT_EQ(missing, again);
}

// Runs in the death test's child: no module is loaded yet and none started its library.
[[noreturn]] void UseEveryFeatureWithoutModules() {
  char tmpl[] = "/tmp/kw-modules-XXXXXX";
  platform::module::SetFolder(mkdtemp(tmpl));
  int failures = 0;
  auto expect = [&failures](bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "not as expected: %s\n", what), ++failures;
  };
  expect(platform::spell::OpenSpellChecker({}) == nullptr, "no spelling checker opens");
  platform::http::PostRequest request;
  request.url = "http://127.0.0.1:9/";
  const platform::http::PostResult posted = platform::http::Post(request);
  expect(posted.stage == platform::http::Stage::Session && posted.error == 2,
         "a post fails before any session");
  expect(platform::CreateDiscWriter({}, false) == nullptr, "no disc writer is made");
  platform::media::StillFrame frame;
  std::string error;
  expect(!platform::media::CaptureStillFrame("/no/movie.avi", frame, error) &&
             error == "The media system (GStreamer) could not be started.",
         "a still frame fails as without GStreamer");
  expect(SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 &&
             std::string(SDL_GetError()).find("kwmod_sound.so is not installed") !=
                 std::string::npos,
         "sound does not start and says why");
  expect(Mix_QuerySpec(nullptr, nullptr, nullptr) == 0, "no sound output is open");
  uint16_t version[4] = {9, 9, 9, 9};
  expect(!platform::web::GetEngineVersion(version), "no web engine is found");
    std::exit(failures);
}

TEST(ModulesDeathTest, WithoutTheModulesEveryFeatureFailsItsOwnWay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(UseEveryFeatureWithoutModules(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
