# The two commands a newcomer types: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build, the program and the tests need.
PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev console-setup-linux \
            nlohmann-json3-dev libgtest-dev libbenchmark-dev xvfb xdotool python3 \
            python3-numpy python3-scikit-rf clang-format \
            dpkg-dev fakeroot file lintian man-db

.PHONY: run test build bench deps screenshots clean install package

deps:
	@bash tools/install-deps.sh $(PACKAGES)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/kalvero

test: build
	cmake --build $(BUILD) -j $(JOBS) --target kalvero_tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Installs under PREFIX (DESTDIR, when set, is put in front of every path).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package (kalvero_VERSION_ARCH.deb in the build directory), installing under /usr.
package: build
	cd $(BUILD) && cpack -G DEB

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
	rm -rf $(BUILD)
