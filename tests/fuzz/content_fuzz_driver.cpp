// The seeded mutation driver: mutates the seed corpus (tests/fuzz/corpus/<kind>/) the way
// a fuzzer would and feeds every input to the content fuzz target. Repeatable for a seed.
//
//   content_fuzz_driver --corpus DIR --content DIR [--runs N] [--seed S] [--slow-ms MS]
//
// Prints how many inputs loaded and were refused and the slowest, and each kind of error
// that a scene which loaded logged in play (with how often); exits 1 when an input took
// longer than --slow-ms (default 5000). A crash or sanitizer report ends the run itself.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/content_fuzz_target.h"

namespace fs = std::filesystem;
using qd::fuzz::Kind;

namespace {

struct Seed {
  Kind kind;
  std::string text;
};

std::vector<Seed> ReadCorpus(const fs::path& dir) {
  std::vector<Seed> seeds;
  for (int k = 0; k < qd::fuzz::kKindCount; ++k) {
    const Kind kind = static_cast<Kind>(k);
    const fs::path folder = dir / std::string(qd::fuzz::KindName(kind));
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      seeds.push_back({kind, s.str()});
    }
  }
  return seeds;
}

// Tokens that steer mutations toward the loader's edges: kinds of values, huge numbers,
// references, deep nesting.
const std::vector<std::string>& Tokens() {
  static const std::vector<std::string> tokens = {
      "null", "true", "0", "-1", "2147483647", "-2147483648", "1e38", "-1e38", "4294967296", "0.5", "\"\"",
      "\"x\"", "[]", "{}", "[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]", "{\"ref\": \"Player\"}", "{\"template\": \"Enemy\"}",
      "{\"instance\": \"Enemy\"}", "{\"instance\": \"FuzzTemplate\"}", "{\"template\": \"FuzzLevel\"}", "\"box\"",
      "\"#ff00ff\"", "\"FuzzClip\"", "\"FuzzSound\"", "\"FuzzChain/next\"", "\"FuzzMaterial\"", "\"FuzzFont\"", "\"../x\"", "\"\\u0000\"", "100000", "1000001"};
  return tokens;
}

std::string Mutate(const std::string& seed, const std::vector<Seed>& all, std::mt19937_64& rng) {
  std::string s = seed;
  auto at = [&rng](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  const int steps = 1 + static_cast<int>(rng() % 4);
  for (int step = 0; step < steps; ++step) {
    switch (rng() % 8) {
      case 0:  // truncate
        s.resize(at(s.size() + 1));
        break;
      case 1:  // flip bytes
        for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n && !s.empty(); ++i) {
          s[at(s.size())] = static_cast<char>(rng() % 256);
        }
        break;
      case 2: {  // delete a range
        if (s.empty()) break;
        const size_t from = at(s.size());
        s.erase(from, 1 + at(std::min<size_t>(64, s.size() - from)));
        break;
      }
      case 3: {  // duplicate a range
        if (s.empty()) break;
        const size_t from = at(s.size());
        s.insert(at(s.size()), s.substr(from, 1 + at(std::min<size_t>(200, s.size() - from))));
        break;
      }
      case 4:    // a token in place of a value: after a ':' or a '['
      case 5: {  // (the common case: it keeps the JSON mostly valid)
        size_t pos = s.find_first_of(":[,", at(s.size()));
        if (pos == std::string::npos) break;
        size_t end = s.find_first_of(",}]", pos + 1);
        if (end == std::string::npos) end = s.size();
        const std::string& token = Tokens()[at(Tokens().size())];
        s.replace(pos + 1, end - pos - 1, " " + token);
        break;
      }
      case 6: {  // splice in part of another seed
        const std::string& other = all[at(all.size())].text;
        if (other.empty()) break;
        const size_t from = at(other.size());
        s.insert(at(s.size()), other.substr(from, 1 + at(std::min<size_t>(300, other.size() - from))));
        break;
      }
      default: {  // deep nesting somewhere
        const size_t depth = 1 + at(rng() % 2 == 0 ? 300 : 20000);
        s.insert(at(s.size()), std::string(depth, rng() % 2 == 0 ? '[' : '{'));
        break;
      }
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  long long runs = 2000;
  unsigned long long seed = 1;
  double slowMs = 5000;
  fs::path corpus;
  fs::path content;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const char* v = argv[i + 1];
    if (a == "--runs") runs = std::atoll(v);
    if (a == "--seed") seed = std::strtoull(v, nullptr, 10);
    if (a == "--slow-ms") slowMs = std::atof(v);
    if (a == "--corpus") corpus = v;
    if (a == "--content") content = v;
  }
  if (corpus.empty() || content.empty() || runs <= 0) {
    std::fprintf(stderr, "usage: content_fuzz_driver --corpus DIR --content DIR [--runs N] [--seed S] [--slow-ms MS]\n");
    return 2;
  }
  const std::vector<Seed> seeds = ReadCorpus(corpus);
  qd::fuzz::Setup(content);
  std::mt19937_64 rng(seed);
  long long loaded = 0;
  long long refused = 0;
  long long erredInPlay = 0;
  std::map<std::string, long long> playErrors;  // by the line with its quoted values cut
  long long slow = 0;
  double slowestMs = 0;
  long long perKind[qd::fuzz::kKindCount] = {};
  const auto start = std::chrono::steady_clock::now();
  for (long long i = 0; i < runs; ++i) {
    const Seed& base = seeds[static_cast<size_t>(rng() % seeds.size())];
    // One input in ten is a seed as it is, so the loader's good paths stay exercised.
    const std::string input = rng() % 10 == 0 ? base.text : Mutate(base.text, seeds, rng);
    const auto before = std::chrono::steady_clock::now();
    const qd::fuzz::Outcome outcome = qd::fuzz::LoadOne(base.kind, input);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    if (outcome == qd::fuzz::Outcome::Refused) {
      ++refused;
    } else {
      ++loaded;
    }
    if (outcome == qd::fuzz::Outcome::ErredInPlay) {
      ++erredInPlay;
      const std::string& line = qd::fuzz::LastPlayError();
      playErrors[line.substr(0, line.find('\''))]++;
    }
    perKind[static_cast<int>(base.kind)]++;
    slowestMs = std::max(slowestMs, ms);
    if (ms > slowMs) {
      ++slow;
      std::fprintf(stderr, "content fuzz: input %lld (%s, %zu bytes) took %.0f ms\n", i,
                   std::string(qd::fuzz::KindName(base.kind)).c_str(), input.size(), ms);
    }
  }
  const double wallSec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("content fuzz: %lld inputs (seed %llu): %lld loaded, %lld refused, %lld over %.0f ms; slowest %.1f ms; "
              "%.1f s\n",
              runs, seed, loaded, refused, slow, slowMs, slowestMs, wallSec);
  std::printf("content fuzz: per kind:");
  for (int k = 0; k < qd::fuzz::kKindCount; ++k) {
    std::printf(" %s %lld", std::string(qd::fuzz::KindName(static_cast<Kind>(k))).c_str(), perKind[k]);
  }
  std::printf("\n");
  std::printf("content fuzz: %lld loaded but logged an error in play\n", erredInPlay);
  for (const auto& [line, count] : playErrors) std::printf("  %lld x %s...\n", count, line.c_str());
  return slow > 0 ? 1 : 0;
}
