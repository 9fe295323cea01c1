// The benchmark program's main: SDL on the dummy driver, the console report,
// then one ratio line per group and peer.
#include "bench/support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "gravlin/gravlin.h"
#include "tests/support/sdl_masks.h"

namespace benchsupport {

namespace {

// Prints the usual console table, keeps each benchmark's time per iteration
// (the median when repetitions report aggregates, else the mean of the
// runs), and at the end prints ours / peer for every group that has an
// "ours". Groups are named by the registered name, so a suffix such as
// manual_time does not split one.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string& name = run.run_name.function_name;
      const size_t slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      Timing& t = groups_[name.substr(0, slash)][name.substr(slash + 1)];
      if (median) {
        t.median = run.GetAdjustedRealTime();
        t.have_median = true;
      } else {
        t.total += run.GetAdjustedRealTime();
        ++t.runs;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios, our time / peer time (below 1: we are faster; medians where repeated)\n");
    for (const auto& [group, members] : groups_) {
      const auto ours = members.find("ours");
      if (ours == members.end() || !ours->second.known()) continue;
      std::printf("%-36s", group.c_str());
      for (const auto& [peer, t] : members)
        if (peer != "ours" && t.known()) std::printf("  / %s %6.2f", peer.c_str(), ours->second.time() / t.time());
      std::printf("\n");
    }
  }

 private:
  struct Timing {
    double total = 0;
    int runs = 0;
    double median = 0;
    bool have_median = false;
    bool known() const { return have_median || runs > 0; }
    double time() const { return have_median ? median : total / runs; }
  };
  std::map<std::string, std::map<std::string, Timing>> groups_;
};

}  // namespace

BenchSurface::BenchSurface(int depth, int width, int height) {
  const testsupport::SdlMasks m = testsupport::sdl_masks_for(depth);
  surface_ = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, testsupport::storage_bits(depth), m.r, m.g, m.b, 0);
  // Either failure throws, so a constructed object has a surface and the accessors need no null
  // check.
  if (!surface_ || !gravlin::USESURFACE(surface_)) throw std::runtime_error("cannot set up a benchmark surface");
}

BenchSurface::~BenchSurface() {
  // The library lets go of the surface before it is freed; otherwise its target would point at
  // released memory.
  gravlin::EXITSCREENMODE();
  gravlin::SURFACE = nullptr;
  SDL_FreeSurface(surface_);
}

}  // namespace benchsupport

int main(int argc, char** argv) {
  // Must come before SDL_Init, which reads the variable to choose its video driver.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows from argv, so whatever is left is a mistyped option.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchsupport::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
