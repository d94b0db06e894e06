// Reads a 1 GiB listing of 10,000-character lines and reports the time and the peak memory:
// the reader streams through it with a fixed buffer, so the peak stays that of a small run.
//   large_listing [MiB]   (default 1024; the file goes to a temporary directory)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "convert/listing_reader.h"
#include "convert/settings.h"

namespace {

constexpr std::size_t kLineLength = 10000;
constexpr std::size_t kBoardEvery = 1000;  // one BBS line in this many, so the table never fills

long peak_rss_kib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Writes the listing a line at a time, so writing it costs no memory either.
bool write_listing(const std::string& path, std::size_t bytes, std::size_t& boards) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::string plain(kLineLength, 'x');
  plain[0] = ' ';
  plain += "\r\n";
  std::string board = plain;
  board.replace(0, 12, "312-555-0100");
  board.replace(15, 12, "A LONG BOARD");
  boards = 0;
  for (std::size_t written = 0, line = 0; written < bytes; written += plain.size(), ++line) {
    bool is_board = line % kBoardEvery == 0;
    boards += is_board ? 1 : 0;
    if (std::fwrite((is_board ? board : plain).data(), 1, plain.size(), out) != plain.size()) {
      std::fclose(out);
      return false;
    }
  }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
  std::string dir = (std::filesystem::temp_directory_path() / "zeblo-large-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  std::string path = dir + "/CBBS0589.NAM";
  std::size_t boards = 0;
  bool written = write_listing(path, mib << 20, boards);
  long rss_before = peak_rss_kib();
  zeblo::INFILE = path;
  auto start = std::chrono::steady_clock::now();
  zeblo::ListingResult result = written ? zeblo::GET_KORVANE_RECORDS() : zeblo::ListingResult{};
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::filesystem::remove_all(dir);
  if (!written || result.status != zeblo::ListingStatus::kRead || result.count != boards) {
    std::fprintf(stderr, "large_listing: the listing was not read as written\n");
    return 1;
  }
  auto size_mib = static_cast<double>(mib);
  std::printf("listing      %.0f MiB, lines of %zu characters, %u entries\n", size_mib, kLineLength,
              static_cast<unsigned>(result.count));
  std::printf("read         %.2f s (%.0f MiB/s, file in the page cache)\n", took.count(),
              size_mib / took.count());
  std::printf("peak RSS     %ld KiB (%ld KiB before reading)\n", peak_rss_kib(), rss_before);
  return 0;
}
