# The two commands of the README, and a few for developers.
#   make run    install what is missing, build the release programs, start Plenwick
#   make test   install what is missing, build with sanitizers, run every test
#   make bench  build and run the benchmarks (not part of CI), each under a
#               time limit, and print a summary of their ratios and goals
#   make fuzz   build the fuzzers with clang (not part of CI); then
#               scripts/run-fuzzers [seconds] runs each of them a while

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
APP := build/release/bin/plenwick

.PHONY: all deps run test dev bench fuzz clean

all: test

deps:
	@scripts/install-deps

run: deps
	cmake --preset release >/dev/null
	cmake --build --preset release
	@if [ -x "$(APP)" ]; then exec "$(APP)"; \
	else echo "Plenwick has no application window yet: the libraries are built, the program is not."; fi

test: deps
	cmake --preset test >/dev/null
	cmake --build --preset test
	ctest --preset test -j $(JOBS)

dev: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev
	ctest --preset dev -j $(JOBS)

bench: deps
	@scripts/install-deps scripts/debian-packages-bench.txt
	cmake --preset bench >/dev/null
	cmake --build --preset bench
	@scripts/run-benchmarks build/bench

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	@echo "Fuzzers built in build/fuzz/bin; scripts/run-fuzzers [seconds] runs each one."

clean:
	rm -rf build
