/*
 * Turns the game's sound requests into plays and stops on three channels of the platform audio. A
 * play or stop call is logged with request(), then reaches the audio just while isMuted_ is unset,
 * and start() gives the channel its asset and a Handler. When that sound ends, completed() uses
 * the handler to decide whether it comes round again. Music and movements share the marker
 * soundPlaying_, which keeps a playing sound from being started twice and tells resume() what to
 * bring back. The player's switch, the app state and the prompt's hold can each silence the game;
 * isMuted_ is their combined result.
 */
#include "sound/SoundControl.h"

#include <cmath>

#include "app/Random.h"
#include "platform/system/DebugLog.h"
#include "platform/system/Runtime.h"
#include "services/Tracking.h"

namespace vz {
namespace {

// Null while there is no platform runtime; the callers check for that and skip the audio call.
platform::Audio* audio() { return platform::Runtime::exists() ? &platform::Runtime::current().audio() : nullptr; }

// The asset behind each music and movement marker.
const char* musicAsset(const std::string& marker) {
  if (marker == "intro") return "startSound";
  if (marker == "ingame") return "playSound";
  // Reached for "end", the one other marker playMusic() is given.
  return "endingSound";
}
const char* movementAsset(const std::string& marker) {
  if (marker == "flyInSound") return "flyIn";
  if (marker == "flyOutSound") return "flyOut";
  if (marker == "tapSound") return "tap";
  // Reached for "shiftSound", the one other movement marker.
  return "shiftWeight";
}

}  // namespace

SoundControl::SoundControl() : SingleInstance<SoundControl>("SoundControl... use getInstance()") {}

// Not owned. While it is null, resume() cannot look up the scene's music and relies on the marker
// alone.
void SoundControl::setInstances(Tracking* tracking) { tracking_ = tracking; }

// --- channels ------------------------------------------------------------------------------------

void SoundControl::start(Channel& ch, const std::string& asset, int loops, Handler handler, const std::string& movement) {
  ch.handler = Handler::None;  // an earlier sound here plays on to its end, unheld
  ch.id = 0;
  auto* a = audio();
  // Without audio the channel stays empty, with id 0 and no handler, so a later stopChannel() on
  // it makes no call.
  if (!a) return;
  // The id is known only once play() returns; the completion never comes before that.
  auto id = std::make_shared<platform::ChannelId>(0);
  // The callback compares this play's own id with the channel's, so an end that arrives after
  // another sound took the channel is ignored. The life token keeps it from touching a
  // SoundControl that is gone.
  Channel* which = &ch;
  *id = a->play(asset, loops, kVolume, kPan, [this, life = lifeToken(), which, id] {
    if (!life.expired()) completed(which, *id);
  });
  ch.id = *id;
  ch.handler = handler;
  ch.movement = movement;
}

void SoundControl::completed(Channel* ch, platform::ChannelId id) {
  if (ch->id != id) return;  // an earlier sound on this channel: nobody listens to it any more
  // Taken before the switch, because a restart below goes through start(), which writes a new
  // handler; clearing it afterwards would end the repetition.
  const Handler handler = std::exchange(ch->handler, Handler::None);  // detach
  switch (handler) {
    case Handler::None:
      break;
    case Handler::Movement:
      restartMovement(std::string(ch->movement));  // a copy: the restart writes the channel
      break;
    case Handler::ScoreUp:
      // The clip plays once per round and is started again here. Another sound started on the
      // channel ends the repetition, since start() replaces the id that was checked above.
      if (!isMuted_) start(channel_, "score_counter", 1, Handler::ScoreUp);
      break;
    case Handler::Danger:
      // The next beat waits for 1000 ms of rest, and dangerBeatDue() decides then whether it is
      // still wanted.
      if (auto* rt = platform::Runtime::exists() ? &platform::Runtime::current() : nullptr)
        dangerDelay_ = rt->loop().delay(kDangerRest, [this] { dangerBeatDue(); });
      break;
  }
}

void SoundControl::stopChannel(Channel& ch) {
  // Cleared before the stop, so that an end reported for this id restarts nothing.
  ch.handler = Handler::None;
  if (ch.id == 0) return;  // never played
  if (auto* a = audio()) a->stop(ch.id);
}

void SoundControl::stopEverything() {
  dangerDelay_.cancel();
  if (isMuted_) return;
  stopChannel(channel_);
  stopChannel(channelTwo_);
  stopChannel(channelThree_);
  // The three stops above reach just the sound each channel holds; stopAll() also ends earlier
  // sounds that a later start() let go.
  if (auto* a = audio()) a->stopAll();
  // Empty, not unset: resume() then finds a marker that names no music and does not fall back to
  // the scene's.
  soundPlaying_ = "";
  soundEffectPlaying_ = "";
  platform::trace("STOP SOUND CALLED");
}

// --- mute ------------------------------------------------------------------------------------------

void SoundControl::setMuteState(bool muted) {
  request("setMuteState");
  isMuted_ = muted || held_;  // a prompt already up keeps its silence
  // Kept apart from isMuted_ so that the hold can be undone: false handed over during a hold gives
  // isMuted_ true and playerMuted_ false, and resumeSound() goes by the latter.
  playerMuted_ = muted;
}

void SoundControl::muteSound(std::function<void(bool)> action) {
  request("muteSound");
  if (!isMuted_) {
    isMuted_ = true;
    playerMuted_ = true;
    if (auto* a = audio()) a->stopAll();  // the markers stay, so that unmuting restarts the music
  } else {
    // Both flags go down before resume(), because playMusic() starts nothing while isMuted_ is
    // set.
    isMuted_ = false;
    playerMuted_ = false;
    resume();
  }
  // Called last, with the state just reached; an empty action is skipped.
  if (action) action(isMuted_);
}

void SoundControl::muteSoundInactive(const std::string& state) {
  request("muteSoundInactive " + state);
  if (state != "offline" && state != "online") return;
  // Stored before the early return: if the app goes to the background during a hold, resumeSound()
  // reads "offline" from here and keeps the game muted until "online" arrives.
  appState_ = state;
  if (playerMuted_ || held_) return;
  if (state == "offline") {
    isMuted_ = true;
    if (auto* a = audio()) a->stopAll();
  } else {
    isMuted_ = false;
    resume();
  }
}

void SoundControl::resumeSound() {
  request("resumeSound");
  // Without a hold the mute flags stay as they are, so this call does not undo the player's own
  // mute.
  if (std::exchange(held_, false)) isMuted_ = playerMuted_ || appState_ == "offline";
  resume();
}

void SoundControl::holdSound() {
  request("holdSound");
  if (isMuted_) return;  // already silent, and the mute's owner brings the sound back
  held_ = true;
  isMuted_ = true;
  if (auto* a = audio()) a->stopAll();
}

// Clears the marker before playing, since playMusic() takes a matching marker for music that still
// sounds. With "ingame", stopMusic() empties it and playMusic() sets it again; with "end",
// everything is cleared, the danger beat included. A movement's marker or an empty one matches no
// music and leaves silence. While muted nothing starts.
void SoundControl::resume() {
  if (auto* a = audio()) a->stopAll();
  std::string music;
  if (soundPlaying_)
    music = *soundPlaying_;
  else if (tracking_)
    music = tracking_->getSceneToSoundMatch();
  if (music == "intro" || music == "ingame" || music == "end") {
    if (music == "end") {
      stopEverything();
    } else {
      stopMusic(music);
    }
    playMusic(music);
  }
}

void SoundControl::stopSound() {
  request("stopSound");
  stopEverything();
}

// --- music -------------------------------------------------------------------------------------

void SoundControl::playMusic(const std::string& marker) {
  if (isMuted_ || soundPlaying_ == marker) return;  // music that plays goes on
  soundPlaying_ = marker;
  // The loop is the mixer's own, seamless; it never ends by itself, so it never writes a
  // marker again (a movement's marker set meanwhile stays).
  start(channelTwo_, musicAsset(marker), platform::kLoopForever, Handler::None);
}

void SoundControl::stopMusic(const std::string& marker) {
  // A stop acts only on its own music: stopIntroSound() leaves the marker "ingame" and its clip
  // alone.
  if (isMuted_ || soundPlaying_ != marker) return;
  soundPlaying_ = "";
  stopChannel(channelTwo_);
}

void SoundControl::playIntroSound() {
  request("playIntroSound");
  playMusic("intro");
}
void SoundControl::stopIntroSound() {
  request("stopIntroSound");
  stopMusic("intro");
}
// Adds no entry to requests() and does not look at the mute state, as it opens the clip without
// starting it.
void SoundControl::prepareInGameSound() {
  if (auto* a = audio()) a->prepare(musicAsset("ingame"));
}
void SoundControl::playInGameSoundClip() {
  request("playInGameSoundClip");
  playMusic("ingame");
}
void SoundControl::stopInGameSound() {
  request("stopInGameSound");
  stopMusic("ingame");
}
void SoundControl::playEndSound() {
  request("playEndSound");
  playMusic("end");
}
void SoundControl::stopEndSound() {
  request("stopEndSound");
  stopEverything();
}

// --- movements ---------------------------------------------------------------------------------

void SoundControl::playMovement(const std::string& marker) {
  if (isMuted_ || soundPlaying_ == marker) return;
  soundPlaying_ = marker;
  // Played once per round; the marker travels with the channel so that completed() knows which
  // movement to start again.
  start(channel_, movementAsset(marker), 1, Handler::Movement, marker);
}

void SoundControl::restartMovement(const std::string& marker) {
  // Emptied first, or playMovement() would see its own marker and return without starting the next
  // round.
  soundPlaying_ = "";
  // The take-off's sound comes round again whatever; the others only while sound is on (and
  // nothing starts while muted anyway).
  if (marker != "flyOutSound" && isMuted_) return;
  playMovement(marker);
}

void SoundControl::stopMovement(const std::string& marker) {
  if (isMuted_ || soundPlaying_ != marker) return;
  soundPlaying_ = "";
  stopChannel(channel_);
}

void SoundControl::flyInSound() {
  request("flyInSound");
  playMovement("flyInSound");
}
void SoundControl::stopFlyInSound() {
  request("stopFlyInSound");
  stopMovement("flyInSound");
}
void SoundControl::playFlyOutSound() {
  request("playFlyOutSound");
  playMovement("flyOutSound");
}
void SoundControl::stopFlyOutSound() {
  request("stopFlyOutSound");
  stopMovement("flyOutSound");
}
void SoundControl::playTapSound() {
  request("playTapSound");
  playMovement("tapSound");
}
void SoundControl::stopTapSound() {
  request("stopTapSound");
  stopMovement("tapSound");
}
void SoundControl::playShiftSound() {
  request("playShiftSound");
  playMovement("shiftSound");
}
void SoundControl::stopShiftSound() {
  request("stopShiftSound");
  stopMovement("shiftSound");
}

// --- score-up ----------------------------------------------------------------------------------

void SoundControl::playScoreUpSound() {
  request("playScoreUpSound");
  // Sets no marker, so resume() does not bring the counter sound back after a mute.
  if (!isMuted_) start(channel_, "score_counter", 1, Handler::ScoreUp);
}
void SoundControl::stopScoreUpSound() {
  request("stopScoreUpSound");
  stopEffect();
}

// --- danger ------------------------------------------------------------------------------------

void SoundControl::beat() {
  soundEffectPlaying_ = "danger";
  // A call during the rest drops the waiting beat, and a call during a beat replaces the channel's
  // id so that the old end is ignored. Either way a single chain of beats runs.
  dangerDelay_.cancel();
  start(channelThree_, "danger", 1, Handler::Danger);
}

void SoundControl::playDangerSound() {
  request("playDangerSound");
  if (!isMuted_) beat();
}

void SoundControl::dangerBeatDue() {
  // Only while the beat is still wanted: a stop, or a mute meanwhile, ends it.
  if (isMuted_ || soundEffectPlaying_ != "danger") return;
  beat();
}

void SoundControl::stopDangerSound() {
  request("stopDangerSound");
  dangerDelay_.cancel();  // muted or not: a beat must not come back on its own later
  if (isMuted_ || soundEffectPlaying_ != "danger") return;
  soundEffectPlaying_ = "";
  stopChannel(channelThree_);
}

// --- one-shot effects --------------------------------------------------------------------------

void SoundControl::playEffect(const std::string& asset) {
  if (!isMuted_) start(channel_, asset, 1, Handler::None);
}

void SoundControl::stopEffect() {
  if (!isMuted_) stopChannel(channel_);
}

// Writes the play and stop methods of one effect. #play turns the method's name into the text that
// request() logs, so playChirpSound() logs "playChirpSound" and plays "chirp"; renaming a method
// changes its log entry too.
#define VZ_EFFECT(play, stop, asset) \
  void SoundControl::play() {        \
    request(#play);                  \
    playEffect(asset);               \
  }                                  \
  void SoundControl::stop() {        \
    request(#stop);                  \
    stopEffect();                    \
  }

VZ_EFFECT(playAnswerOverSound, stopAnswerOverSound, "answer_over")
VZ_EFFECT(playLifeLineOverSound, stopLifeLineOverSound, "lifeline_over")
VZ_EFFECT(playLoadSound, stopLoadSound, "loadingSound")
VZ_EFFECT(playChirpSound, stopChirpSound, "chirp")
VZ_EFFECT(playMenuUpSound, stopMenuUpSound, "menu_up")
VZ_EFFECT(playMenuDownSound, stopMenuDownSound, "menu_down")
VZ_EFFECT(playBibleOpenSound, stopBibleOpenSound, "bibleLifeLine")
VZ_EFFECT(playShockLifeline, stopShockLifeline, "lifeline_lightning")
VZ_EFFECT(playFreezeLifeline, stopFreezeLifeline, "lifeline_freeze")
VZ_EFFECT(playCallLifeline, stopCallLifeline, "lifeline_call")
VZ_EFFECT(playSuccessSound, stopSuccessSound, "success")

#undef VZ_EFFECT

// --- praise and dismay ---------------------------------------------------------------------------

const std::vector<std::string>& SoundControl::praiseSounds() {
  // A name added here whose asset ends in "Sound" has to be added to assetOf() as well.
  static const std::vector<std::string> list{"alright", "awesome", "yes", "fantastic", "good_work", "money", "spectacular", "way_to_go"};
  return list;
}

const std::vector<std::string>& SoundControl::dismaySounds() {
  static const std::vector<std::string> list{"ooh", "ooo", "ouw", "sorry"};
  return list;
}

std::string SoundControl::assetOf(const std::string& pick) {
  // "yes" becomes "yesSound", while "money" is returned unchanged.
  for (const char* n : {"alright", "awesome", "yes", "ooh", "ooo", "ouw", "sorry"})
    if (pick == n) return pick + "Sound";
  return pick;
}

void SoundControl::randomSound(const std::string& kind) {
  request("randomSound " + kind);
  // Any kind other than "error" counts as praise.
  const auto& list = kind == "error" ? dismaySounds() : praiseSounds();
  const auto n = list.size();
  // With the eight praise names a draw of 0.5 gives 4, "good_work"; with the four dismay names
  // 0.99 gives floor(3.96) = 3, "sorry". The draw is made even while muted, so muting does not
  // change how many draws are taken.
  auto k = static_cast<std::size_t>(std::floor(static_cast<double>(n) * Random::uniform()));
  if (k >= n) k = n - 1;  // a draw of exactly 1 would be out of range
  if (!isMuted_) playEffect(assetOf(list[k]));
}

}  // namespace vz
