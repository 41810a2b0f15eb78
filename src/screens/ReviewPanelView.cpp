/*
 * Shows the missed questions of a game one page at a time, on a card that slides up over the end
 * screen. Opening takes the list, fills the first page and wires the buttons on arrival; turning a
 * page fills the fields again and rewires the arrows. Two flags, open and arrived, decide whether
 * the buttons may be wired, so taps during a slide do nothing.
 */
#include "screens/ReviewPanelView.h"

#include <algorithm>
#include <utility>

#include "platform/display/Clip.h"
#include "platform/system/Runtime.h"
#include "sound/SoundControl.h"
#include "screens/Press.h"

namespace vz {
namespace {

// The design frame's height: the card starts and ends one frame below its place.
constexpr double kBelow = 1136;

constexpr const char* kFields[] = {"page_txt", "question_txt", "chosen_txt", "right_txt", "reference_txt", "verse_txt"};

}  // namespace

ReviewPanelView::ReviewPanelView() {
  setName("reviewPanel");
  setVisible(false);
  setArt("ReviewPanelView");
  // The styles are kept as the art has them, before any text is shrunk, so that each page can
  // start from the full size.
  for (const char* name : kFields)
    if (auto* f = field(name)) styles_.emplace_back(name, f->style());
  // The dimmed backdrop takes the taps that would reach the end screen under it; only the
  // card's own buttons answer.
  if (auto* dim = part("dim")) dim->setMouseEnabled(true);
}

platform::TextField* ReviewPanelView::field(const char* name) const {
  return dynamic_cast<platform::TextField*>(part(name));
}

// An empty list leaves the card as it was.
void ReviewPanelView::open(std::vector<Game::Missed> missed) {
  if (missed.empty()) return;
  missed_ = std::move(missed);
  open_ = true;
  arrived_ = false;
  unwire();
  showPage(0);
  if (sound_) sound_->playMenuUpSound();
  showOnTop();
  setY(kBelow);
  // Reopened while sliding down, the card must lose that slide, or its end would hide the card
  // again.
  slide_.kill();
  slide_ = platform::Runtime::current()
               .tweens()
               .to(this, kSlide, {.y = 0})
               .ease(platform::Ease::SineInOut)
               .onComplete([this] {
                 arrived_ = true;
                 wire();
               });
}

// The flag drops at once, so a second close neither repeats the sound nor restarts the slide. The
// list stays, and the card keeps its words on the way down.
void ReviewPanelView::close() {
  if (!open_) return;
  open_ = false;
  unwire();
  if (sound_) sound_->playMenuDownSound();
  slide_.kill();
  slide_ = platform::Runtime::current()
               .tweens()
               .to(this, kSlide, {.y = kBelow})
               .ease(platform::Ease::SineInOut)
               .onComplete([this] { hideToBack(); });
}

// Works in any state, even halfway through a slide, with no sound.
void ReviewPanelView::closeNow() {
  slide_.kill();
  open_ = false;
  arrived_ = false;
  unwire();
  missed_.clear();
  page_ = 0;
  hideToBack();
}

// Out of range is ignored silently: with 3 pages, 1 on from index 2 gives 3 and nothing happens.
void ReviewPanelView::turn(int by) {
  const int to = page_ + by;
  if (to < 0 || to >= pages()) return;
  if (sound_) sound_->playTapSound();
  showPage(to);
  wire();
}

void ReviewPanelView::showPage(int index) {
  // The inner max keeps the upper bound at 0 for an empty list; clamp needs it no lower than the
  // lower bound.
  page_ = std::clamp(index, 0, std::max(0, pages() - 1));
  if (missed_.empty()) return;
  const Game::Missed& m = missed_[static_cast<std::size_t>(page_)];
  setText("page_txt", "Missed " + std::to_string(page_ + 1) + " of " + std::to_string(pages()));
  fitWhole("question_txt", m.question, false);
  fitWhole("chosen_txt", m.timedOut ? std::string(kTimedOut) : m.chosen, false);
  fitWhole("right_txt", m.right, false);
  fitWhole("reference_txt", m.reference, false);
  fitWhole("verse_txt", m.verse, true);
  // The arrows look off where there is no page to turn to.
  if (auto* back = dynamic_cast<platform::Clip*>(part("back_btn"))) back->gotoAndStop(page_ > 0 ? "on" : "off");
  if (auto* next = dynamic_cast<platform::Clip*>(part("next_btn")))
    next->gotoAndStop(page_ + 1 < pages() ? "on" : "off");
}

void ReviewPanelView::setText(const char* name, const std::string& text) {
  if (auto* f = field(name)) f->setText(text);
}

// The order matters: the kept style first, or a long verse would leave the next page's small, then
// the text, then the shrink that measures it.
void ReviewPanelView::fitWhole(const char* name, const std::string& text, bool html) {
  auto* f = field(name);
  if (!f) return;
  platform::TextStyle style = f->style();
  for (const auto& [n, s] : styles_)
    if (n == name) style = s;
  f->setStyle(style);
  if (html) f->setHtmlText(text);
  else f->setText(text);
  // Measured, as the Bible pop-up measures its verse: every word stays in the box.
  f->shrinkToFitWhole(kSmallestVerseSize);
}

void ReviewPanelView::setButton(const char* name, bool on, std::function<void()> action) {
  auto* b = part(name);
  if (!b) return;
  if (on) onPress(b, std::move(action));
  else b->removeTapListener();
}

// The arrow conditions match the "on" and "off" looks set by showPage, so both must change
// together.
void ReviewPanelView::wire() {
  if (!open_ || !arrived_) return;
  setButton("back_btn", page_ > 0, [this] { turn(-1); });
  setButton("next_btn", page_ + 1 < pages(), [this] { turn(1); });
  setButton("done_btn", true, [this] { close(); });
  setButton("close_btn", true, [this] { close(); });
}

void ReviewPanelView::unwire() {
  for (const char* name : {"back_btn", "next_btn", "done_btn", "close_btn"}) setButton(name, false, {});
}

}  // namespace vz
