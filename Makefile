# The two commands of the README, and a few helpers.
#   make run    build and start the game (headless when there is no display)
#   make test   build and run every test
# Both install what is missing first (scripts/install-deps.sh).

JOBS      ?= $(shell nproc)
BUILD     ?= build
CMAKE_FLAGS ?=
ifeq ($(MF_SANITIZE),1)
  BUILD := build-san
  CMAKE_FLAGS += -DMF_SANITIZE=ON
endif
ifeq ($(MF_WERROR),1)
  CMAKE_FLAGS += -DMF_WERROR=ON
endif
ARGS ?=

.PHONY: run test build deps configure bench clean

deps:
	@scripts/install-deps.sh
	@# The cloud backup tests talk to real peers written in node (tests/node); without the
	@# registry they skip, saying why (CI sets MF_REQUIRE_PEERS=1 so they must run there).
	@[ -d tests/node/node_modules ] || npm ci --prefix tests/node --no-audit --no-fund --loglevel=error || \
	  { echo "make: the node test peers could not be installed: their tests will be skipped"; [ "$(MF_REQUIRE_PEERS)" != 1 ]; }

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/marrowfell $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build build-san
