# The two everyday commands:
#   make run   installs what building and running need, builds the program
#              and starts it from the build tree
#   make test  installs the test tools too, builds everything and runs every test
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_TSAN ?= build-tsan
# The tests that start threads: the simulator's pty threads, the ABS reset
# worker, the audio callback, the settings savers, the shared history's sender.
TSAN_TESTS ?= simulator_test serial_test adapter_test diagnostics_test speedometer_audio_test shell_test record_sync_test
JOBS       ?= $(shell nproc)
# Window tests mostly wait for their X server: twice as many as cores.
GUI_JOBS   ?= $(shell echo $$(( $(JOBS) * 2 )))
CMAKE_FLAGS ?=

PREFIX     ?= /usr/local

.PHONY: all deps deps-test app build run test test-unit test-gui test-asan test-locale test-fuzz test-package bench clean \
        install package demo screenshots test-tsan

all: app

# make's own "Entering directory" lines would bury what matters.
MAKEFLAGS += --no-print-directory

deps:
	@bash scripts/install-deps

deps-test:
	@bash scripts/install-deps --test

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
	  -DCMAKE_UNITY_BUILD=ON -DTORVAN_WERROR=ON $(CMAKE_FLAGS)

# The program, its data and the virtual motorcycle: all make run needs. The
# build tree is configured without the tests (again only when it has them).
app: deps
	@grep -qs '^TORVAN_TESTS:BOOL=OFF' $(BUILD)/CMakeCache.txt || $(CONFIGURE) -DTORVAN_TESTS=OFF -DTORVAN_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS)

# Everything, the tests too.
build: deps-test
	@grep -qs '^TORVAN_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt || $(CONFIGURE) -DTORVAN_TESTS=ON -DTORVAN_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

run: app
	./$(BUILD)/app/torvan

# The run-time tree under $(PREFIX)/lib/torvan, links in $(PREFIX)/bin, the
# desktop entry, icons and AppStream data under $(PREFIX)/share.
install: app
	cmake --install $(BUILD) --prefix $(PREFIX)

# A .deb in $(BUILD) (dependencies found by dpkg-shlibdeps).
package: build
	cd $(BUILD) && cpack -G DEB

# The README's and the help documents' pictures, from the real windows under Xvfb.
screenshots: build
	cmake --build $(BUILD) --target screenshots

# The virtual motorcycle and the program together, without root.
demo: app
	@bash scripts/demo $(BUILD)

# Unit tests, window tests under Xvfb, the unit tests again under a
# decimal-comma locale, a short run of each fuzz target, then everything
# again with ASan + UBSan.
test: build
	$(MAKE) --no-print-directory test-unit test-gui test-locale test-package test-fuzz test-asan test-tsan

test-unit:
	cd $(BUILD) && ctest -L unit --output-on-failure -j $(JOBS)

# Each window test process starts an X server of its own, so they run side by side.
test-gui:
	cd $(BUILD) && env -u GTK_MODULES -u DISPLAY ctest -L gui --output-on-failure -j $(GUI_JOBS)

test-locale:
	cd $(BUILD) && LC_ALL=de_DE.UTF-8 ctest -L unit --output-on-failure -j $(JOBS)

# Only what the tests need is built, and the main build's artwork and help
# documents are taken, not made again; line tables are enough for the reports.
test-asan: build
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_UNITY_BUILD=ON \
	  -DTORVAN_WERROR=ON -DTORVAN_SANITIZE=ON -DTORVAN_BENCH=OFF \
	  -DTORVAN_PREBUILT_APP=$(CURDIR)/$(BUILD)/app $(CMAKE_FLAGS)
	# listing the tests runs them, sanitized; fontconfig's caches are not leaks of ours
	ASAN_OPTIONS=detect_leaks=0 cmake --build $(BUILD_ASAN) -j $(JOBS) --target all_tests
	cd $(BUILD_ASAN) && TORVAN_VIDEO_CLIPS=$(CURDIR)/$(BUILD)/video-clips ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-toolkit.supp \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest -L unit --output-on-failure -j $(JOBS)
	cd $(BUILD_ASAN) && env -u GTK_MODULES -u DISPLAY ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-toolkit.supp UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest -L gui --output-on-failure -j $(GUI_JOBS)

test-package:
	bash tests/package/check-package $(BUILD)

# ThreadSanitizer over the tests that start threads; no suppressions. Line
# tables and light optimisation are all its reports need, and build in half the time.
test-tsan: build
	cmake -S . -B $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1" -DCMAKE_UNITY_BUILD=ON \
	  -DTORVAN_WERROR=ON -DTORVAN_TSAN=ON -DTORVAN_BENCH=OFF \
	  -DTORVAN_PREBUILT_APP=$(CURDIR)/$(BUILD)/app $(CMAKE_FLAGS)
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(BUILD_TSAN) && for t in $(TSAN_TESTS); do \
	  exe=$$(find tests -name "$$t" -type f -perm -u+x | head -n 1); \
	  echo "== ThreadSanitizer: $$t"; \
	  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$$exe" --gtest_brief=1 || exit 1; \
	done

test-fuzz:
	bash tests/fuzz/run-all $(FUZZ_SECONDS)

FUZZ_SECONDS ?= 10

bench: build
	@bash scripts/install-deps --bench
	cmake --build $(BUILD) -j $(JOBS) --target benches
	@bash bench/run-all

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN)
