# A thin front over the CMake presets.
JOBS ?= $(shell nproc)
CTEST_ARGS ?=

.PHONY: setup build test run lint sanitize bench clean

setup:
	@tools/setup.sh

build/dev/build.ninja: CMakeLists.txt CMakePresets.json | setup
	cmake --preset dev

build: setup build/dev/build.ninja
	cmake --build --preset dev -j $(JOBS)

test: build
	ctest --preset dev -j $(JOBS) $(CTEST_ARGS)

run: build
	/usr/bin/python3 tools/run.py --build build/dev $(ARGS)

lint: setup
	python3 tools/lint.py

sanitize: setup
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS) $(CTEST_ARGS)

bench: setup
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	bench/run.sh build/bench/bin

clean:
	rm -rf build
