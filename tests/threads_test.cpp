// Many threads calling one export at once, each with its own arguments,
// each getting its own answer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "module.hpp"

namespace morvane::test {
namespace {

constexpr int kThreads = 16;
constexpr int kCallsPerThread = 20000;

// Runs body(thread_index) on kThreads threads started together and returns
// how many calls gave a wrong answer.
template <typename Body>
int RunTogether(Body body) {
  // Each thread adds itself and then spins until all kThreads have arrived, so that the calls
  // overlap instead of running one thread after another.
  std::atomic<int> ready{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int index = 0; index < kThreads; ++index) {
    // The index is captured by value because the loop goes on changing it. The references stay
    // valid because the threads are joined before this function returns.
    threads.emplace_back([&, index] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      wrong.fetch_add(body(index));
    });
  }
  for (std::thread& t : threads) t.join();
  return wrong.load();
}

// The closing '#' keeps one number from matching the start of another: "#1#" does not occur in
// "#11#", while "#1" would.
std::string Marker(int index) {
  std::string marker(1, '#');
  marker.append(std::to_string(index)).push_back('#');
  return marker;
}

TEST(Threads, StringFunctionFromManyThreads) {
  const Module& m = Morvane();
  EXPECT_EQ(RunTogether([&m](int index) {
              // Each thread looks for its own number in its own text.
              const std::string needle = Marker(index);
              // Indexes run from 0 to 15, so these markers, 16 to 31, occur in no thread's text.
              const std::string other = Marker(index + kThreads);
              std::string haystack(300 + index * 7, 'x');
              haystack.append(needle).append("tail");
              // A separate copy has its own address, so returning the probe instead of the
              // then-value counts as wrong.
              const std::string mine = needle;
              int wrong = 0;
              for (int i = 0; i < kCallsPerThread; ++i) {
                const bool inside = i % 2 == 0;
                const char* probe = inside ? needle.c_str() : other.c_str();
                const char* got = m.IF_SS(probe, "$", haystack.c_str(), mine.c_str(), nullptr);
                // This compares pointers, not text: the function must hand back the very
                // then-pointer it was given, or the null else-pointer when the probe is absent.
                wrong += got != (inside ? mine.c_str() : nullptr);
              }
              return wrong;
            }),
            0);
}

TEST(Threads, NumericAndTimestampFunctionsFromManyThreads) {
  const Module& m = Morvane();
  EXPECT_EQ(RunTogether([&m](int index) {
              int wrong = 0;
              for (int i = 0; i < kCallsPerThread; ++i) {
                const double left = index * 1000.0 + i;
                const double right = index * 1000.0 + kCallsPerThread / 2;
                // The expected answer is the smaller operand: thread 3 at i = 5 compares 3005 with
                // 13000 and must get 3005.
                const double lower = left < right ? left : right;
                wrong += m.IF_NN(&left, "<", &right, &left, &right) != lower;
                // The time counts ten-thousandths of a second, so i * 10000 is i whole seconds and
                // consecutive calls differ under whole-second order.
                const ISC_TIMESTAMP a{index, static_cast<ISC_TIME>(i) * 10000u};
                const ISC_TIMESTAMP b{index, static_cast<ISC_TIME>(kCallsPerThread / 2) * 10000u};
                // At i = 10000 both timestamps are equal and ">=" holds, so only the address shows
                // that a was chosen and not b.
                wrong += m.IF_TT(&a, ">=", &b, &a, &b) != (i >= kCallsPerThread / 2 ? &a : &b);
              }
              return wrong;
            }),
            0);
}

}  // namespace
}  // namespace morvane::test
