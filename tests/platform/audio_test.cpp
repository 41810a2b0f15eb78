#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "PlatformFixtures.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SilentAudio.h"
#include "platform/audio/SoundFile.h"
#include "support/TestRuntime.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Low byte first, the order a RIFF file uses whatever the host's own: 0x1234 goes out as 34 12.
void put16(std::string& s, std::uint16_t v) {
  s += char(v & 0xFF);
  s += char(v >> 8);
}
// Low half first, so all four bytes come out little-endian: 8000 (0x1F40) becomes 40 1F 00 00.
void put32(std::string& s, std::uint32_t v) {
  put16(s, std::uint16_t(v & 0xFFFF));
  put16(s, std::uint16_t(v >> 16));
}

// A PCM WAV of silence. `listChunk` puts an odd-sized chunk between the format and the data,
// as some editors do.
void writeWav(const std::filesystem::path& file, std::uint32_t rate, std::uint16_t channels, std::uint32_t frames,
              bool listChunk = false) {
  const std::uint16_t bits = 16;
  // Bytes in one frame, which holds a sample for each channel: 16-bit stereo gives 2 * 16 / 8 = 4.
  const std::uint16_t block = channels * bits / 8;
  std::string body = "WAVE";
  body += "fmt ";
  // The size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes. The tag 1 after
  // it means uncompressed PCM.
  put32(body, 16);
  put16(body, 1);
  put16(body, channels);
  put32(body, rate);
  put32(body, rate * block);
  put16(body, block);
  put16(body, bits);
  if (listChunk) {
    body += "LIST";
    // The size counts the five letters but not the pad byte, so a reader has to skip six bytes to
    // land on the data chunk.
    put32(body, 5);
    body += "abcde";
    body += '\0';  // pad byte
  }
  body += "data";
  put32(body, frames * block);
  body.append(std::size_t(frames) * block, '\0');
  std::string file_ = "RIFF";
  // The RIFF size covers what comes after this field, "WAVE" included, so the body has to be
  // complete before the header is written.
  put32(file_, std::uint32_t(body.size()));
  file_ += body;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << file_;
}

// A mono 16-bit PCM WAV of a sine at `amplitude` (of full scale).
void writeTone(const std::filesystem::path& file, std::uint32_t rate, std::uint32_t frames, double hz, double amplitude) {
  std::string body = "WAVE";
  body += "fmt ";
  put32(body, 16);
  put16(body, 1);
  put16(body, 1);
  put32(body, rate);
  put32(body, rate * 2);
  put16(body, 2);
  put16(body, 16);
  body += "data";
  put32(body, frames * 2);
  // Sample i is the sine at i / rate seconds. At 0.5 the peak is about 16384. Going through
  // int16_t first keeps the sign of negative samples in the two bytes that put16 writes.
  for (std::uint32_t i = 0; i < frames; ++i)
    put16(body, std::uint16_t(std::int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / rate)))));
  std::string out = "RIFF";
  put32(out, std::uint32_t(body.size()));
  out += body;
  // Unlike writeWav, this does not create the folder, so a writeWav into the same folder has to
  // come first.
  std::ofstream(file, std::ios::binary) << out;
}

// What SDL's disk driver wrote (signed 16-bit stereo): the sum of the squared samples of each
// speaker, left and right.
std::pair<double, double> speakerEnergy(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  double l = 0, r = 0;
  for (std::size_t f = 0; f + 4 <= bytes.size(); f += 4) {
    std::int16_t a, b;
    std::memcpy(&a, bytes.data() + f, 2);
    std::memcpy(&b, bytes.data() + f + 2, 2);
    l += double(a) * a;
    r += double(b) * b;
  }
  return {l, r};
}

// An app folder of our own with a few sounds, on top of the test runtime.
class Sounds : public ::testing::Test {
 protected:
  Sounds() {
    dir_ = t.storageDir() / "app";
    const auto sounds = dir_ / "assets" / "sounds";
    // Length is frames over rate: 4000 / 8000 is 500 ms, and 2205 / 22050 is 100 ms.
    writeWav(sounds / "half_second.wav", 8000, 1, 4000);
    writeWav(sounds / "stereo_tenth.wav", 22050, 2, 2205, true);
    writeTone(sounds / "tone.wav", 44100, 8820, 1000, 0.5);  // 200 ms
    std::filesystem::copy_file(platform_fixtures::dir() / "assets" / "sounds" / "tick.ogg", sounds / "tick.ogg");
    std::ofstream(sounds / "noise.wav") << "not a sound at all";
    // The app folder is static state of Assets, not of the fixture, so the sound names lead here
    // only after this call.
    Assets::setAppDir(dir_);
  }
  testing_support::TestRuntime t;
  std::filesystem::path dir_;
};

// A file that holds no sound and a file that is not there give the same answer, 0 ms, rather than
// an error.
TEST_F(Sounds, LengthsComeFromTheFileHeaders) {
  auto& audio = t.rt().audio();
  EXPECT_EQ(audio.length("half_second"), 500ms);
  EXPECT_EQ(audio.length("stereo_tenth"), 100ms) << "past an odd-sized chunk";
  EXPECT_EQ(audio.length("tick"), 250ms) << "Ogg Vorbis";
  EXPECT_EQ(audio.length("noise"), 0ms);
  EXPECT_EQ(audio.length("missing"), 0ms);
  EXPECT_EQ(sound::findSound("../sounds/tick"), std::filesystem::path()) << "names stay in the sounds folder";
}

// Loop counts 0 and 1 both mean a single pass. The due time is checked from both sides: three
// passes of half_second still play at 1499 ms and are over at 1500 ms.
TEST_F(Sounds, SilentChannelsCompleteAfterTheSoundsLengthTimesItsLoops) {
  struct Case {
    const char* name;
    int loops;
    Duration due;
  };
  for (const Case c : {Case{"half_second", 1, 500ms}, Case{"half_second", 0, 500ms}, Case{"half_second", 3, 1500ms},
                       Case{"tick", 2, 500ms}}) {
    SCOPED_TRACE(std::string(c.name) + " x" + std::to_string(c.loops));
    int done = 0;
    const ChannelId ch = t.rt().audio().play(c.name, c.loops, 1.0, 0.0, [&] { ++done; });
    ASSERT_NE(ch, 0);
    EXPECT_TRUE(t.rt().audio().isPlaying(ch));
    t.advance(c.due - 1ms);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(t.rt().audio().isPlaying(ch));
    t.advance(1ms);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.rt().audio().isPlaying(ch));
    // Long after the end the count is still 1, so completion is reported once and not again.
    t.advance(5s);
    EXPECT_EQ(done, 1);
  }
}

// The callbacks add different amounts, so the total tells which of them ran: 110 is 10 from b and
// 100 from c, without the 1 from a.
TEST_F(Sounds, StoppedOrUnplayableSoundsNeverComplete) {
  auto& audio = t.rt().audio();
  int done = 0;
  const ChannelId a = audio.play("half_second", 1, 1, 0, [&] { ++done; });
  const ChannelId b = audio.play("half_second", 1, 1, 0, [&] { done += 10; });
  const ChannelId c = audio.play("tick", 1, 1, 0, [&] { done += 100; });
  // The same sound played twice takes two channels, which is why stopping one leaves the other to
  // finish.
  EXPECT_NE(a, b);
  t.advance(100ms);
  audio.stop(a);
  EXPECT_FALSE(audio.isPlaying(a));
  t.advance(1s);
  EXPECT_EQ(done, 110) << "b and c completed, a did not";

  audio.play("half_second", 1, 1, 0, [&] { ++done; });
  audio.play("tick", 1, 1, 0, [&] { ++done; });
  audio.stopAll();
  t.advance(1s);
  EXPECT_EQ(done, 110);

  // 0 stands for no channel. The callback is dropped as well, and the reason goes to the trace.
  EXPECT_EQ(audio.play("missing", 1, 1, 0, [&] { ++done; }), 0);
  EXPECT_TRUE(t.traced("audio: no sound named missing"));
  (void)c;
}

// The mixer on SDL's dummy driver: a real device thread, whose news comes back through the loop.
TEST_F(Sounds, MixerCompletionsComeBackThroughTheLoop) {
  if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);  // never the real speakers
  auto mixer = makeMixerAudio(t.loop());
  // Without a device the backend is not the mixer, and the checks below would prove nothing about
  // it.
  for (const auto& l : t.traces())
    if (l.find("audio: no sound device") != std::string::npos) GTEST_SKIP() << l;
  EXPECT_EQ(mixer->length("stereo_tenth"), 100ms);
  EXPECT_EQ(mixer->play("missing", 1, 1, 0, nullptr), 0);

  int done = 0, stoppedDone = 0;
  const ChannelId stopped = mixer->play("half_second", 1, 0.5, -1, [&] { ++stoppedDone; });
  const ChannelId ch = mixer->play("stereo_tenth", 1, 1.0, 0.3, [&] { ++done; });
  ASSERT_NE(ch, 0);
  ASSERT_NE(stopped, 0);
  mixer->setTransform(ch, 0.2, 0.0);
  mixer->stop(stopped);
  EXPECT_FALSE(mixer->isPlaying(stopped));
  EXPECT_TRUE(mixer->isPlaying(ch));
  // The device runs in real time: wait for its news (bounded), then let the loop deliver it.
  for (int turns = 0; done == 0 && turns < 50; ++turns) {
    // The callback runs inside runDue, on this thread, so waiting alone would leave done at 0.
    // Fifty waits of 200 ms limit a lost completion to about ten seconds.
    if (t.loop().waitForPosted(std::chrono::milliseconds(200))) t.loop().runDue();
  }
  EXPECT_EQ(done, 1);
  EXPECT_EQ(stoppedDone, 0);
  EXPECT_FALSE(mixer->isPlaying(ch));
}

TEST_F(Sounds, SilentSoundsThatLoopForeverNeverCompleteAndWhatPlayedIsKept) {
  // The cast reaches the silent backend's own record of what was played. On a reference it throws
  // if the runtime holds another backend, which fails the test.
  auto& audio = dynamic_cast<SilentAudio&>(t.rt().audio());
  int done = 0;
  // Starting at 40 ms instead of 0 lets the check of p.at tell a recorded time from a default one.
  t.advance(40ms);
  const ChannelId forever = audio.play("half_second", kLoopForever, 0.5, -0.25, [&] { ++done; });
  const ChannelId once = audio.play("tick", 1, 1.0, 0.0, [&] { ++done; });
  ASSERT_NE(forever, 0);
  EXPECT_EQ(audio.playing(), (std::vector<std::string>{"half_second", "tick"}));
  t.advance(10s);
  EXPECT_EQ(done, 1) << "only the one-shot completed";
  EXPECT_TRUE(audio.isPlaying(forever));
  EXPECT_EQ(audio.playingCount("half_second"), 1);
  // This rewrites the entry already kept for the channel: volume 0.5 becomes 0.25 and pan -0.25
  // becomes 0. The entry outlives stopAll.
  audio.setTransform(forever, 0.25, 0.0);
  audio.stopAll();
  EXPECT_FALSE(audio.isPlaying(forever));
  t.advance(5s);
  EXPECT_EQ(done, 1);
  ASSERT_EQ(audio.played().size(), 2u);
  const auto& p = audio.played()[0];
  EXPECT_EQ(p.name, "half_second");
  EXPECT_EQ(p.channel, forever);
  EXPECT_EQ(p.loops, kLoopForever);
  EXPECT_EQ(p.at, atTime(40ms));
  EXPECT_EQ(p.volume, 0.25) << "the last transform";
  EXPECT_EQ(p.pan, 0.0);
  EXPECT_EQ(audio.played()[1].channel, once);
  EXPECT_EQ(audio.play("missing", kLoopForever, 1, 0, nullptr), 0);
  EXPECT_EQ(audio.played().size(), 2u) << "what could not play is not kept";
}

// A game left running for days without a sound device: the record of what played keeps its
// latest entries only, and those in order.
TEST_F(Sounds, TheSilentRecordKeepsItsLatestEntriesOnly) {
  auto& audio = dynamic_cast<SilentAudio&>(t.rt().audio());
  const std::size_t kept = SilentAudio::kKeptPlayed;
  ChannelId last = 0;
  for (std::size_t i = 0; i < 4 * kept; ++i) {
    last = audio.play("tick", 1, 1.0, 0.0, nullptr);
    audio.stop(last);
    ASSERT_LE(audio.played().size(), 2 * kept) << "after " << i + 1 << " sounds";
  }
  ASSERT_GE(audio.played().size(), kept);
  EXPECT_EQ(audio.played().back().channel, last);
  for (std::size_t i = 1; i < audio.played().size(); ++i)
    ASSERT_EQ(audio.played()[i].channel, audio.played()[i - 1].channel + 1) << "a gap at entry " << i;
}

// The mixer into SDL's disk driver, which writes the device's sound (signed 16-bit stereo here)
// to a file: what each pan and volume puts on the two speakers.
TEST_F(Sounds, MixerPanAndVolumeReachTheSpeakersAsAsked) {
  struct Case {
    const char* name;
    double volume, pan;
    double left, right;  // expected RMS, as a share of the tone's own
  };
  const Case cases[] = {
      {"centred", 1.0, 0.0, 1.0, 1.0},
      {"left", 1.0, -1.0, 1.0, 0.0},
      {"right", 1.0, 1.0, 0.0, 1.0},
      {"half left of centre", 1.0, -0.5, 1.0, 0.5},
      {"half volume, centred", 0.5, 0.0, 0.5, 0.5},
  };
  std::random_device rd;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = t.storageDir() / ("disk-" + std::to_string(rd()) + ".raw");
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
    {
      auto mixer = makeMixerAudio(t.loop());
      if (!mixer->devicePosition()) GTEST_SKIP() << "SDL has no disk audio driver here";
      int done = 0;
      ASSERT_NE(mixer->play("tone", 1, c.volume, c.pan, [&] { ++done; }), 0);
      for (int turns = 0; done == 0 && turns < 50; ++turns)
        if (t.loop().waitForPosted(std::chrono::milliseconds(200))) t.loop().runDue();
      ASSERT_EQ(done, 1);
    }
    const auto [l, r] = speakerEnergy(file);
    // The whole tone is in the file once: its energy is 8820 frames at the sine's mean square.
    const double tone = 8820 * std::pow(0.5 * 32767, 2) / 2;
    EXPECT_NEAR(std::sqrt(l / tone), c.left, 0.03);
    EXPECT_NEAR(std::sqrt(r / tone), c.right, 0.03);
  }
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(Sounds, MixerLoopsForeverWithoutCompletingUntilStopped) {
  // The disk driver without its delay runs the device as fast as it goes.
  SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
  SDL_setenv("SDL_DISKAUDIOFILE", (t.storageDir() / "loop.raw").c_str(), 1);
  SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
  auto mixer = makeMixerAudio(t.loop());
  // Put back as soon as the mixer exists, before a skip or a failed assertion can leave the test
  // early.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!mixer->devicePosition()) GTEST_SKIP() << "SDL has no disk audio driver here";
  int done = 0;
  const ChannelId ch = mixer->play("stereo_tenth", kLoopForever, 1, 0, [&] { ++done; });
  ASSERT_NE(ch, 0);
  // Time is taken from the device's own position, since this driver does not keep to the wall
  // clock. The 5000 ms is only the limit on the real wait.
  const auto from = *mixer->devicePosition();
  ASSERT_TRUE(mixer->waitForDevice(from + 1000ms, std::chrono::milliseconds(5000)));
  // Delivers whatever was posted meanwhile; a completion sent by mistake would show in done.
  t.loop().runDue();
  EXPECT_TRUE(mixer->isPlaying(ch)) << "ten times its length later";
  EXPECT_EQ(done, 0);
  mixer->stop(ch);
  EXPECT_FALSE(mixer->isPlaying(ch));
}

// Long sounds (the music) are streamed rather than decoded whole: into the disk driver, a
// long tone at half volume comes out whole and at half volume, completes once through the
// loop, and a second long sound cuts the first short, which then never completes. A stopped
// stream never completes either.
TEST_F(Sounds, MixerStreamsLongSoundsOneAtATime) {
  const auto sounds = dir_ / "assets" / "sounds";
  writeTone(sounds / "long_tone.wav", 44100, 9 * 44100, 1000, 0.5);  // 9 s: streamed
  writeWav(sounds / "long_quiet.wav", 8000, 1, 9 * 8000);
  const auto file = t.storageDir() / "stream.raw";
  SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
  SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
  {
    auto mixer = makeMixerAudio(t.loop());
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!mixer->devicePosition()) GTEST_SKIP() << "SDL has no disk audio driver here";
    EXPECT_EQ(mixer->length("long_tone"), 9000ms) << "from the header, nothing decoded";
    auto runUntil = [&](const int& count) {
      for (int turns = 0; count == 0 && turns < 100; ++turns)
        if (t.loop().waitForPosted(std::chrono::milliseconds(200))) t.loop().runDue();
    };

    // Cut short by the next long sound; stopped.
    int cut = 0, stopped = 0;
    const ChannelId first = mixer->play("long_quiet", 1, 1.0, 0.0, [&] { ++cut; });
    ASSERT_NE(first, 0);
    EXPECT_TRUE(mixer->isPlaying(first));
    const ChannelId second = mixer->play("long_quiet", kLoopForever, 1.0, 0.0, [&] { ++stopped; });
    ASSERT_NE(second, 0);
    EXPECT_FALSE(mixer->isPlaying(first));
    EXPECT_TRUE(mixer->isPlaying(second));
    mixer->stop(second);
    EXPECT_FALSE(mixer->isPlaying(second));

    // The tone, once, at half volume, beside a short sound on a channel of its own.
    const auto from = *mixer->devicePosition();
    int done = 0, shortDone = 0;
    const ChannelId tone = mixer->play("long_tone", 1, 1.0, 0.0, [&] { ++done; });
    ASSERT_NE(tone, 0);
    mixer->setTransform(tone, 0.5, 0.0);
    ASSERT_NE(mixer->play("stereo_tenth", 1, 1.0, 0.0, [&] { ++shortDone; }), 0);
    runUntil(done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(shortDone, 1);
    EXPECT_FALSE(mixer->isPlaying(tone));
    EXPECT_GE(*mixer->devicePosition() - from, 9000ms);
    for (int turns = 0; turns < 5; ++turns)
      if (t.loop().waitForPosted(std::chrono::milliseconds(50))) t.loop().runDue();
    EXPECT_EQ(cut, 0) << "cut short: no completion";
    EXPECT_EQ(stopped, 0) << "stopped: no completion";
    EXPECT_EQ(done, 1);
  }
  const auto [l, r] = speakerEnergy(file);
  // All nine seconds of the tone at half its volume, on both sides (the quiet ones are silence).
  const double tone = 9 * 44100 * std::pow(0.5 * 32767, 2) / 2;
  EXPECT_NEAR(std::sqrt(l / tone), 0.5, 0.03);
  EXPECT_NEAR(std::sqrt(r / tone), 0.5, 0.03);
}

TEST_F(Sounds, WithoutASoundDeviceTheGamePlaysSilentlyAfterOneTraceLine) {
  SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto audio = makeMixerAudio(t.loop());
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  int lines = 0;
  // With position 0, rfind can match only at the start of the line, so text further in does not
  // count.
  for (const auto& l : t.traces())
    if (l.rfind("audio: no sound device", 0) == 0) ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_FALSE(audio->devicePosition()) << "the silent backend";
  int done = 0;
  ASSERT_NE(audio->play("half_second", 1, 1, 0, [&] { ++done; }), 0);
  t.advance(500ms);
  EXPECT_EQ(done, 1) << "and it keeps time";
}

}  // namespace
