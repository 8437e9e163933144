# Morvane: `make play` to play, `make test` to run every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# CI turns warnings into errors; a player's build only shows them.
WERROR ?= OFF

SOAK_BUILD ?= build-soak
SECONDS ?= 60
TICKS ?= -1
SEED ?= 1
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps build play test test-sanitize package bench soak fuzz clean web test-web serve-web bench-web lint test-fresh dist

all: build

deps:
	@bash scripts/install-deps

# The game alone: no test framework installed, no test compiled. The same build
# directory serves make test; only the tests switch on and off, the game's
# objects stay as they are.
# Each configuration is a preset of CMakePresets.json (cmake --list-presets);
# what varies here (the build folder, WERROR) is given on top of it.
play: deps
	cmake --preset play -B $(BUILD) -DMORVANE_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS) --target morvane
	./$(BUILD)/morvane

# Everything, tests included.
build:
	@bash scripts/install-deps --test
	cmake --preset dev -B $(BUILD) -DMORVANE_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@bash scripts/install-deps --test
	cmake --preset sanitize -B $(ASAN_BUILD) -DMORVANE_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package, built with Debian's hardening flags and checked: see scripts/package.
PKG_BUILD ?= build-package
package:
	@bash scripts/install-deps --package
	bash scripts/package $(PKG_BUILD)

# Processor time, pacing, wake-ups and memory of the real game in a private
# Xvfb, beside their goals, and of the Windows game under Wine beside them
# (a benchmark: minutes of real time, never in CI).
bench:
	@bash scripts/install-deps --bench --windows
	cmake --preset play -B $(BUILD) -DMORVANE_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)
	TESTS=OFF JOBS=$(JOBS) WERROR=$(WERROR) bash scripts/build-windows $(WIN_BUILD)
	WIN_BUILD=$(WIN_BUILD) bash scripts/bench $(BUILD)

# Random play under the sanitizers (optimised, so that it covers ground) for
# SECONDS, or for TICKS game ticks when given.
soak:
	@bash scripts/install-deps --test
	cmake --preset soak -B $(SOAK_BUILD) -DMORVANE_WERROR=$(WERROR)
	cmake --build $(SOAK_BUILD) -j $(JOBS) --target morvane_soak
	SDL_VIDEODRIVER=dummy ./$(SOAK_BUILD)/tests/morvane_soak --seed $(SEED) \
	  $(if $(filter -1,$(TICKS)),--seconds $(SECONDS),--ticks $(TICKS))

# Every fuzz target for FUZZ_SECONDS each, built with clang's libFuzzer.
fuzz:
	@bash scripts/install-deps --fuzz
	cmake --preset fuzz -B $(FUZZ_BUILD) -DMORVANE_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Every build folder: the default ones and any named with the variables above.
clean:
	rm -rf $(sort build build-asan build-soak build-fuzz build-package build-web build-win build-dist \
	  $(BUILD) $(ASAN_BUILD) $(SOAK_BUILD) $(FUZZ_BUILD) $(PKG_BUILD) $(WEB) $(WIN_BUILD))

# The browser build: build-web/site/ holds the page as it is served (hashed,
# precompressed); the wasm SDL2 and libjpeg are built once into a cache
# outside the clone (see scripts/build-deps).
WEB ?= build-web

web:
	@bash scripts/install-deps --web
	JOBS=$(JOBS) WERROR=$(WERROR) bash scripts/build-web $(WEB)

# Plays the page in headless Chromium on many screens, offline too, against
# the headless backend's pictures; and checks the server.
test-web: build web
	cd web && npm ci --no-audit --no-fund --loglevel=error
	node web/tests/fit.js
	node --test web/tests/unit/
	MORVANE_SITE=$(WEB)/site MORVANE_REFERENCE=$(BUILD)/tests/morvane_web_reference \
	  node --test web/tests/scenarios/

# Local play at http://127.0.0.1:8014/ (this machine only).
serve-web: web
	cd web && npm ci --omit=dev --no-audit --no-fund --loglevel=error
	node web/serve.js $(WEB)/site 8014

# What the page costs a browser in the menu and in play, beside a blank page
# (a benchmark: a few minutes, never in CI): WEB_RUNS runs of WEB_SECONDS each.
WEB_RUNS ?= 3
WEB_SECONDS ?= 10
bench-web: web
	cd web && npm ci --no-audit --no-fund --loglevel=error
	node web/bench/run.js $(WEB)/site $(WEB_RUNS) $(WEB_SECONDS)

# clang-format over the C and C++ sources, shellcheck over the shell scripts.
lint:
	@bash scripts/install-deps --lint
	bash scripts/lint

# The README's own commands in new minimal roots of SUITE (bookworm, Debian
# 12, or trixie, Debian 13), as root without LANG and as a user with sudo:
# set-up, make test, make play until its window shows, make windows, make web
# and make test-windows, the install and uninstall (see scripts/test-fresh).
SUITE ?= bookworm
test-fresh:
	@bash scripts/install-deps --fresh
	bash scripts/test-fresh $(SUITE)

# The release, in DIST (dist/): the source tarball, the Debian 12 and 13
# packages, the Windows zip, the page's zip, the Linux build for any
# distribution and SHA256SUMS, each built twice and compared (scripts/dist).
# As root; minutes (see docs/building.md), never in CI.
DIST ?= dist
dist:
	@bash scripts/install-deps --dist --web --windows
	JOBS=$(JOBS) bash scripts/dist $(DIST)

# The Windows game, cross-built with MinGW-w64: build-win/morvane.exe and
# build-win/morvane-VERSION-win64.zip. SDL2, libjpeg-turbo and GoogleTest are
# built once and kept in $${MORVANE_CACHE:-/var/cache/morvane} (see scripts/build-deps).
.PHONY: windows windows-deps test-windows
WIN_BUILD ?= build-win

windows-deps:
	@bash scripts/install-deps --windows

windows: windows-deps
	TESTS=OFF JOBS=$(JOBS) WERROR=$(WERROR) bash scripts/build-windows $(WIN_BUILD)

# Its tests under Wine, and the game itself under Wine and Xvfb beside the native build's.
test-windows: windows-deps build
	JOBS=$(JOBS) WERROR=$(WERROR) NATIVE_BUILD=$(BUILD) bash scripts/build-windows $(WIN_BUILD)
	cd $(WIN_BUILD) && ctest --output-on-failure -j $(JOBS)
