#pragma once

// The build of a register's name index (name_index.h): the register read
// by several threads at once, each table's keys sorted and merged, and the
// file written with its chunks' checksums; and the name indexes of an
// import, committed before the registers they index.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "register_files.h"
#include "register_index.h"
#include "text/new_file.h"

// Writes the name index of `index` to `file`; false with the reason in
// `error` (the register damaged, or the write failed). The register's
// pages are let go of as they are read, and the places of the pairs of
// characters gathered in stretches of pairs of about `gram_memory` bytes at
// a time, so that the build holds little more than the keys: for the
// national register, about half the size of the register.
inline constexpr std::uint64_t kGramMemory = std::uint64_t{96} << 20;
bool WriteNameIndex(const RegisterIndex& index, NewFile& file, std::string& error,
                    std::uint64_t gram_memory = kGramMemory);
// How the build shares the register among its threads (the index is the
// same however it does): `threads` (0: one a core), reading the register
// first in `first_parts` parts (0: one a thread), `batch` records taken at a
// time, and a thread with nothing left to read taking half of what is left
// of another's part where at least `least_stolen` records are (0: never,
// the plain path).
struct NameIndexBuild {
  std::size_t threads = 0, first_parts = 0;
  std::uint64_t batch = 1024;
#if defined(PELINOR_PLAIN_PATHS)
  std::uint64_t least_stolen = 0;
#else
  std::uint64_t least_stolen = 16384;
#endif
};
bool WriteNameIndex(const RegisterIndex& index, NewFile& file, std::string& error, std::uint64_t gram_memory,
                    const NameIndexBuild& build);

// The name indexes of an import's registers: each made from its register's
// complete, not yet committed file, and given its name (under the
// register's number) before register.current names the register, so that
// a reader never finds a register without its name index; a writer's
// leftovers go with RemoveLeftovers.
class NameIndexWrites {
 public:
  // `unfinished` is the register's file as written, `target` the name it
  // will take; false with the reason in `error`.
  bool Build(const std::string& unfinished, const std::string& target, RegisterKind kind, std::string& error);
  bool Commit(std::string& error);

 private:
  struct Pending {
    std::unique_ptr<NewFile> file;
    std::string path;
  };
  std::vector<Pending> pending_;
};
