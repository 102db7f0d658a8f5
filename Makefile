# The two commands every user and CI run: `make run` and `make test`.
# Each installs the Debian packages that are missing, then configures and builds.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_JOBS  ?= 4
PROGRAM    ?= Zambor

CMAKE_FLAGS ?=

.PHONY: all deps build run try-norvik test test-plain test-asan bench fuzz clean

all: build

deps:
	@./tools/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Starts Zambor (or PROGRAM=Norvik, QVT, Stelko, zambor-sim).
run: build
	./tools/run-program $(BUILD)/bin $(PROGRAM) $(ARGS)

# Norvik against a stand-in for Zambor and the simulated PLC (FAMILY=vonta3 or mobr3).
FAMILY ?= vonta3
try-norvik: build
	./tools/try-norvik $(BUILD) $(FAMILY)

test: test-plain test-asan

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAVOR_SANITIZE=ON -DKAVOR_BENCH=OFF $(CMAKE_FLAGS)

test-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	./tools/run-benchmarks $(BUILD)/bench

$(FUZZ_BUILD)/build.ninja: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DKAVOR_FUZZ=ON -DKAVOR_TESTS=OFF -DKAVOR_BENCH=OFF $(CMAKE_FLAGS)

fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	./tools/run-fuzzers $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
