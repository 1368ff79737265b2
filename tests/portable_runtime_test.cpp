// The once that a module with the runtimes linked in takes instead of
// libpthread's: many threads reaching a fresh control together, as many
// server threads reach the unwinder's first exception, and more coming
// once it is most likely done, ordered with the init by the once alone.
#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

// The name the linker's --wrap gives the runtimes' calls.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" int __wrap_pthread_once(pthread_once_t* once, void (*init)());

namespace {

constexpr int kThreads = 16;  // the first half together, the rest a little later
constexpr int kRounds = 20;

std::atomic<int> runs{0};
// Written by the init alone and read by every caller after the once has
// returned, with nothing but the once to order them: a word for each
// thread, so that a race detector keeps each write beside its one read.
std::array<std::int64_t, kThreads> published{};

void Init() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (std::int64_t& value : published) value = value + 1;
  runs.fetch_add(1);
}

TEST(PortableRuntimeOnce, RunsItsInitOnceAndReturnsToEveryCallerOnlyAfterIt) {
  for (int round = 1; round <= kRounds; ++round) {
    pthread_once_t once = PTHREAD_ONCE_INIT;
    std::latch together(kThreads / 2);
    std::array<std::int64_t, kThreads> seen{};
    std::array<int, kThreads> results{};
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index) {
      if (index == kThreads / 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      threads.emplace_back([&, index] {
        if (index < kThreads / 2) together.arrive_and_wait();
        results[index] = __wrap_pthread_once(&once, Init);
        seen[index] = published[index];
      });
    }
    for (std::thread& thread : threads) thread.join();
    ASSERT_EQ(runs.load(), round) << "round " << round;
    for (int index = 0; index < kThreads; ++index) {
      EXPECT_EQ(results[index], 0);
      EXPECT_EQ(seen[index], round) << "thread " << index << " of round " << round;
    }
    // Once done, it stays done.
    EXPECT_EQ(__wrap_pthread_once(&once, Init), 0);
    EXPECT_EQ(runs.load(), round);
  }
}

}  // namespace
