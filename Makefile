# Thin front end over CMake: `make`, `make demo`, `make test`, `make bench`.
MAKEFLAGS += --no-print-directory
BUILD   ?= build
JOBS    ?= $(shell nproc)
WERROR  ?= OFF
SAMPLE  ?= $(CURDIR)/examples/CBBS0589.NAM
CMAKE   := cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEBLO_WERROR=$(WERROR)

.PHONY: all demo test bench clean

all:
	@tools/deps.sh check build
	@$(CMAKE) -DZEBLO_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) --target zeblo -j $(JOBS)

demo: all
	@rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	cd $(BUILD)/demo && ../zeblo $(SAMPLE) 2400
	@ls -l $(BUILD)/demo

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

clean:
	rm -rf $(BUILD)
