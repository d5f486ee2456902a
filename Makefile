# The front door. Every target installs what is missing first.
.PHONY: deps run test bench windows clean

deps:
	@scripts/install-deps

run: deps
	@cmake --preset linux >/dev/null
	@cmake --build --preset linux --target Pelinor
	@build/linux/app/Pelinor

test: deps
	@scripts/with-xvfb scripts/run-tests

bench: deps
	@cmake --preset linux >/dev/null
	@cmake --build --preset linux --target compose_bench
	@build/linux/bench/compose_bench

windows: deps
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows --target Pelinor
	@echo "Windows program: $(CURDIR)/build/windows/app/Pelinor.exe"

clean:
	rm -rf build
