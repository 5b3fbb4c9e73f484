# The two set-up commands: `make run` and `make test`.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz
# Seconds each fuzz target runs, and how many run at once.
FUZZ_SECONDS ?= 30
FUZZ_JOBS ?= 1

.PHONY: run test bench fuzz install deps release

deps:
	@bash scripts/install-deps

release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: release
	./$(RELEASE_DIR)/kestrivane

# -g1 keeps the line tables and function names that sanitizer stack traces show, at a fraction of full
# debug information's compile and link time and size. -Og compiles the sanitized build in about half the
# time -O1 takes, and the tests run as fast.
test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-Og" -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
	    -DKESTRIVANE_TESTS=ON -DKESTRIVANE_SANITIZE=ON -DKESTRIVANE_WERROR=ON -DKESTRIVANE_SHARED_LIBS=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen \
	    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRIVANE_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@failed=; for b in $(BENCH_DIR)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	    echo "== $$b"; $$b || failed="$$failed $${b##*/}"; done; \
	    if [ -n "$$failed" ]; then echo "benchmarks failed:$$failed"; exit 1; fi

# libFuzzer (clang, AddressSanitizer, UBSan) against every reader of outside input, FUZZ_SECONDS per
# target, FUZZ_JOBS targets at a time; not part of `make test`, which only replays the corpus.
fuzz: deps
	@bash scripts/install-fuzz-deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	    -DCMAKE_CXX_FLAGS="-O1 -g" -DKESTRIVANE_LIBFUZZER=ON -DKESTRIVANE_WERROR=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	FUZZ_DIR=$(CURDIR)/$(FUZZ_DIR) FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) \
	    FUZZ_TARGETS="$(FUZZ_TARGETS)" bash scripts/fuzz

install: release
	cmake --install $(RELEASE_DIR)
