# Thin front end over CMake: `make`, `make demo`, `make test`, `make test-repeat`, `make bench`,
# `make bench-quick`, `make install`, `make uninstall`, `make test-clang`, `make test-lto`,
# `make test-gold`, `make test-lld`, `make test-i386`, `make test-arm64`, `make deb`,
# `make screenshots`, and the hardening targets `make asan`, `make fuzz` and `make check-static`.
MAKEFLAGS += --no-print-directory
BUILD   ?= build
JOBS    ?= $(shell nproc)
WERROR  ?= OFF
SAMPLE  ?= $(CURDIR)/examples/CBBS0589.NAM
PREFIX  ?= /usr/local
CMAKE   := cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEBLO_WERROR=$(WERROR)

.PHONY: all demo bench bench-quick install uninstall deb screenshots fuzz check-static clean

all:
	@tools/deps.sh check build
	@$(CMAKE) -DZEBLO_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) --target zeblo fonview -j $(JOBS)

demo: all
	@rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	cd $(BUILD)/demo && ../zeblo $(SAMPLE) 2400
	@ls -l $(BUILD)/demo
	@# The first entries of each written file.
	@cd $(BUILD)/demo && for f in KORVANE*.FON; do ../fonview "$$f" | head -n 6; echo; done

# The test suite's build variants. Each has its build tree (_dir), the tools/deps.sh step that
# names what it needs (_deps), its build type (_type, Release unless given) and its configure
# options (_options); ctest gets _ctest as well. One recipe below configures, builds and runs
# every one of them.
SUITES := test test-repeat test-clang test-lto test-gold test-lld test-i386 test-arm64 asan
.PHONY: $(SUITES)

test_dir  = $(BUILD)
test_deps = test

# Runs every test up to REPEAT times and stops at the first failure, to shake out a test that
# fails now and then (the terminal tests above all). TESTS=regex picks tests by name.
REPEAT ?= 20
TESTS  ?= .
test-repeat_dir   = $(BUILD)
test-repeat_deps  = test
test-repeat_ctest = --repeat until-fail:$(REPEAT) -R '$(TESTS)'

# The suite built with clang too, in its own build tree: two compilers find more than one.
CLANG_BUILD ?= build-clang
test-clang_dir     = $(CLANG_BUILD)
test-clang_deps    = clang
test-clang_options = -DCMAKE_CXX_COMPILER=clang++

# The suite built with clang, linked by lld with link-time optimization (ThinLTO, clang's own),
# in its own build tree. The libraries hold bitcode, so LLVM's archiver makes them.
LTO_BUILD ?= build-lto
LTO_LINK  := -fuse-ld=lld -flto=thin
test-lto_dir     = $(LTO_BUILD)
test-lto_deps    = lto
test-lto_options = -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_AR=$$(command -v llvm-ar) -DCMAKE_RANLIB=$$(command -v llvm-ranlib) \
  -DCMAKE_CXX_FLAGS=-flto=thin $(call linked_by,$(LTO_LINK))

# The suite built with gcc and linked by gold, or by lld, each in its own build tree.
test-gold_dir     = build-gold
test-gold_deps    = gold
test-gold_options = $(call linked_by,-fuse-ld=gold)
test-lld_dir      = build-lld
test-lld_deps     = lld
test-lld_options  = $(call linked_by,-fuse-ld=lld)

# The suite cross-built for another machine with Debian's cross compiler and the machine's
# libraries from multiarch (cmake/toolchains/), in build-i386/ or build-arm64/, and run under
# qemu-user.
test-i386_dir      = build-i386
test-i386_deps     = i386
test-i386_options  = --toolchain cmake/toolchains/i386.cmake
test-arm64_dir     = build-arm64
test-arm64_deps    = arm64
test-arm64_options = --toolchain cmake/toolchains/arm64.cmake

# The whole suite with AddressSanitizer and UndefinedBehaviorSanitizer, in its own build tree.
ASAN_BUILD ?= build-asan
asan_dir     = $(ASAN_BUILD)
asan_deps    = test
asan_type    = RelWithDebInfo
asan_options = -DZEBLO_SANITIZE=address,undefined

# The link options for every kind of target the build links: programs, modules, libraries.
linked_by = -DCMAKE_EXE_LINKER_FLAGS='$(1)' -DCMAKE_MODULE_LINKER_FLAGS='$(1)' \
  -DCMAKE_SHARED_LINKER_FLAGS='$(1)'

$(SUITES):
	@tools/deps.sh check $($@_deps)
	@cmake -S . -B $($@_dir) $($@_options) -DCMAKE_BUILD_TYPE=$(or $($@_type),Release) \
	  -DZEBLO_WERROR=$(WERROR) -DZEBLO_TESTS=ON >/dev/null
	@cmake --build $($@_dir) -j $(JOBS)
	@ctest --test-dir $($@_dir) --output-on-failure -j $(JOBS) $($@_ctest)

# The stages in process (Google Benchmark), then whole runs against floor programs: each goal
# with the median and range of its pairs. The listing scan reads a 1 GiB file that it writes to
# TMPDIR first. GOALS picks subjects: make bench GOALS="command-line picker".
GOALS ?=
bench:
	@tools/deps.sh check bench
	@$(CMAKE) -DZEBLO_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@$(if $(GOALS),,$(BUILD)/bench/zeblo_bench)
	@$(BUILD)/bench/whole_run $(GOALS)

# The whole runs on small inputs and a few pairs, in a second or so: shows that the benchmarks
# build and work, not how fast anything is. CI runs this.
bench-quick:
	@tools/deps.sh check bench
	@$(CMAKE) -DZEBLO_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@$(BUILD)/bench/whole_run --quick

# DESTDIR works too: make install PREFIX=/usr DESTDIR=/tmp/stage
install: all
	@cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what `make install` with the same PREFIX and DESTDIR put in place.
uninstall: all
	@tools/uninstall.sh cmake $(BUILD) $(PREFIX)

# The Debian package, built from a copy of the tree in $(BUILD)/deb and left as $(BUILD)/zeblo_*.deb,
# then checked: lintian, its files, an install and a removal in a scratch root.
# DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck skips the test suite in the package build.
deb:
	@tools/deps.sh check deb
	@tools/build_deb.sh $(BUILD)
	@tools/check_deb.sh $(BUILD)

# docs/setup-screen.png and docs/setup-answers.png, from a run of the built zeblo in tmux.
screenshots: all
	@tools/deps.sh check screenshots
	@tools/screenshot.sh $(BUILD)/zeblo docs

# clang-format and clang-tidy over src/, tests/ and bench/ (tidy reads the build tree's
# compile_commands.json).
check-static:
	@tools/deps.sh check static
	@$(CMAKE) -DZEBLO_TESTS=ON -DZEBLO_BENCH=ON >/dev/null
	@JOBS=$(JOBS) tools/check_static.sh $(BUILD)

# The libFuzzer targets, built with clang (and both sanitizers), each run for FUZZ_SECONDS.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@tools/deps.sh check fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZEBLO_WERROR=$(WERROR) -DZEBLO_TESTS=OFF -DZEBLO_FUZZ=ON \
	  -DZEBLO_SANITIZE=address,undefined >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target listing_fuzzer number_fuzzer fonview_fuzzer
	@tools/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(sort $(foreach suite,$(SUITES),$($(suite)_dir))) $(FUZZ_BUILD) build-s390x

# The source package, then the package built from it in a clean bookworm chroot as a normal
# user (as asked for, with noopt, and cross-built for arm64 without the tests), each checked
# with lintian. Runs as root; the chroot is kept in $(BUILD)/chroot, so a second run is quick.
.PHONY: deb-chroot
deb-chroot:
	@tools/deps.sh check chroot
	@tools/deb_chroot.sh $(BUILD) $(JOBS)

# The suite built for s390x, big-endian, in build-s390x/, against s390x's libraries unpacked into
# build-s390x/sysroot, and run under qemu-s390x.
.PHONY: test-s390x
test-s390x:
	@tools/deps.sh check s390x
	@tools/s390x_sysroot.sh build-s390x/sysroot
	@cmake -S . -B build-s390x --toolchain cmake/toolchains/s390x.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DZEBLO_SYSROOT=$(CURDIR)/build-s390x/sysroot -DZEBLO_WERROR=$(WERROR) -DZEBLO_TESTS=ON >/dev/null
	@cmake --build build-s390x -j $(JOBS)
	@ctest --test-dir build-s390x --output-on-failure -j $(JOBS)
