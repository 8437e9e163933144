# Morvane: `make play` to play, `make test` to run every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build play test test-sanitize clean web test-web serve-web

all: build

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/morvane

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# The browser build: build-web/ holds the page (index.html, morvane.js,
# morvane.wasm), and under deps/ the wasm SDL2 and libjpeg, built once.
WEB ?= build-web

web:
	@bash scripts/install-deps --web
	JOBS=$(JOBS) bash scripts/build-web $(WEB)

# Plays the page in headless Chromium, against the headless backend's pictures.
test-web: build web
	cd web/tests && npm ci --no-audit --no-fund --loglevel=error
	node web/tests/run.js $(WEB) $(BUILD)/tests/morvane_web_reference

# Local play at http://127.0.0.1:8014/ (this machine only).
serve-web: web
	node web/serve.js $(WEB) 8014
