// The stages of a run over a 600-entry listing, in process.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "convert/directory_writer.h"
#include "convert/entry_conversion.h"
#include "convert/listing_reader.h"
#include "convert/settings.h"
#include "listings.h"

namespace zeblo {
namespace {

std::string listing_600() {
  return bench::listing_text(600);
}

void time_scan(benchmark::State& state, const std::string& listing) {
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the library's timing loop
  for (auto _ : state) {
    ListingScanner scanner;
    scanner.feed(listing);
    scanner.finish();
    benchmark::DoNotOptimize(scanner.count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * listing.size()));
}

void scan_listing(benchmark::State& state) {
  time_scan(state, listing_600());
}
BENCHMARK(scan_listing);

// Every line read both ways, as an editor's UTF-8 copy of a listing is.
void scan_listing_saved_as_utf8(benchmark::State& state) {
  time_scan(state, bench::listing_saved_as_utf8(600));
}
BENCHMARK(scan_listing_saved_as_utf8);

void convert_three_batches(benchmark::State& state) {
  const std::string listing = listing_600();
  ListingScanner scanner;
  scanner.feed(listing);
  MAXBAUD = 2400;
  SETFROM = kFromChicago;
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the library's timing loop
  for (auto _ : state) {
    for (std::uint8_t batch = 0; batch < 3; ++batch) KORVANE_TO_QMODEM(batch, 0, true);
    benchmark::DoNotOptimize(QDIR.data());
  }
  reset_settings();
}
BENCHMARK(convert_three_batches);

void encode_directory(benchmark::State& state) {
  QDIR.fill(QREC);
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the library's timing loop
  for (auto _ : state) {
    for (const DIAL_DIRECTORY_RECORD& record : QDIR) {
      RecordBytes bytes = encode_record(record);
      benchmark::DoNotOptimize(bytes);
    }
  }
}
BENCHMARK(encode_directory);

// Reading, converting and writing as a run does, the files flushed to disk included.
void whole_conversion(benchmark::State& state) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "zeblo-bench-whole";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "CBBS0589.NAM", std::ios::binary) << listing_600();
  INFILE = (dir / "CBBS0589.NAM").string();
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the library's timing loop
  for (auto _ : state) {
    ListingResult listing = GET_KORVANE_RECORDS();
    for (int batch = 0; batch < listing.count / 200; ++batch) {
      KORVANE_TO_QMODEM(static_cast<std::uint8_t>(batch), 0, true);
      write_directory_file((dir / fon_file_name(static_cast<std::uint8_t>(batch))).string());
    }
  }
  reset_settings();
  std::filesystem::remove_all(dir);
}
BENCHMARK(whole_conversion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zeblo
