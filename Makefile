# A thin front over the CMake presets.
JOBS ?= $(shell nproc)
CTEST_ARGS ?=

.PHONY: setup build test run lint sanitize bench clean script-surface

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

# Rewrites docs/script_surface.txt from what the bindings give scripts.
script-surface: setup build/dev/build.ninja
	cmake --build --preset dev -j $(JOBS) --target test_shell
	SCRIPT_SURFACE_WRITE=1 build/dev/bin/test_shell --gtest_filter=ScriptSurfaceList.*

lint: setup
	python3 tools/lint.py

sanitize: setup
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS) $(CTEST_ARGS)

# Standard output carries only the ratio lines: the build's own output goes to standard
# error. INSTRUCTIONS=1 also counts each timed ratio's instructions under callgrind.
bench: setup
	@cmake --preset bench >&2
	@cmake --build --preset bench -j $(JOBS) >&2
	@bench/run.sh build/bench/bin $(if $(INSTRUCTIONS),--instructions)

clean:
	rm -rf build
