// The three music loops as the mixer decodes them: the end of each meets its start without a
// click (no jump larger than the music's own) and without a gap or a dip in level.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/SoundFile.h"
#include "support/TestRuntime.h"

namespace sound_testing {
namespace {

TEST(MusicLoops, EachEndMeetsItsStartWithoutAClickOrAGap) {
  testing_support::TestRuntime t;  // the game's own assets
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  Mix_Init(MIX_INIT_OGG);
  ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
  for (const char* name : {"startSound", "playSound", "endingSound"}) {
    SCOPED_TRACE(name);
    Mix_Chunk* chunk = Mix_LoadWAV(platform::sound::findSound(name).c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const std::size_t frames = chunk->alen / 4;
    std::vector<std::int16_t> s(frames * 2);
    std::memcpy(s.data(), chunk->abuf, frames * 4);
    Mix_FreeChunk(chunk);
    for (int ch = 0; ch < 2; ++ch) {
      SCOPED_TRACE(ch == 0 ? "left" : "right");
      auto at = [&](std::size_t f) { return double(s[(f % frames) * 2 + static_cast<std::size_t>(ch)]); };
      std::vector<double> steps;
      steps.reserve(frames);
      for (std::size_t f = 0; f + 1 < frames; ++f) steps.push_back(std::abs(at(f + 1) - at(f)));
      std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000), steps.end());
      const double usual = steps[steps.size() * 999 / 1000];
      // Across the seam, over a few samples either side, no step is larger than the music's own.
      double seam = 0;
      for (std::size_t k = frames - 8; k < frames + 8; ++k) seam = std::max(seam, std::abs(at(k + 1) - at(k)));
      EXPECT_LE(seam, usual);
      // No gap: no 10 ms around the seam falls quieter than the quietest twentieth of the
      // music's own 10 ms stretches, less 12 dB (a phrase may well breathe before the loop
      // comes round; a gap is silence).
      auto rms = [&](std::size_t from, std::size_t n) {
        double sum = 0;
        for (std::size_t k = 0; k < n; ++k) sum += at(from + k) * at(from + k);
        return std::sqrt(sum / double(n));
      };
      const std::size_t ms10 = 441;
      std::vector<double> levels;
      for (std::size_t f = 0; f + ms10 <= frames; f += ms10) levels.push_back(rms(f, ms10));
      std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 20), levels.end());
      const double quiet = levels[levels.size() / 20];
      EXPECT_GT(quiet, 30) << "the music never falls silent";
      for (std::size_t f = frames - 10 * ms10; f < frames + 10 * ms10; f += ms10 / 2)
        EXPECT_GE(rms(f, ms10), quiet / 4) << "at " << (double(f) - double(frames)) / 44.1 << " ms from the seam";
    }
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace sound_testing
