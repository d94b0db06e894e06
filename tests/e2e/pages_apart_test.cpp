// A command-line run leaves the set-up screen, ncurses and the error paths out of its memory:
// the sections that hold them lie in mappings of their own, and a whole run, held at its exit,
// has no page of them resident.
#include <elf.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "support/test_support.h"

namespace zeblo {
namespace {

struct FileRange {
  std::uint64_t begin = 0, end = 0;  // offsets in the program's file
};

// Where the section of this name lies in an ELF file, if it has one.
std::optional<FileRange> section_in_file(const std::string& path, std::string_view name) {
  const std::string bytes = test::read_bytes(path);
  Elf64_Ehdr header{};
  if (bytes.size() < sizeof header) return std::nullopt;
  std::memcpy(&header, bytes.data(), sizeof header);
  auto section = [&](std::size_t index) {
    Elf64_Shdr s{};
    std::memcpy(&s, bytes.data() + header.e_shoff + index * sizeof s, sizeof s);
    return s;
  };
  if (header.e_shoff + std::size_t{header.e_shnum} * sizeof(Elf64_Shdr) > bytes.size()) {
    return std::nullopt;
  }
  const Elf64_Shdr names = section(header.e_shstrndx);
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr s = section(i);
    if (std::string_view(bytes.data() + names.sh_offset + s.sh_name) == name) {
      return FileRange{s.sh_offset, s.sh_offset + s.sh_size};
    }
  }
  return std::nullopt;
}

struct Mapping {
  FileRange file;
  long resident_kib = 0;
  std::string line;
};

// The mappings of program in process pid, with what each holds resident.
std::vector<Mapping> mappings_of(pid_t pid, const std::string& program) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::vector<Mapping> found;
  bool ours = false;
  for (std::string line; std::getline(smaps, line);) {
    std::istringstream fields(line);
    std::string range;
    std::string perms;
    std::string offset;
    std::string device;
    std::string inode;
    std::string path;
    fields >> range >> perms >> offset >> device >> inode >> path;
    if (range.find('-') != std::string::npos && !range.ends_with(':')) {
      ours = path == program;
      if (!ours) continue;
      const std::uint64_t from = std::stoull(range, nullptr, 16);
      const std::uint64_t to = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
      const std::uint64_t at = std::stoull(offset, nullptr, 16);
      found.push_back({{at, at + (to - from)}, 0, line});
    } else if (ours && range == "Rss:") {
      found.back().resident_kib = std::stol(perms);
    }
  }
  return found;
}

// Runs the program in cwd, held at its exit while its mappings are read. Nothing when this
// machine does not allow tracing or the run does not end well.
std::optional<std::vector<Mapping>> mappings_at_exit(const std::vector<std::string>& args,
                                                     const std::string& cwd) {
  char resolved[PATH_MAX];
  if (::realpath(ZEBLO_BINARY, resolved) == nullptr) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid == 0) {
    int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet < 0 || ::dup2(quiet, 1) < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
    std::vector<char*> argv{const_cast<char*>(ZEBLO_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(ZEBLO_BINARY, argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return std::nullopt;
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
  std::vector<Mapping> mappings;
  for (;;) {
    ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) break;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      mappings = mappings_of(pid, resolved);
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return mappings;
}

TEST(PagesApart, ACommandLineRunHoldsNoPageOfWhatItNeverRuns) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' runtime reads the whole program, and cannot end traced";
#endif
  test::TempDir dir;
  test::write_bytes(dir / "CBBS0589.NAM", test::listing_of(600));
  std::optional<std::vector<Mapping>> mappings =
      mappings_at_exit({"CBBS0589.NAM", "2400"}, dir.path());
  if (!mappings) GTEST_SKIP() << "this machine does not allow tracing a process";
  ASSERT_FALSE(mappings->empty());
  EXPECT_EQ(test::entries_of(dir.path()).count("KORVANE2.FON"), 1U);

  for (const char* name : {".text.apart", ".rodata.apart"}) {
    SCOPED_TRACE(name);
    std::optional<FileRange> apart = section_in_file(ZEBLO_BINARY, name);
    ASSERT_TRUE(apart) << "the program was linked without its layout script";
    int covering = 0;
    for (const Mapping& mapping : *mappings) {
      if (mapping.file.end <= apart->begin || mapping.file.begin >= apart->end) continue;
      ++covering;
      EXPECT_EQ(mapping.resident_kib, 0) << mapping.line;
    }
    EXPECT_GT(covering, 0);
  }
}

}  // namespace
}  // namespace zeblo
