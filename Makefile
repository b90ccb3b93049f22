# The two commands a newcomer types: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build, the program and the tests need.
PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev console-setup-linux \
            nlohmann-json3-dev libcli11-dev libgtest-dev libbenchmark-dev xvfb xdotool python3 \
            python3-numpy python3-scikit-rf clang-format clang libclang-rt-14-dev \
            dpkg-dev fakeroot file lintian man-db \
            emscripten node-acorn nodejs chromium
# npm comes with some Node.js packages (NodeSource's) and conflicts with Debian's npm there.
PACKAGES += $(if $(shell command -v npm 2>/dev/null),,npm)

.PHONY: run test build bench deps screenshots clean install package sanitize fuzz soak web web-run \
        web-test-deps web-idle web-screenshots

deps:
	@bash tools/install-deps.sh $(PACKAGES)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/kalvero

# The browser test (tests/platform/web) runs among the others once the page is built.
test: build web web-test-deps
	cmake -S . -B $(BUILD) -DKALVERO_WEB_SITE=$(CURDIR)/$(WEB_BUILD)/site
	cmake --build $(BUILD) -j $(JOBS) --target kalvero_tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The program as a static web page in WEB_BUILD/site, built with Debian's emscripten: its
# optimiser finds Debian's node modules (node-acorn) through NODE_PATH, and it runs on
# Debian's own python3 whatever a version manager puts first on PATH. The font and the
# chart picture come from the native build.
WEB_BUILD ?= build-web
WEB_PORT ?= 8640
WEB_ENV := env EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs PATH=/usr/bin:/bin:$(PATH)
web: build
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DKALVERO_HOST_BUILD=$(CURDIR)/$(BUILD)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves the page on 127.0.0.1 (WEB_PORT) until interrupted.
web-run: web
	@echo "KALVERO in the browser: http://127.0.0.1:$(WEB_PORT)/"
	/usr/bin/python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD)/site $(WEB_PORT)

# The README's picture of the worked example in the browser, from the browser test's pages.
web-screenshots: web web-test-deps
	mkdir -p $(WEB_BUILD)/shots
	KALVERO_BROWSER_SHOTS=$(CURDIR)/$(WEB_BUILD)/shots node tests/platform/web/browser_test.mjs \
	  $(WEB_BUILD)/site $(BUILD)/kalvero
	cp $(WEB_BUILD)/shots/worked-example.png docs/browser-l-network.png

# The page's CPU use at the program's main loop in headless chromium (bench/web_idle.mjs).
web-idle: web web-test-deps
	node bench/web_idle.mjs $(WEB_BUILD)/site 10

# puppeteer-core for the browser test, as its lock file pins it (it drives Debian's
# chromium and never downloads a browser of its own).
web-test-deps: tests/platform/web/node_modules/.package-lock.json
tests/platform/web/node_modules/.package-lock.json: tests/platform/web/package-lock.json
	cd tests/platform/web && npm ci --no-audit --no-fund --ignore-scripts

# Installs under PREFIX (DESTDIR, when set, is put in front of every path).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package (kalvero_VERSION_ARCH.deb in the build directory), installing under /usr.
package: build
	cd $(BUILD) && cpack -G DEB

# The program and every test under AddressSanitizer and UndefinedBehaviorSanitizer; any
# report fails the run.
SANITIZE_BUILD ?= build-sanitize
export ASAN_OPTIONS ?= detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVERO_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target kalvero_tests
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

# Every libFuzzer target for FUZZ_SECONDS each, from its seeds in tests/fuzz/NAME (new
# inputs go to the build directory's corpus, crashes to FUZZ_BUILD/crashes).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVERO_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	bash tools/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Ten million monkey keys (SOAK_KEYS) on the sanitizer build.
SOAK_KEYS ?= 10000000
SOAK_SEED ?= 7
soak: sanitize
	$(SANITIZE_BUILD)/kalvero_monkey --keys $(SOAK_KEYS) --seed $(SOAK_SEED)

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target kalvero_bench
	$(BUILD)/kalvero_bench

# The README's chart pictures, made by the headless front end from key scripts.
START_KEYS := E <Idle> x 50 <Enter> 14.2 <Enter> <Idle>
screenshots: build
	$(BUILD)/kalvero --headless --keys-text "$(START_KEYS) <Shot:docs/chart-start.png>"
	$(BUILD)/kalvero --headless --keys-text "$(START_KEYS) <F2> <F3> <F4> <Idle> <Shot:docs/chart-all-diagrams.png>"
	$(BUILD)/kalvero --headless --keys-text "$(START_KEYS) I I 10 <Enter> X 20 <Enter> \
	  <F8> <Idle> C 280.2 <Enter> S <F8> <Idle> L .2802 <Enter> P <F6> <Idle> <F6> <Idle> <Idle> \
	  <Shot:docs/example-l-network.png>"

clean:
	rm -rf $(BUILD) $(WEB_BUILD)
