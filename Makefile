# A thin front over the CMake presets.
JOBS ?= $(shell nproc)
CTEST_ARGS ?=

.PHONY: setup build test run repack lint sanitize bench clean

setup:
	@tools/setup.sh

build/dev/build.ninja: CMakeLists.txt CMakePresets.json | setup
	cmake --preset dev

build: setup build/dev/build.ninja
	cmake --build --preset dev -j $(JOBS)

test: build
	ctest --preset dev -j $(JOBS) $(CTEST_ARGS)

# CONTENT=DIR plays a content folder of one's own instead of the sample. Error lines show
# on screen too.
CONTENT ?= sample/content
# The work folder of the run to re-pack for: the first run's, run-N/ for a later one.
RUN_WORK ?= build/dev/run

run: build
	CLIENT_ERROR_CONSOLE=1 /usr/bin/python3 tools/run.py --build build/dev --content $(CONTENT) $(ARGS)

# Packs CONTENT again into the folder that a running `make run` serves, on its ports; the
# running client's package is left alone. The login screen then finds the changed version list.
repack:
	@test -f $(RUN_WORK)/http.port || { echo "repack: no running make run (no $(RUN_WORK)/http.port)" >&2; exit 1; }
	/usr/bin/python3 tools/pack/pack.py $(CONTENT) --package $(RUN_WORK)/package-next \
		--server $(RUN_WORK)/server-content --settings $(RUN_WORK)/settings.json \
		--descriptors build/dev/generated/protocol/descriptors \
		--signing-key $(RUN_WORK)/publisher/content-signing-key.pem \
		--base-url http://127.0.0.1:$$(cat $(RUN_WORK)/http.port)/ --game-port $$(cat $(RUN_WORK)/game.port)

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
