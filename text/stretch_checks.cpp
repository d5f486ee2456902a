#include "stretch_checks.h"

#include <algorithm>
#include <string_view>
#include <thread>

namespace {
// Threads are worth starting only for an input this large.
constexpr std::uint64_t kThreadsFrom = std::uint64_t{4} << 20;
constexpr unsigned kMostThreads = 3;
}  // namespace

StretchChecks::~StretchChecks() {
  Clear();
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
}

void StretchChecks::Run(Stretch& stretch) const {
  const bool valid = Check(stretch.from, stretch.to);
  stretch.state.store(valid ? kValid : kInvalid, std::memory_order_release);
}

void StretchChecks::Work() {
  for (;;) {
    Stretch* stretch = nullptr;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || next_ < stretches_.size(); });
      if (stopping_) return;
      stretch = stretches_[next_++].get();
    }
    if (stretch->state.load(std::memory_order_acquire) == kPending) Run(*stretch);
  }
}

void StretchChecks::Add(const char* from, const char* to) {
  bytes_added_ += static_cast<std::uint64_t>(to - from);
  // UTF-8 is checked 32 bytes an instruction's worth at a time, faster than
  // the reader's waking a thread for each read costs it (one thread does,
  // where another wakes it); code page 932 a pair at a time.
  const bool threads = encoding_ == Encoding::kCp932 || (encoding_ == Encoding::kUtf8 && woken_elsewhere_);
  if (threads_.empty() && threads && bytes_added_ >= kThreadsFrom) {
    const unsigned most = encoding_ == Encoding::kCp932 ? kMostThreads : 1;
    const unsigned count = std::min(most, std::max(1u, std::thread::hardware_concurrency()) - 1);
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
  }
  {
    const std::lock_guard lock(mutex_);
    stretches_.push_back(std::make_unique<Stretch>());
    stretches_.back()->from = from;
    stretches_.back()->to = to;
  }
}

bool StretchChecks::Check(const char* from, const char* to) const {
  return IsValidText(encoding_, std::string_view(from, static_cast<std::size_t>(to - from)));
}

void StretchChecks::AddChecked(const char* from, const char* to, bool valid) {
  Add(from, to);
  stretches_.back()->state.store(valid ? kValid : kInvalid, std::memory_order_release);
}

void StretchChecks::Wake() {
  if (!threads_.empty()) wake_.notify_all();
}

bool StretchChecks::Valid(const char* from, const char* to, const char*& valid_from, const char*& valid_to) {
  while (cursor_ < stretches_.size() && stretches_[cursor_]->to < to) ++cursor_;
  if (cursor_ == stretches_.size() || stretches_[cursor_]->from > from) return false;
  Stretch& stretch = *stretches_[cursor_];
  if (stretch.state.load(std::memory_order_acquire) == kPending) TakeOver(stretch);
  if (stretch.state.load(std::memory_order_acquire) != kValid) return false;
  valid_from = stretch.from;
  valid_to = stretch.to;
  return true;
}

void StretchChecks::TakeOver(Stretch& stretch) {
  {
    const std::lock_guard lock(mutex_);
    if (next_ > cursor_) return;  // a thread has it
    // Not taken yet: this thread checks it, and those before it, passed,
    // are no longer wanted.
    for (std::size_t skipped = next_; skipped < cursor_; ++skipped) stretches_[skipped]->state.store(kInvalid);
    next_ = cursor_ + 1;
  }
  Run(stretch);
}

void StretchChecks::Clear() {
  {
    const std::lock_guard lock(mutex_);
    for (std::size_t skipped = next_; skipped < stretches_.size(); ++skipped) stretches_[skipped]->state.store(kInvalid);
    next_ = stretches_.size();
  }
  // A stretch a thread is checking is done within microseconds: spun for,
  // not waited on with std::atomic::wait, which without a futex (mingw-w64's
  // GCC 12) can miss its wake-up and block for ever.
  for (const auto& stretch : stretches_) {
    while (stretch->state.load(std::memory_order_acquire) == kPending) std::this_thread::yield();
  }
  const std::lock_guard lock(mutex_);
  stretches_.clear();
  next_ = cursor_ = 0;
}
