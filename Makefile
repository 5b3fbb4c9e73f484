# The two set-up commands: `make run` and `make test`.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz
# Seconds each fuzz target runs.
FUZZ_SECONDS ?= 30

.PHONY: run test bench fuzz install deps release

deps:
	@bash scripts/install-deps

release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: release
	./$(RELEASE_DIR)/kestrivane

test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g" \
	    -DKESTRIVANE_TESTS=ON -DKESTRIVANE_SANITIZE=ON -DKESTRIVANE_WERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen \
	    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRIVANE_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$b"; $$b || exit 1; done

# Mutated inputs against every reader of outside input, with the sanitizers; not part of `make test`.
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g" \
	    -DKESTRIVANE_FUZZ=ON -DKESTRIVANE_SANITIZE=ON -DKESTRIVANE_WERROR=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_parsers
	cd $(FUZZ_DIR) && TZ=America/Sao_Paulo LANG=C.UTF-8 \
	    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ./tests/fuzz/fuzz_parsers --seconds $(FUZZ_SECONDS) --library $(CURDIR)/tests/fixtures/library \
	    --catalogs $(CURDIR)/tests/fixtures/market --corpus $(CURDIR)/tests/fuzz/corpus \
	    $(if $(wildcard $(CURDIR)/../shared/fixtures/real),--registration $(CURDIR)/../shared/fixtures/real/rdap \
	    --registration $(CURDIR)/../shared/fixtures/real/iana-bootstrap \
	    --catalogs $(CURDIR)/../shared/fixtures/real/porkbun --catalogs $(CURDIR)/../shared/fixtures/real/route53 \
	    --offer-pages $(CURDIR)/../shared/fixtures/real/offer-pages)

install: release
	cmake --install $(RELEASE_DIR)
