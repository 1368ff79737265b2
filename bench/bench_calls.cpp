// bench_calls - the cost of one call of each export, morvane beside two
// reference modules (the plainest correct code, same exports, same call
// cost: one dispatching the operator with a chain of strcmp, one with a
// switch on its bytes), measured side by side in the same run.  Before any
// timing, every input's answer of each reference is checked equal to
// morvane's.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "module.hpp"

// Every allocation in the process goes through here and is counted.
namespace {
std::atomic<long> allocations{0};
}
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* malloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}

namespace {

using morvane::test::Module;

constexpr int kModules = 3;
const Module& Get(int which) {
  // 0: morvane, 1: the strcmp reference, 2: the switch reference.
  static const Module modules[kModules] = {
      morvane::test::LoadModule(MORVANE_MODULE),
      morvane::test::LoadModule(MORVANE_REFERENCE_MODULE),
      morvane::test::LoadModule(MORVANE_SWITCH_REFERENCE_MODULE)};
  return modules[which];
}

// Each iteration runs kBatch calls of morvane and the same kBatch calls of
// each reference, in turns, each slice timed on its own, so that all see
// the same machine at the same moment.  Reported: the time of morvane's
// slices (the benchmark's own time), each reference's, and the ratios, from
// the fastest slice of each (the least disturbed) and from their sums; and
// the allocator calls made during the loop.
constexpr int kBatch = 1024;
template <typename Calls>
void MeasurePair(benchmark::State& state, Calls calls) {
  using Clock = std::chrono::steady_clock;
  double total[kModules] = {0, 0, 0};
  double fastest[kModules] = {1e30, 1e30, 1e30};
  const long before = allocations.load();
  int first = 0;
  for (auto _ : state) {
    // The order rotates, so that none profits from its place.
    first = (first + 1) % kModules;
    for (int turn = 0; turn < kModules; ++turn) {
      const int which = (first + turn) % kModules;
      const auto start = Clock::now();
      calls(Get(which));
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      total[which] += seconds;
      fastest[which] = std::min(fastest[which], seconds);
      if (which == 0) state.SetIterationTime(seconds);
    }
  }
  const long made = allocations.load() - before;
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["allocations"] = static_cast<double>(made);
  state.counters["morvane_ns"] = fastest[0] / kBatch * 1e9;
  state.counters["reference_ns"] = fastest[1] / kBatch * 1e9;
  state.counters["switch_ns"] = fastest[2] / kBatch * 1e9;
  state.counters["ratio"] = fastest[0] / fastest[1];
  state.counters["ratio_switch"] = fastest[0] / fastest[2];
  state.counters["ratio_of_sums"] = total[0] / total[1];
  state.counters["ratio_of_sums_switch"] = total[0] / total[2];
}

// The inputs of kBatch calls: operators drawn at random from the tables
// and from texts outside them (one in four), short words, small numbers
// and timestamps within a few days, all fixed by the seed.  `ops` draws an
// operator for every call; `op_runs` one for each run of kRun calls, as in
// a query, where the operator is usually one constant for every row.
constexpr int kRun = 64;
struct Inputs {
  std::vector<const char*> ops, op_runs, words;
  std::vector<const double*> numbers;
  std::vector<const ISC_TIMESTAMP*> times;
};

const Inputs& MixedInputs() {
  static const char* const kOps[] = {"=", "<>", "<",  ">",  "<=", ">=", "$",  "=",
                                     "<", ">=", "<>", "<=", "==", "",   "!=", " ="};
  static const char* const kWords[] = {"alpha",   "beta", "gamma",    "delta", "al", "pha",
                                       "epsilon", "zeta", "alphabet", "eta",   "",   "theta"};
  static const double kNumbers[] = {1, 2, 2.5, -1, 0, -0.0, 3, 1e300, -7, 0.5, 2, 9};
  static const ISC_TIMESTAMP kTimes[] = {{1, 0},  {1, 9999},  {2, 0},     {0, 5},
                                         {3, 1},  {1, 20000}, {5, 0},     {1, 0},
                                         {-1, 0}, {2, 5000},  {7, 70000}, {4, 4}};
  static const Inputs inputs = [] {
    Inputs in;
    unsigned state = 20261220;
    auto next = [&state](unsigned n) {
      state = state * 1103515245u + 12345u;
      return (state >> 16) % n;
    };
    for (int i = 0; i < kBatch; ++i) {
      in.ops.push_back(kOps[next(16)]);
      if (i % kRun == 0) in.op_runs.push_back(kOps[next(16)]);
      in.words.push_back(kWords[next(12)]);
      in.numbers.push_back(&kNumbers[next(12)]);
      in.times.push_back(&kTimes[next(12)]);
    }
    return in;
  }();
  return inputs;
}

const char* const kThen = "then";
const char* const kElse = "else";
const double kThenNumber = 1, kElseNumber = 0;
const ISC_TIMESTAMP kThenTime{1, 1}, kElseTime{2, 2};

// The operator of call i: its own (argument 0), or its run's (argument 1).
const char* OperatorOf(const Inputs& in, bool runs, int i) {
  return runs ? in.op_runs[static_cast<std::size_t>(i / kRun)] : in.ops[i];
}

// One benchmark per export: kBatch calls, the right value of each call the
// left value of another, the operator changing call by call (/0) or the
// same for a run of kRun calls (/1).
#define MORVANE_SHORT_BENCHMARK(name, values, then_value, else_value)                  \
  void BM_##name(benchmark::State& state) {                                            \
    const Inputs& in = MixedInputs();                                                  \
    const bool runs = state.range(0) != 0;                                             \
    MeasurePair(state, [&](const Module& m) {                                          \
      const auto function = m.name;                                                    \
      for (int i = 0; i < kBatch; ++i) {                                               \
        benchmark::DoNotOptimize(function(in.values[i], OperatorOf(in, runs, i),       \
                                          in.values[(i * 7 + 3) % kBatch], then_value, \
                                          else_value));                                \
      }                                                                                \
    });                                                                                \
  }                                                                                    \
  BENCHMARK(BM_##name)->Arg(0)->Arg(1)->UseManualTime()

MORVANE_SHORT_BENCHMARK(IF_SS, words, kThen, kElse);
MORVANE_SHORT_BENCHMARK(IF_SN, words, &kThenNumber, &kElseNumber);
MORVANE_SHORT_BENCHMARK(IF_ST, words, &kThenTime, &kElseTime);
MORVANE_SHORT_BENCHMARK(IF_NS, numbers, kThen, kElse);
MORVANE_SHORT_BENCHMARK(IF_NN, numbers, &kThenNumber, &kElseNumber);
MORVANE_SHORT_BENCHMARK(IF_NT, numbers, &kThenTime, &kElseTime);
MORVANE_SHORT_BENCHMARK(IF_TS, times, kThen, kElse);
MORVANE_SHORT_BENCHMARK(IF_TN, times, &kThenNumber, &kElseNumber);
MORVANE_SHORT_BENCHMARK(IF_TT, times, &kThenTime, &kElseTime);

const char* const kOrderOps[] = {"=", "<>", "<", ">", "<=", ">="};

// Two 32 KB strings that differ only in their last byte, under each order
// operator.
void BM_IF_SS_32K(benchmark::State& state) {
  const std::string left(32767, 'q');
  std::string right = left;
  right.back() = 'r';
  MeasurePair(state, [&](const Module& m) {
    const auto function = m.IF_SS;
    for (int i = 0; i < kBatch; ++i) {
      benchmark::DoNotOptimize(
          function(left.c_str(), kOrderOps[i % 6], right.c_str(), kThen, kElse));
    }
  });
}
BENCHMARK(BM_IF_SS_32K)->UseManualTime();

// Containment: a left value of half the right value's length, many equal
// bytes and one different at its end.  "worst": the right value is all
// equal bytes, so nothing matches; "match": the right value ends with the
// left value.
void Containment(benchmark::State& state, bool match) {
  const auto length = static_cast<std::size_t>(state.range(0));
  std::string left(length / 2, 'a');
  left.back() = 'b';
  std::string right(length, 'a');
  if (match) right.back() = 'b';
  MeasurePair(state, [&](const Module& m) {
    const auto function = m.IF_SS;
    for (int i = 0; i < kBatch; ++i) {
      benchmark::DoNotOptimize(function(left.c_str(), "$", right.c_str(), kThen, kElse));
    }
  });
  state.counters["right_length"] = static_cast<double>(length);
}
void BM_Contains_worst(benchmark::State& state) { Containment(state, false); }
void BM_Contains_match(benchmark::State& state) { Containment(state, true); }
void ContainmentLengths(benchmark::internal::Benchmark* b) {
  for (int length : {256, 1024, 4096, 8192, 16384, 32767}) b->Arg(length);
  b->UseManualTime();
}
BENCHMARK(BM_Contains_worst)->Apply(ContainmentLengths);
BENCHMARK(BM_Contains_match)->Apply(ContainmentLengths);

// Every export's answer for every short input, and the long and containment
// cases' operators, must be the same from each module: the references are
// fair only if they compute the same thing.
bool AnswersAgree() {
  const Inputs& in = MixedInputs();
  bool agree = true;
  for (int m = 1; m < kModules; ++m) {
    const Module& a = Get(0);
    const Module& b = Get(m);
    for (int n = 0; n < 2 * kBatch; ++n) {
      const int i = n % kBatch;
      const int j = (i * 7 + 3) % kBatch;
      const char* op = OperatorOf(in, n >= kBatch, i);
      const bool same = a.IF_SS(in.words[i], op, in.words[j], kThen, kElse) ==
                            b.IF_SS(in.words[i], op, in.words[j], kThen, kElse) &&
                        a.IF_SN(in.words[i], op, in.words[j], &kThenNumber, &kElseNumber) ==
                            b.IF_SN(in.words[i], op, in.words[j], &kThenNumber, &kElseNumber) &&
                        a.IF_ST(in.words[i], op, in.words[j], &kThenTime, &kElseTime) ==
                            b.IF_ST(in.words[i], op, in.words[j], &kThenTime, &kElseTime) &&
                        a.IF_NS(in.numbers[i], op, in.numbers[j], kThen, kElse) ==
                            b.IF_NS(in.numbers[i], op, in.numbers[j], kThen, kElse) &&
                        a.IF_NN(in.numbers[i], op, in.numbers[j], &kThenNumber, &kElseNumber) ==
                            b.IF_NN(in.numbers[i], op, in.numbers[j], &kThenNumber, &kElseNumber) &&
                        a.IF_NT(in.numbers[i], op, in.numbers[j], &kThenTime, &kElseTime) ==
                            b.IF_NT(in.numbers[i], op, in.numbers[j], &kThenTime, &kElseTime) &&
                        a.IF_TS(in.times[i], op, in.times[j], kThen, kElse) ==
                            b.IF_TS(in.times[i], op, in.times[j], kThen, kElse) &&
                        a.IF_TN(in.times[i], op, in.times[j], &kThenNumber, &kElseNumber) ==
                            b.IF_TN(in.times[i], op, in.times[j], &kThenNumber, &kElseNumber) &&
                        a.IF_TT(in.times[i], op, in.times[j], &kThenTime, &kElseTime) ==
                            b.IF_TT(in.times[i], op, in.times[j], &kThenTime, &kElseTime);
      if (!same) {
        std::fprintf(stderr, "reference %d answers otherwise than morvane for input %d (op '%s')\n",
                     m, i, op);
        agree = false;
      }
    }
  }
  return agree;
}

}  // namespace

int main(int argc, char** argv) {
  if (!AnswersAgree()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
