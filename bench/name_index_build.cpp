// The name index's build alone, on a register already imported: the share
// of `register import` it takes, for find_bench.sh. Writes the name index
// to a path of its own and prints the seconds it took.
// Usage: name_index_build REGISTER.idx OUTPUT
#include <chrono>
#include <cstdio>
#include <string>

#include "register/name_index_build.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: name_index_build REGISTER.idx OUTPUT\n");
    return 2;
  }
  IndexProblem problem;
  std::string detail, error;
  auto index = RegisterIndex::Open(argv[1], problem, detail);
  if (!index) index = RegisterIndex::Open(argv[1], problem, detail, RegisterKind::kInvoiceIssuers);
  if (!index) {
    std::fprintf(stderr, "cannot open %s: %s\n", argv[1], detail.c_str());
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const auto file = NewFile::Create(std::string(argv[2]) + ".new", error);
  if (!file || !WriteNameIndex(*index, *file, error) || !file->CommitAs(argv[2], error)) {
    std::fprintf(stderr, "cannot write %s: %s\n", argv[2], error.c_str());
    return 2;
  }
  std::printf("%.3f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}
