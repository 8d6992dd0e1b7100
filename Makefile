# Two entry points: `make play` and `make test`. Both set the machine up first.
# The browser build: `make web` (builds build/web and serves it; ARGS=--no-serve only builds) and
# `make test-web` (the page in headless chromium).
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
# The suite runs a second time optimised: faults such as a reused address or an unset value show there.
RELTEST := build/release-tests

WEB := build/web
WEB_BUILD := build/web-build

.PHONY: setup build play test bench fuzz soak clean web web-build test-web bench-web

setup:
	bash scripts/setup

$(RELEASE)/build.ninja:
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOWNHILL_TESTS=OFF

$(ASAN)/build.ninja:
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Asan -DDOWNHILL_BENCH=OFF

$(RELTEST)/build.ninja:
	cmake -S . -B $(RELTEST) -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOWNHILL_BENCH=OFF -DDOWNHILL_FUZZ=OFF

build: setup $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target downhill

play: build
	./$(RELEASE)/downhill $(ARGS)

test: setup $(ASAN)/build.ninja $(RELTEST)/build.ninja
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) --timeout 300
	cmake --build $(RELTEST) -j $(JOBS)
	cd $(RELTEST) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: setup $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS)
	@for b in $(RELEASE)/bench/bench_*; do echo "== $$b"; $$b; done

# Every fuzz target for a million executions; prints executions, time and any crash per target.
fuzz: setup $(ASAN)/build.ninja
	cmake --build $(ASAN) -j $(JOBS) --target fuzz_targets
	bash scripts/fuzz $(ASAN)/fuzz

# Ten million headless frames on autopilot: the memory at 1 M and 10 M frames, the largest log.
soak: setup $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target soak_autopilot
	./$(RELEASE)/bench/soak_autopilot

# Debian's em++ runs its JavaScript tools on the first node on the path, with Debian's node modules.
web-build test-web bench-web: export NODE_PATH := /usr/share/nodejs

web-build: setup
	bash scripts/setup-web
	bash scripts/web-deps
	@[ -f $(WEB_BUILD)/build.ninja ] || emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WEB_BUILD) -j $(JOBS)

# ARGS go to scripts/serve-web (--port N, --bind ADDRESS); --no-serve stops after the build.
web: web-build
	@case " $(ARGS) " in *" --no-serve "*) echo "web: built $(WEB)";; \
	  *) exec python3 scripts/serve-web $(ARGS);; esac

test-web: web-build
	cd tests/web && node --test --test-concurrency=1 browser.test.mjs

# The page's figures: transfer size, time to an interactive menu, race frame times, memory.
bench-web: web-build
	cd tests/web && node figures.mjs

clean:
	rm -rf build
