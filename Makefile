# KestrelDesk: make run | make test | make bench | make fuzz | make format
SHELL := /bin/bash
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
export CCACHE_MAXSIZE ?= 5G

# GUI tests need a display; without one they run under Xvfb. -noreset: with no client left
# between two program starts of a process test the server would reset, and a program
# connecting meanwhile fails ("Unable to initialize GTK+").
ifeq ($(strip $(DISPLAY)),)
XRUN := xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX -noreset"
else
XRUN :=
endif

.PHONY: deps run run-full test build-dev build-release bench fuzz format clean

deps:
	@./scripts/install-deps.sh

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# With a Koralink adapter plugged in the program runs on it; without one, on the simulated
# bench (three devices and a keypad) at BENCH_RATE kbit/s.
BENCH_RATE ?= 500
# The program needs a display a user can see: without one it says so and fails (tests keep
# their own Xvfb). The bench's bus frames go to build/release/bench-bus.log.
run: build-release
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    echo "make run: no display (DISPLAY is not set); KestrelDesk needs a desktop session" >&2; exit 1; fi
	./build/release/bin/sim_bench --unless-adapter --rate $(BENCH_RATE) --bus-log build/release/bench-bus.log \
	    -- ./build/release/bin/KestrelDesk

# The full front end, on the bench's full-front-end device when no adapter is plugged in;
# FAMILY=kvq, zdx or jqt starts the program built for that device family.
FAMILY ?=
FULL_PROGRAM := KestrelDeskFull$(if $(strip $(FAMILY)),-$(strip $(FAMILY)))
run-full: build-release
	@case "$(strip $(FAMILY))" in ""|kvq|zdx|jqt) ;; *) \
	    echo "make run-full: FAMILY is kvq, zdx or jqt (or empty)" >&2; exit 1;; esac
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    echo "make run-full: no display (DISPLAY is not set); $(FULL_PROGRAM) needs a desktop session" >&2; exit 1; fi
	./build/release/bin/sim_bench --unless-adapter --full --bus-log build/release/bench-bus.log \
	    -- ./build/release/bin/$(FULL_PROGRAM)

# A skipped test passes in ctest without a word: the test main marks each skip with a line,
# printed here.
test: build-dev
	$(XRUN) ctest --preset dev -j $(JOBS); rc=$$?; \
	    grep -h "^kestrel-skipped:" build/dev/Testing/Temporary/LastTest.log | sort -u; exit $$rc
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan
	cmake --preset fuzz -DKESTREL_FUZZ_SECONDS=5
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)

# Fails when a benchmark fails or crashes, when one ends with an error instead of figures
# (SkipWithError: the library itself still exits 0), or when none was built. Each binary
# writes its results as JSON (through the library's BENCHMARK_OUT variables, so that programs
# parsing their own command line see none); every binary runs, then the errors are listed.
BENCH_RESULTS := build/release/bench-results
bench: build-release
	@mkdir -p $(BENCH_RESULTS); found=0; failed=""; for b in build/release/bin/bench_*; do \
	    [ -f "$$b" ] && [ -x "$$b" ] || continue; found=1; out="$(BENCH_RESULTS)/$$(basename "$$b").json"; rm -f "$$out"; \
	    if ! BENCHMARK_OUT="$$out" BENCHMARK_OUT_FORMAT=json $(XRUN) "$$b"; then \
	        echo "make bench: $$b failed" >&2; failed="$$failed $$b"; \
	    elif [ ! -s "$$out" ]; then \
	        echo "make bench: $$b wrote no results" >&2; failed="$$failed $$b"; \
	    elif grep -q '"error_occurred": *true' "$$out"; then \
	        python3 -c 'import json,sys; [print("make bench: %s: %s: %s" % (sys.argv[2], r["name"], r.get("error_message", "")), file=sys.stderr) for r in json.load(open(sys.argv[1]))["benchmarks"] if r.get("error_occurred")]' "$$out" "$$b"; \
	        failed="$$failed $$b"; \
	    fi; \
	done; [ $$found = 1 ] || { echo "make bench: no benchmark was built" >&2; exit 1; }; \
	[ -z "$$failed" ] || { echo "make bench: failed:$$failed" >&2; exit 1; }

# The longer run time holds for this run only: the cache goes back to the 5 s of make test.
fuzz: deps
	cmake --preset fuzz -DKESTREL_FUZZ_SECONDS=$${KESTREL_FUZZ_SECONDS:-60}
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS); rc=$$?; cmake --preset fuzz -DKESTREL_FUZZ_SECONDS=5 >/dev/null; exit $$rc

# clang-format over the C++ files changed against HEAD (staged, unstaged and untracked);
# FORMAT_BASE=origin/main (any revision) widens it to everything since.
FORMAT_BASE ?= HEAD
format:
	@files=$$( { git diff --name-only --diff-filter=d $(FORMAT_BASE); git ls-files --others --exclude-standard; } \
	    | grep -E '\.(cpp|h|c)$$' | grep -v '^source/ui/emulator/system_bank/' | sort -u); \
	if [ -z "$$files" ]; then echo "make format: no changed C++ file"; exit 0; fi; \
	clang-format -i --style=file $$files && echo "make format: $$(echo $$files | wc -w) files"

clean:
	rm -rf build
