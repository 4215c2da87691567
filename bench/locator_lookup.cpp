// In-process lookup speed: a number as typed to its record, over a spread of real prefixes.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "answer.h"
#include "table.h"

namespace {

const locator::Table& table() {
  static const locator::Table t = locator::Table::load(LOCATOR_DATA);
  return t;
}

std::vector<std::string> numbers() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<long long> pick(13000000000LL, 19999999999LL);
  std::vector<std::string> out;
  for (int i = 0; i < 4096; ++i) out.push_back(std::to_string(pick(rng)));
  return out;
}

void BM_Locate(benchmark::State& state) {
  const auto& t = table();
  const auto list = numbers();
  std::string scratch;
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    const locator::Record* r = locator::locate(t, list[i++ & 4095], scratch);
    found += r != nullptr;
    benchmark::DoNotOptimize(r);
  }
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Locate);

// The same numbers as a user may type them: country code, blanks and dashes.
void BM_LocateTyped(benchmark::State& state) {
  const auto& t = table();
  auto list = numbers();
  for (auto& n : list) n = "+86 " + n.substr(0, 3) + "-" + n.substr(3, 4) + "-" + n.substr(7);
  std::string scratch;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(locator::locate(t, list[i++ & 4095], scratch));
}
BENCHMARK(BM_LocateTyped);

void BM_AnswerText(benchmark::State& state) {
  const auto& t = table();
  const auto list = numbers();
  locator::Response response;
  std::string target;
  std::size_t i = 0;
  for (auto _ : state) {
    target.assign("/locating/?m=").append(list[i++ & 4095]).append("&output=text");
    locator::answer(t, "GET", target, {}, response);
    benchmark::DoNotOptimize(response.body.data());
  }
}
BENCHMARK(BM_AnswerText);

}  // namespace

BENCHMARK_MAIN();
