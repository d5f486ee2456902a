# The front door. Every target installs what is missing first.
.PHONY: deps run test bench fuzz windows package clean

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
	@cmake --build --preset linux --target compose_bench pelinor-cli nta_generator invoice_generator list_click_bench name_index_build
	@build/linux/bench/compose_bench
	@bash bench/cli_bench.sh build/linux/cli/pelinor-cli
	@bash bench/register_bench.sh build/linux/cli/pelinor-cli build/linux/tests/register/nta_generator
	@bash bench/invoice_bench.sh build/linux/cli/pelinor-cli build/linux/tests/register/invoice_generator
	@bash bench/list_click_bench.sh build/linux/bench/list_click_bench
	@bash bench/sync_bench.sh build/linux/cli/pelinor-cli build/linux/tests/register/nta_generator build/linux/tests/register/invoice_generator
	@bash bench/find_bench.sh build/linux/cli/pelinor-cli build/linux/tests/register/nta_generator build/linux/tests/register/invoice_generator build/linux/bench/name_index_build

fuzz: deps
	@scripts/fuzz-zip $(or $(SECONDS),60)

windows: deps
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows --target Pelinor
	@echo "Windows program: $(CURDIR)/build/windows/app/Pelinor.exe"

package: deps
	@cmake --preset linux >/dev/null && cmake --build --preset linux
	@cd build/linux && cpack
	@cmake --preset windows >/dev/null && cmake --build --preset windows
	@cd build/windows && cpack
	@cmake --build --preset windows --target msi
	@echo "Packages:"; ls -1 build/linux/packages/*.deb build/windows/packages/*.zip build/windows/packages/*.msi

clean:
	rm -rf build
