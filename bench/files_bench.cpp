// The file chooser's listing of a folder of 20,000 files (read, sorted and
// put in the list) against a plain read of the same folder: readdir, one
// status call per entry and a sort of the names.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/dialogs/dialogs.h"

namespace {

constexpr int kFiles = 20000;

// Made once per run, removed at exit.
const std::string& folder() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / "movrala-bench-XXXXXX").string();
    if (mkdtemp(p.data()) == nullptr) return std::string();
    for (int i = 0; i < kFiles; ++i) std::ofstream(p + "/file" + std::to_string(100000 + i) + ".txt");
    return p;
  }();
  static const struct Remove {
    ~Remove() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  } remove;
  return path;
}

void BM_List_ours(benchmark::State& state) {
  desktop::FILEPATH = folder();
  for (auto _ : state) {
    desktop::FILES = nullptr;
    desktop::FINDFILES();
    benchmark::DoNotOptimize(desktop::MAXFILE);
  }
  desktop::FREEFILES();
}

void BM_List_readdir(benchmark::State& state) {
  const std::string& path = folder();
  for (auto _ : state) {
    std::vector<std::string> names;
    DIR* d = opendir(path.c_str());
    while (const dirent* e = readdir(d)) {
      struct stat st;
      if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) names.emplace_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                          [](char x, char y) { return std::toupper(x) < std::toupper(y); });
    });
    benchmark::DoNotOptimize(names.data());
  }
}

BENCHMARK(BM_List_ours)->Name("FileList20000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_readdir)->Name("FileList20000/readdir")->Unit(benchmark::kMillisecond);

}  // namespace
