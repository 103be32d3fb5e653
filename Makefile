# Turnaki entry points. `make run` and `make test` are the contract; both install what is missing.
SHELL := /bin/bash
ROOT  := $(abspath .)
BUILD := $(ROOT)/build
WEB   := $(ROOT)/web
NPX   := cd $(WEB) && npx --no-install
JOBS  ?= $(shell nproc)

.PHONY: setup build cpp web-build run install uninstall deb test bench web site server server-bin \
        test-cpp test-web test-lint test-e2e test-cross test-host test-server i18n-check format clean

# Setup runs when its stamp is older than the script or the lock file.
setup: $(BUILD)/.setup-stamp
$(BUILD)/.setup-stamp: scripts/setup web/package-lock.json
	@scripts/setup
	@mkdir -p $(BUILD) && touch $@

$(BUILD)/build.ninja: CMakeLists.txt | setup
	@cmake -S $(ROOT) -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

# The desktop host embeds the production web build, so the C++ build needs it first.
cpp: web-build $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS)

# The front end's backend: a local turnaki-server (its data in build/server-data) unless
# VITE_BACKEND_URL and VITE_BACKEND_ANON_KEY point the build at another deployment.
SERVER         := $(BUILD)/bin/turnaki-server
SERVER_DATA    ?= $(BUILD)/server-data
BACKEND_LISTEN ?= 127.0.0.1:54321
BACKEND_KEY     = $$($(SERVER) keys --data $(SERVER_DATA) | sed -n 's/^anon=//p')

server-bin: $(BUILD)/build.ninja
	@cmake --build $(BUILD) --target turnaki-server -j $(JOBS)

web-build: setup server-bin
	@export VITE_BACKEND_URL="$${VITE_BACKEND_URL-http://$(BACKEND_LISTEN)}"; \
	export VITE_BACKEND_ANON_KEY="$${VITE_BACKEND_ANON_KEY-$(BACKEND_KEY)}"; \
	$(NPX) vite build --logLevel warn

# The desktop program embeds the production web build, so the web build comes first.
build: web-build cpp

# The display is checked before anything is built: without one there is no window to open.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: the desktop window cannot open here. Run 'make site' and open http://127.0.0.1:4173 in a browser instead."; exit 1; \
	fi
	@$(MAKE) --no-print-directory build
	@BACKEND_SITE=$(WEB)/dist TURNAKI_LOOPBACK_ORIGINS=on exec scripts/with-backend $(SERVER) $(SERVER_DATA) $(BACKEND_LISTEN) \
	  $(BUILD)/bin/turnaki

# Installs the program, its desktop entry, icons and AppStream metadata, and turnaki-server with
# its systemd unit, under $(DESTDIR)$(PREFIX); `make uninstall` removes exactly those files again,
# and the folders the install created once they are empty.
PREFIX ?= /usr/local
install: build
	@host/packaging/install $(BUILD) "$(DESTDIR)" "$(PREFIX)"
	@host/packaging/refresh-desktop-caches "$(DESTDIR)" "$(PREFIX)"
	@server/packaging/post-install "$(DESTDIR)" "$(PREFIX)"

uninstall:
	@host/packaging/uninstall $(BUILD)/installed-files.txt "$(DESTDIR)" "$(PREFIX)"
	@host/packaging/refresh-desktop-caches "$(DESTDIR)" "$(PREFIX)"

# A Debian package built by CPack from the same install rules, in build/.
deb: build
	@cd $(BUILD) && cpack -G DEB && mkdir -p downloads && cp -f turnaki_*.deb downloads/

# The web site and its backend from one turnaki-server (the backend also on BACKEND_LISTEN).
site: web-build
	@echo "Serving the web site on http://127.0.0.1:4173 with its backend on http://$(BACKEND_LISTEN)"
	@echo "Account mail: $(SERVER) mail --data $(SERVER_DATA)"
	@mkdir -p $(BUILD)/downloads
	@exec $(SERVER) --data $(SERVER_DATA) --site $(WEB)/dist --downloads $(BUILD)/downloads --listen 127.0.0.1:4173 \
	  --listen $(BACKEND_LISTEN) --public-url http://$(BACKEND_LISTEN) --site-url http://127.0.0.1:4173 \
	  --loopback-origins on

# The backend alone, on SQLite in build/server-data.
server: server-bin
	@echo "turnaki-server on http://$(BACKEND_LISTEN); public key: $(BACKEND_KEY)"
	@echo "Account mail: $(SERVER) mail --data $(SERVER_DATA)"
	@exec $(SERVER) --data $(SERVER_DATA) --listen $(BACKEND_LISTEN) --loopback-origins on

web: setup
	@$(NPX) vite

test: test-lint i18n-check test-web test-cpp test-server test-cross test-e2e test-host
	@echo "make test: all suites passed"

test-lint: setup
	@$(NPX) tsc --noEmit -p tsconfig.json
	@$(NPX) eslint . --max-warnings 0
	@$(NPX) depcruise --config .dependency-cruiser.cjs --output-type err .
	@$(NPX) prettier --check . --log-level warn
	@if [ -n "$$(git ls-files '*.cpp' '*.hpp' '*.h' '*.cc')" ]; then \
	  clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp' '*.h' '*.cc'); fi

test-web: setup
	@$(NPX) vitest run

test-cpp: cpp
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE window

# The backend through the pinned client, against real servers on SQLite and PostgreSQL.
test-server: setup server-bin
	@cd $(WEB) && TURNAKI_SERVER=$(SERVER) npx --no-install vitest run --config vitest.server.config.ts
	@cd $(WEB) && TURNAKI_SERVER=$(SERVER) TURNAKI_TEST_DATABASE=postgresql \
	  npx --no-install vitest run --config vitest.server.config.ts

# The front end's engine and the C++ verifier must agree bit for bit.
test-cross: cpp
	@if [ -f web/vitest.crosscheck.config.ts ]; then \
	  cd $(WEB) && TURNAKI_VERIFY=$(BUILD)/bin/turnaki-verify npx --no-install vitest run \
	    --config vitest.crosscheck.config.ts; fi

test-e2e: web-build
	@if [ -f web/vitest.e2e.config.ts ]; then $(NPX) vitest run --config vitest.e2e.config.ts; fi

test-host: build
	@if [ -x $(BUILD)/bin/turnaki ]; then cd $(BUILD) && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -L window; fi

i18n-check: setup
	@if [ -f web/scripts/i18n-check.ts ]; then $(NPX) tsx scripts/i18n-check.ts; fi

bench: build
	@bench/run

format: setup
	@$(NPX) prettier --write . --log-level warn
	@clang-format -i $$(git ls-files '*.cpp' '*.hpp' '*.h' '*.cc')

clean:
	rm -rf $(BUILD) web/dist
