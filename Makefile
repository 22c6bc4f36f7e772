# Fusecraft: thin driver over CMake. `make run` plays, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build run test bench asan fuzz format format-check clean soak

all: build

deps:
	@scripts/install-deps --check >/dev/null 2>&1 || scripts/install-deps

$(BUILD)/Makefile: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j$(JOBS)

run: build
	@scripts/run-game $(BUILD)/fusecraft $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

RENDER_BENCH := BM_RenderFightFrame|BM_WindowToFirstFrame|BM_ProcessToFirstScreenshot|BM_VideoSlotMainThreadFrame
BENCH_FLAGS := --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

# The kill test at length: SOAK_TRIALS sessions killed with SIGKILL at random moments, for at
# most SOAK_SECONDS (the test suite runs a short version of it).
SOAK_TRIALS ?= 2000
SOAK_SECONDS ?= 1200
soak: build
	FUSECRAFT_KILL_TRIALS=$(SOAK_TRIALS) FUSECRAFT_KILL_SECONDS=$(SOAK_SECONDS) \
	  $(BUILD)/test_e2e --gtest_filter='KillEndToEnd.*'

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFUSECRAFT_TESTS=OFF -DFUSECRAFT_BENCH=ON
	cmake --build build-bench -j$(JOBS) --target fusecraft_bench fusecraft fusecraft_empty_window
	build-bench/fusecraft_bench --benchmark_filter='-$(RENDER_BENCH)' $(BENCH_FLAGS)
	@# The render benchmarks need a display (Xvfb when there is none) and run in a process of their own.
	@if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
	  xvfb-run -a -s "-screen 0 1080x1920x24" build-bench/fusecraft_bench --benchmark_filter='$(RENDER_BENCH)' $(BENCH_FLAGS); \
	else \
	  build-bench/fusecraft_bench --benchmark_filter='$(RENDER_BENCH)' $(BENCH_FLAGS); \
	fi
	@# Start-up and peak memory of the game against an empty window, each in a process of its own.
	@if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
	  xvfb-run -a -s "-screen 0 1080x1920x24" scripts/bench-startup build-bench; \
	else \
	  scripts/bench-startup build-bench; \
	fi

asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DFUSECRAFT_SANITIZE=ON
	cmake --build build-asan -j$(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j$(JOBS)

# libFuzzer harnesses (fuzz/), built with clang and the sanitizers, each run FUZZ_SECONDS seconds
# from its committed seed corpus, FUZZ_JOBS of them at a time; new inputs go to build-fuzz/corpus,
# crashes to build-fuzz/findings.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
fuzz: deps
	@scripts/install-deps --fuzz --check >/dev/null 2>&1 || scripts/install-deps --fuzz
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DFUSECRAFT_TESTS=OFF -DFUSECRAFT_FUZZ=ON
	cmake --build build-fuzz -j$(JOBS) --target fuzzers
	scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

FORMAT_DIRS = $(wildcard engine platform src app tests bench fuzz)

format:
	find $(FORMAT_DIRS) -name '*.cpp' -o -name '*.h' | xargs -r clang-format -i

# Lists the sources that differ from .clang-format and fails when there is any.
format-check:
	@JOBS=$(JOBS) scripts/check-format

clean:
	rm -rf $(BUILD) build-asan build-bench build-fuzz

# PNGs of the game as a player sees it, drawn by the real renderer under a virtual X server
# (xvfb): every picture in docs/screenshots (see scripts/screenshots for the list).
SHOTS ?= docs/screenshots
.PHONY: screenshots
screenshots: build
	scripts/screenshots $(BUILD)/fusecraft $(SHOTS)
