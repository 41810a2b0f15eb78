#include "platform/system/Runtime.h"

#include <stdexcept>

#include "platform/system/PerfLog.h"

namespace platform {
namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(Parts parts)
    : clock_(std::move(parts.clock)),
      renderer_(std::move(parts.renderer)),
      browser_(std::move(parts.browser)),
      cpuArch_(std::move(parts.cpuArchitecture)) {
  if (g_current) throw std::logic_error("only one Runtime may exist at a time");
  if (!clock_) clock_ = std::make_unique<RealClock>();
  loop_ = std::make_unique<Loop>(*clock_, 30);
  const Size out = renderer_ ? renderer_->outputSize() : Size{640, 1136};
  stage_ = std::make_unique<Stage>(*loop_, out.width, out.height);
  tweens_ = std::make_unique<Tweens>(*loop_);
  audio_ = parts.makeAudio ? parts.makeAudio(*loop_) : makeSilentAudio(*loop_);
  if (!browser_) browser_ = makeSystemBrowser();
  if (cpuArch_.empty()) cpuArch_ = buildCpuArchitecture();
  // Screens queued to be rasterised ahead get a few milliseconds of every turn (one raster at
  // least; drawings go to a worker thread). Under a virtual clock, as in tests, they are
  // finished on the turn they are queued, so that what a test sees does not hang on how fast
  // the machine is.
  prepareSub_ = loop_->onTick([this](TimePoint) {
    if (!renderer_ || !renderer_->preparing()) return;
    PerfLog::Section timed("prepare");
    if (clock_->isVirtual()) renderer_->finishPreparing();
    else renderer_->prepareSome(kPrepareBudget);
  });
  g_current = this;
}

Runtime::~Runtime() {
  prepareSub_.disconnect();
  // The stage's objects go before the tweens and the loop they refer to.
  stage_.reset();
  tweens_.reset();
  audio_.reset();
  g_current = nullptr;
}

Runtime& Runtime::current() {
  if (!g_current) throw std::logic_error("no Runtime");
  return *g_current;
}
bool Runtime::exists() { return g_current != nullptr; }

void Runtime::syncStageSize() {
  if (!renderer_) return;
  const Size out = renderer_->outputSize();
  if (out.width != stage_->stageWidth() || out.height != stage_->stageHeight()) stage_->resize(out.width, out.height);
}

bool Runtime::renderFrame() {
  PerfLog::Section timed("render");
  return renderer_ && renderer_->render(*stage_);
}

std::string buildCpuArchitecture() {
#if defined(__arm__) || defined(__aarch64__) || defined(_M_ARM) || defined(_M_ARM64)
  return "ARM";
#elif defined(__x86_64__) || defined(_M_X64)
  return "x86_64";
#elif defined(__i386__) || defined(_M_IX86)
  return "x86";
#else
  return "unknown";
#endif
}

}  // namespace platform
