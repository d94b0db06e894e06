# Thin front end over CMake: `make`, `make demo`, `make test`, `make bench`, `make install`.
MAKEFLAGS += --no-print-directory
BUILD   ?= build
JOBS    ?= $(shell nproc)
WERROR  ?= OFF
SAMPLE  ?= $(CURDIR)/examples/CBBS0589.NAM
PREFIX  ?= /usr/local
CMAKE   := cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEBLO_WERROR=$(WERROR)

.PHONY: all demo test bench install clean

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

test:
	@tools/deps.sh check test
	@$(CMAKE) -DZEBLO_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench:
	@tools/deps.sh check bench
	@$(CMAKE) -DZEBLO_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@$(BUILD)/bench/zeblo_bench
	@$(BUILD)/bench/whole_run $(BUILD)/zeblo $(BUILD)/bench/bare_writer $(SAMPLE)

# DESTDIR works too: make install PREFIX=/usr DESTDIR=/tmp/stage
install: all
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
