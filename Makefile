# Two entry points: `make play` and `make test`. Both set the machine up first.
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
# The suite runs a second time optimised: faults such as a reused address or an unset value show there.
RELTEST := build/release-tests

.PHONY: setup build play test bench fuzz soak clean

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

clean:
	rm -rf build
