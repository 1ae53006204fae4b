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
# Ninja when it is installed. A build folder that another generator configured is configured
# afresh (its cache and CMake's own files go; the built objects are simply rebuilt).
GENERATOR ?= $(if $(shell command -v ninja 2>/dev/null),Ninja,Unix Makefiles)

.PHONY: run test build deps configure bench clean

deps:
	@scripts/install-deps.sh
	@# The cloud backup tests talk to real peers written in node (tests/node); without the
	@# registry they skip, saying why (CI sets MF_REQUIRE_PEERS=1 so they must run there).
	@[ -d tests/node/node_modules ] || npm ci --prefix tests/node --no-audit --no-fund --loglevel=error || \
	  { echo "make: the node test peers could not be installed: their tests will be skipped"; [ "$(MF_REQUIRE_PEERS)" != 1 ]; }

configure: deps
	@if [ -f $(BUILD)/CMakeCache.txt ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=$(GENERATOR)' $(BUILD)/CMakeCache.txt; then \
	  echo "make: $(BUILD) was configured with another generator; configuring it again for $(GENERATOR)"; \
	  rm -rf $(BUILD)/CMakeCache.txt $(BUILD)/CMakeFiles; \
	fi
	@cmake -S . -B $(BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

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
