# make         build everything into build/
# make test    build and run every test (installs prerequisites when missing)
# make run     build and start the panel on the virtual card
# make bench   build and print the benchmarks
# make dist    build the installer and the portable zip into build/release/
# make soak    the panel's long run: 30 minutes of simulated use, figures printed
# make clean   remove build/ (the Wine prefix included)
SHELL := /bin/bash
OUT   := $(CURDIR)/build
JOBS  ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)
GEN   := -G Ninja

.PHONY: all build setup native native-san win test run bench dist soak clean
all: build

setup:
	@bash tools/setup.sh

# Native, optimised: libxpack (needed by the Windows build) and benchmarks.
native: setup
	@cmake -S . -B $(OUT)/native $(GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DSUITE_OUT=$(OUT) -DSUITE_WERROR=$(WERROR) >/dev/null
	@cmake --build $(OUT)/native -j $(JOBS)

# Native, clang with AddressSanitizer + UndefinedBehaviorSanitizer, and fuzzers.
native-san: setup
	@CC=clang CXX=clang++ cmake -S . -B $(OUT)/native-san $(GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DSUITE_OUT=$(OUT) -DSUITE_WERROR=$(WERROR) -DSUITE_SANITIZE=ON -DSUITE_FUZZ=ON >/dev/null
	@cmake --build $(OUT)/native-san -j $(JOBS)

# Windows x64: the programs, the virtual card, the tools and the tests.
win: native
	@cmake -S . -B $(OUT)/win $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DSUITE_OUT=$(OUT) -DSUITE_WERROR=$(WERROR) -DLIBXPACK=$(OUT)/tools/libxpack >/dev/null
	@cmake --build $(OUT)/win -j $(JOBS)

build: native native-san win

# The sanitizer build is made by tools/test.sh beside the Windows tests, which
# mostly wait on windows and leave the processors idle.
test: native win
	@SUITE_OUT=$(OUT) SAN_BUILD='$(MAKE) --no-print-directory native-san OUT=$(OUT)' bash tools/test.sh

run: build
	@SUITE_OUT=$(OUT) bash tools/run.sh

bench: native win
	@SUITE_OUT=$(OUT) bash tools/bench.sh

# The Windows build makes the release as its last step (installer/).
dist: win
	@ls -1 $(OUT)/release/Kestrovan-*

# The long run on a counting build of its own (owners keep tallies), in
# $(OUT)/soak with its own Wine prefix. SOAK_MINUTES=2 for a short check.
SOAK_TARGETS := Mirvale skin_ui panelctl soak_probe nvapi64 FvSDK_x64 vgpuctl vgpu_scenarios
soak: native
	@cmake -S . -B $(OUT)/soak/win $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DSUITE_OUT=$(OUT)/soak -DSUITE_WERROR=$(WERROR) -DLIBXPACK=$(OUT)/tools/libxpack \
	  -DSKIN_COUNT_OWNERS=ON >/dev/null
	@cmake --build $(OUT)/soak/win -j $(JOBS) --target $(SOAK_TARGETS)
	@SUITE_OUT=$(OUT)/soak bash tools/soak/soak.sh

clean:
	@-SUITE_OUT=$(OUT) bash tools/wine/prefix.sh --stop
	rm -rf $(OUT)
