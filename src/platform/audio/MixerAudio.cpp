// Audio through SDL2_mixer. Sounds are loaded on first use and kept. The mixer tells us on its
// own thread that a channel finished; that news is posted to the loop, and everything else
// happens on the loop's thread.
//
// Long sounds (the music, kStreamFrom and longer by their headers) are streamed: decoded a
// buffer at a time on the device's thread instead of whole into memory on the loop's, which
// took the loop 20-30 ms at the first play of each piece and kept about 3 MB of samples per
// piece. The mixer streams one sound at a time, so a long sound started while another plays
// cuts that one short (it then never completes, as if stopped); they play centred.
//
// A mixer channel stays ours from play until its "finished" news has come back through the
// loop (also after stop(), which halts it and waits for that news): so a late message can
// never be taken for the end of a newer sound on the same channel.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/SoundFile.h"
#include "platform/loop/Loop.h"
#include "platform/system/DebugLog.h"

namespace platform {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 128;
constexpr Duration kStreamFrom = std::chrono::seconds(8);
// The stream's place in Core::where (mixer channels count from 0).
constexpr int kStream = -1;

struct Core {
  struct Slot {
    ChannelId id = 0;        // the sound on it, 0 when none
    bool busy = false;       // waiting for its "finished" news
    std::function<void()> onComplete;
  };

  std::vector<Slot> slots;
  std::unordered_map<ChannelId, int> where;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks;  // nullptr: could not be loaded
  std::map<std::string, Mix_Music*, std::less<>> streams;  // long sounds; nullptr as above
  ChannelId next = 1;
  // The long sound streaming now: its id (0 when none) and which start of the stream it is.
  Slot stream;
  std::uint64_t streamStart = 0;

  void streamFinished(std::uint64_t start) {
    if (start != streamStart || !stream.busy) return;  // news of a stream since replaced
    auto fn = std::move(stream.onComplete);
    const bool completed = stream.id != 0;
    if (stream.id) where.erase(stream.id);
    stream = Slot{};
    if (completed && fn) fn();
  }

  void finished(int k) {
    if (k < 0 || k >= static_cast<int>(slots.size())) return;
    Slot& s = slots[static_cast<std::size_t>(k)];
    auto fn = std::move(s.onComplete);
    const bool completed = s.id != 0;
    if (s.id) where.erase(s.id);
    s = Slot{};
    if (completed && fn) fn();
  }
};

// What the mixer's callback needs; guarded, as the callback runs on the audio thread.
struct Hook {
  std::mutex m;
  Loop* loop = nullptr;
  std::weak_ptr<Core> core;
  std::uint64_t streamStart = 0;  // copied from the loop's thread at each start of a stream
};
Hook& hook() {
  static Hook h;
  return h;
}

void SDLCALL channelFinished(int channel) {
  auto& h = hook();
  std::lock_guard lock(h.m);
  if (!h.loop) return;
  std::weak_ptr<Core> core = h.core;
  h.loop->post([core, channel] {
    if (auto c = core.lock()) c->finished(channel);
  });
}

void SDLCALL streamFinished() {
  auto& h = hook();
  std::lock_guard lock(h.m);
  if (!h.loop) return;
  std::weak_ptr<Core> core = h.core;
  h.loop->post([core, start = h.streamStart] {
    if (auto c = core.lock()) c->streamFinished(start);
  });
}

// The device's clock, counted on the audio thread as each buffer is mixed.
struct DeviceClock {
  std::mutex m;
  std::condition_variable advanced;
  std::atomic<std::int64_t> frames{0};
  int frameBytes = 4;
  int rate = 44100;
};

void SDLCALL countMixed(void* udata, Uint8*, int len) {
  auto* clock = static_cast<DeviceClock*>(udata);
  {
    std::lock_guard lock(clock->m);
    clock->frames += len / clock->frameBytes;
  }
  clock->advanced.notify_all();
}

class MixerAudio final : public Audio {
 public:
  explicit MixerAudio(Loop& loop) : loop_(loop), core_(std::make_shared<Core>()) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0) {
      clock_.rate = freq;
      clock_.frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    }
    Mix_SetPostMix(&countMixed, &clock_);
    // The mixer does not say which device it opened; it is the one open output device.
    for (SDL_AudioDeviceID id = 1; id < 64; ++id) {
      if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED) continue;
      device_ = device_ ? 0 : id;  // more than one open: cannot tell, so never hold
      if (!device_) break;
    }
    core_->slots.resize(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)));
    {
      auto& h = hook();
      std::lock_guard lock(h.m);
      h.loop = &loop_;
      h.core = core_;
    }
    Mix_ChannelFinished(&channelFinished);
    Mix_HookMusicFinished(&streamFinished);
  }

  ~MixerAudio() override {
    while (holds_ > 0) holdDevice(false);
    {
      auto& h = hook();
      std::lock_guard lock(h.m);
      h.loop = nullptr;
      h.core.reset();
    }
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : core_->chunks)
      if (chunk) Mix_FreeChunk(chunk);
    core_->chunks.clear();
    for (auto& [name, music] : core_->streams)
      if (music) Mix_FreeMusic(music);
    core_->streams.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  ChannelId play(const std::string& name, int loops, double volume, double pan,
                 std::function<void()> onComplete) override {
    if (Mix_Music* music = loadStream(name)) return playStream(name, music, loops, volume, std::move(onComplete));
    Mix_Chunk* chunk = load(name);
    if (!chunk) return 0;
    const int k = freeChannel();
    if (k < 0) {
      trace("audio: every channel is busy, not playing " + name);
      return 0;
    }
    applyTransform(k, volume, pan);
    // The mixer counts repeats after the first play; -1 repeats until halted, without a seam.
    const int repeats = loops == kLoopForever ? -1 : std::max(1, loops) - 1;
    if (Mix_PlayChannel(k, chunk, repeats) < 0) {
      trace("audio: cannot play " + name + ": " + Mix_GetError());
      return 0;
    }
    const ChannelId id = core_->next++;
    auto& s = core_->slots[static_cast<std::size_t>(k)];
    s.id = id;
    s.busy = true;
    s.onComplete = std::move(onComplete);
    core_->where[id] = k;
    return id;
  }

  void stop(ChannelId channel) override {
    auto it = core_->where.find(channel);
    if (it == core_->where.end()) return;
    const int k = it->second;
    core_->where.erase(it);
    if (k == kStream) {
      core_->stream.id = 0;  // stopped: no completion; its news, when it comes, is dropped
      core_->stream.onComplete = nullptr;
      Mix_HaltMusic();
      return;
    }
    auto& s = core_->slots[static_cast<std::size_t>(k)];
    s.id = 0;  // a stopped sound does not complete; the slot stays busy until the news comes
    s.onComplete = nullptr;
    Mix_HaltChannel(k);
  }

  void setTransform(ChannelId channel, double volume, double pan) override {
    auto it = core_->where.find(channel);
    if (it == core_->where.end()) return;
    if (it->second == kStream) Mix_VolumeMusic(mixVolume(volume));
    else applyTransform(it->second, volume, pan);
  }

  void stopAll() override {
    std::vector<ChannelId> ids;
    ids.reserve(core_->where.size());
    for (auto& [id, k] : core_->where) ids.push_back(id);
    for (ChannelId id : ids) stop(id);
  }

  bool isPlaying(ChannelId channel) const override { return core_->where.count(channel) > 0; }

  Duration length(const std::string& name) override {
    if (loadStream(name)) return sound::fileLength(sound::findSound(name)).value_or(Duration(0));
    Mix_Chunk* chunk = load(name);
    if (!chunk) return Duration(0);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels) || freq <= 0 || channels <= 0) return Duration(0);
    const double frameBytes = double(SDL_AUDIO_BITSIZE(format)) / 8.0 * channels;
    return Duration(static_cast<std::int64_t>(std::llround(chunk->alen / frameBytes / freq * 1000.0)));
  }

  void prepare(const std::string& name) override {
    if (!loadStream(name)) load(name);
  }

  std::optional<Duration> devicePosition() const override { return toDuration(clock_.frames.load()); }

  bool waitForDevice(Duration position, std::chrono::milliseconds realTimeout) override {
    std::unique_lock lock(clock_.m);
    return clock_.advanced.wait_for(lock, realTimeout, [&] { return toDuration(clock_.frames.load()) >= position; });
  }

  bool holdDevice(bool hold) override {
    if (!device_) return false;
    if (hold) {
      SDL_LockAudioDevice(device_);
      ++holds_;
    } else if (holds_ > 0) {
      --holds_;
      SDL_UnlockAudioDevice(device_);
    }
    return true;
  }

  void setAmbientMode(bool ambient) override {
    // SDL's nearest setting is its audio category, which Apple systems read when the device
    // opens ("ambient" is their default). A Linux or Windows desktop has no such setting: every
    // program's sound is mixed anyway and there is no silent switch to follow.
    SDL_SetHint(SDL_HINT_AUDIO_CATEGORY, ambient ? "ambient" : "playback");
    trace(std::string("audio: ambient mode ") + (ambient ? "on" : "off") +
          " (this desktop has no such setting; sound mixes with other programs')");
  }

 private:
  // The stream of a long sound (opened once and kept), or nullptr for a sound played from memory.
  Mix_Music* loadStream(const std::string& name) {
    auto& streams = core_->streams;
    if (auto it = streams.find(name); it != streams.end()) return it->second;
    if (core_->chunks.count(name)) return nullptr;  // already known as a short one
    Mix_Music* music = nullptr;
    const auto file = sound::findSound(name);
    const auto length = file.empty() ? std::nullopt : sound::fileLength(file);
    if (!length || *length < kStreamFrom) return nullptr;
    music = Mix_LoadMUS(file.c_str());
    if (!music) trace("audio: cannot stream " + file.string() + ": " + Mix_GetError() + "; loading it whole");
    else streams.emplace(name, music);
    return music;
  }

  ChannelId playStream(const std::string& name, Mix_Music* music, int loops, double volume,
                       std::function<void()> onComplete) {
    Core& c = *core_;
    if (c.stream.id) {  // one stream at a time: the one playing is cut short
      c.where.erase(c.stream.id);
      c.stream.id = 0;
      c.stream.onComplete = nullptr;
    }
    // Its news comes before Mix_HaltMusic returns, under the old start, and is dropped.
    Mix_HaltMusic();
    {
      auto& h = hook();
      std::lock_guard lock(h.m);
      h.streamStart = ++c.streamStart;
    }
    Mix_VolumeMusic(mixVolume(volume));
    // The mixer's count is of plays in all, as ours; -1 repeats until halted.
    if (Mix_PlayMusic(music, loops == kLoopForever ? -1 : std::max(1, loops)) < 0) {
      trace("audio: cannot play " + name + ": " + Mix_GetError());
      return 0;
    }
    const ChannelId id = c.next++;
    c.stream.id = id;
    c.stream.busy = true;
    c.stream.onComplete = std::move(onComplete);
    c.where[id] = kStream;
    return id;
  }

  static int mixVolume(double volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)); }

  Mix_Chunk* load(const std::string& name) {
    auto& chunks = core_->chunks;
    if (auto it = chunks.find(name); it != chunks.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    const auto file = sound::findSound(name);
    if (file.empty()) {
      trace("audio: no sound named " + name);
    } else {
      chunk = Mix_LoadWAV(file.c_str());
      if (!chunk) trace("audio: cannot load " + file.string() + ": " + Mix_GetError());
    }
    chunks.emplace(name, chunk);
    return chunk;
  }

  int freeChannel() {
    auto& slots = core_->slots;
    for (std::size_t k = 0; k < slots.size(); ++k)
      if (!slots[k].busy) return static_cast<int>(k);
    if (static_cast<int>(slots.size()) >= kMaxChannels) return -1;
    const int before = static_cast<int>(slots.size());
    const int now = Mix_AllocateChannels(std::min(kMaxChannels, before * 2));
    slots.resize(static_cast<std::size_t>(std::max(now, before)));
    return now > before ? before : -1;
  }

  static void applyTransform(int k, double volume, double pan) {
    Mix_Volume(k, mixVolume(volume));
    pan = std::clamp(pan, -1.0, 1.0);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0, 1.0 - pan)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0, 1.0 + pan)));
    Mix_SetPanning(k, left, right);
  }

  Duration toDuration(std::int64_t frames) const { return Duration(frames * 1000 / clock_.rate); }

  Loop& loop_;
  std::shared_ptr<Core> core_;
  DeviceClock clock_;
  SDL_AudioDeviceID device_ = 0;
  int holds_ = 0;
};

}  // namespace

std::unique_ptr<Audio> makeMixerAudio(Loop& loop) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    trace(std::string("audio: no sound device (") + SDL_GetError() + "), playing silently");
    return makeSilentAudio(loop);
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    trace(std::string("audio: no sound device (") + Mix_GetError() + "), playing silently");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return makeSilentAudio(loop);
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  trace("audio: mixer open at " + std::to_string(freq) + " Hz, " + std::to_string(channels) + " channels");
  return std::make_unique<MixerAudio>(loop);
}

}  // namespace platform
