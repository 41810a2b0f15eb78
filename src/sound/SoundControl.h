#pragma once
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"
#include "platform/audio/Audio.h"
#include "platform/loop/Loop.h"

namespace vz {

class Tracking;

// Every sound of the game: the three pieces of music, Zibbo's movement sounds, the interface and
// lifeline effects, the danger beat and the spoken praise and dismay; and the mute state (the
// player's own switch and the silence while the app is in the background). Nobody else touches
// a channel.
//
// Three channels: `channel` for every effect and spoken sound, `channelTwo` for the music,
// `channelThree` for the danger beat. Each holds the sound started on it last; an earlier sound
// on the same channel plays on to its end, unheld.
//
// `requests()` keeps every operation asked of it, in order (its name; "randomSound correct"),
// muted or not: the debug log and the tests read it. What actually sounded is the audio
// layer's business.
class SoundControl : public VezurIzavur, public SingleInstance<SoundControl> {
 public:
  SoundControl();
  void setInstances(Tracking* tracking);

  // --- mute -----------------------------------------------------------------------------------
  // The profile's saved mute state, handed over once the profile is loaded. A saved mute is
  // the player's own: the app going to the background and back leaves it alone.
  void setMuteState(bool muted);
  // The mute button: toggles the player's mute and, before returning, calls the action once
  // with the new state (true = muted). Muting silences everything at once and keeps the
  // markers, so that unmuting restarts the music that was playing, from its start.
  void muteSound(std::function<void(bool)> action);
  // "offline" when the app goes to the background, "online" when it comes back; nothing
  // changes while the player has muted. Any other text does nothing.
  void muteSoundInactive(const std::string& state);
  // Silences everything, then restarts from its beginning the music the marker names (or,
  // before any music or movement sound has played, the music of the current scene).
  void resumeSound();
  // Stops all sound and clears the markers; does nothing while muted (a pending danger beat is
  // cancelled all the same).
  void stopSound();
  // While the rating prompt is up: every sound stops at once and none starts, the markers kept
  // (as when the app goes to the background), so that resumeSound brings the music back.
  void holdSound();

  // --- music (channelTwo); music that is already playing goes on without a restart ----------
  void playIntroSound();
  void stopIntroSound();
  // The game's music is opened ahead (the level card is up), so that the first question's
  // frame does not wait on it.
  void prepareInGameSound();
  void playInGameSoundClip();
  void stopInGameSound();
  void playEndSound();
  // Stops all sound, as stopSound does.
  void stopEndSound();

  // --- Zibbo's movements (channel); each repeats until stopped ---------------------------------
  void flyInSound();
  void stopFlyInSound();
  void playFlyOutSound();
  void stopFlyOutSound();
  void playTapSound();
  void stopTapSound();
  void playShiftSound();
  void stopShiftSound();

  // --- the end screen's counters (channel); repeats with no gap until stopped ------------------
  void playScoreUpSound();
  void stopScoreUpSound();

  // --- the danger beat (channelThree): a beat, a second's rest, the next beat ------------------
  void playDangerSound();
  void stopDangerSound();

  // --- one-shot effects (channel). A stop stops whatever effect was started last. ------------
  void playAnswerOverSound();
  void stopAnswerOverSound();
  void playLifeLineOverSound();
  void stopLifeLineOverSound();
  void playLoadSound();
  void stopLoadSound();
  void playChirpSound();
  void stopChirpSound();
  void playMenuUpSound();
  void stopMenuUpSound();
  void playMenuDownSound();
  void stopMenuDownSound();
  void playBibleOpenSound();
  void stopBibleOpenSound();
  void playShockLifeline();
  void stopShockLifeline();
  void playFreezeLifeline();
  void stopFreezeLifeline();
  void playCallLifeline();
  void stopCallLifeline();
  void playSuccessSound();
  void stopSuccessSound();

  // Zibbo's praise after a right answer, or dismay for "error", picked at random (a repeat of
  // the last pick is possible).
  void randomSound(const std::string& kind);

  // The praise and dismay lists, in their order.
  static const std::vector<std::string>& praiseSounds();
  static const std::vector<std::string>& dismaySounds();
  // The asset each picked name plays ("alright" plays "alrightSound").
  static std::string assetOf(const std::string& pick);

  // --- state, for the game and for tests -------------------------------------------------------
  bool isMuted() const { return isMuted_; }
  bool playerMuted() const { return playerMuted_; }
  // The marker of the repeating sound started last on the music or effects channel: "intro",
  // "ingame", "end", "flyInSound", "flyOutSound", "tapSound", "shiftSound"; "" after a stop;
  // nothing before the first.
  const std::optional<std::string>& soundPlaying() const { return soundPlaying_; }
  // "danger" while the danger beat runs, else "".
  const std::string& soundEffectPlaying() const { return soundEffectPlaying_; }
  bool dangerBeatPending() const { return dangerDelay_.pending(); }
  // The last app state handed to muteSoundInactive ("online" at start).
  const std::string& appState() const { return appState_; }

  const std::vector<std::string>& requests() const { return requests_; }
  int count(const std::string& request) const {
    return static_cast<int>(std::count(requests_.begin(), requests_.end(), request));
  }
  int inGameSoundStops() const { return count("stopInGameSound"); }
  int dangerSoundStops() const { return count("stopDangerSound"); }
  int muteToggles() const { return count("muteSound"); }

  // Every sound starts centred at full volume.
  static constexpr double kVolume = 1.0;
  static constexpr double kPan = 0.0;
  static constexpr platform::Duration kDangerRest = std::chrono::milliseconds(1000);

 private:
  enum class Handler { None, Movement, ScoreUp, Danger };
  struct Channel {
    platform::ChannelId id = 0;  // the sound it holds; 0 before the first
    Handler handler = Handler::None;
    std::string movement;         // for Handler::Movement: which one
  };

  // The record keeps the latest requests only, so that a game left running for days does not grow.
  static constexpr std::size_t kKeptRequests = 5000;
  void request(const std::string& what) {
    requests_.push_back(what);
    if (requests_.size() > 2 * kKeptRequests)
      requests_.erase(requests_.begin(), requests_.begin() + static_cast<std::ptrdiff_t>(kKeptRequests));
  }
  // Starts an asset on a channel with the shared transform; the channel then holds it and its
  // handler (an earlier sound there loses its handler and plays on to its end).
  void start(Channel& ch, const std::string& asset, int loops, Handler handler, const std::string& movement = "");
  void completed(Channel* ch, platform::ChannelId id);
  void stopChannel(Channel& ch);
  void stopEverything();

  void resume();
  void playMusic(const std::string& marker);
  void stopMusic(const std::string& marker);
  void playMovement(const std::string& marker);
  void restartMovement(const std::string& marker);
  void stopMovement(const std::string& marker);
  void playEffect(const std::string& asset);
  void stopEffect();
  void beat();
  void dangerBeatDue();

  Tracking* tracking_ = nullptr;
  Channel channel_;       // effects
  Channel channelTwo_;    // music
  Channel channelThree_;  // danger
  bool isMuted_ = false;
  bool playerMuted_ = false;
  std::optional<std::string> soundPlaying_;
  std::string soundEffectPlaying_;
  platform::Delay dangerDelay_;
  std::string appState_ = "online";
  bool held_ = false;  // holdSound until resumeSound
  std::vector<std::string> requests_;
};

}  // namespace vz
