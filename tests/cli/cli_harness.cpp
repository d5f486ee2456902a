/*
 * Wraps strings in a CliEnvironment, hands it to RunCli, and returns the status with both outputs;
 * the second function repeats such a run with smaller reads and expects the same three results.
 */
#include "cli_harness.h"

#include "memory_source.h"


CliRun CliHarness::Run(const std::vector<std::string>& args) const {
  CliRun run;
  StringSink out(run.out), err(run.err);
  CliEnvironment environment{
      out, err,
      [this](const std::string& name, std::string& error) -> std::unique_ptr<ByteSource> {
        // The name - is taken before the map is searched, so an entry of that name in files is
        // never opened.
        if (name == "-") return std::make_unique<MemorySource>(stdin_bytes, read_size);
        const auto file = files.find(name);
        if (file == files.end()) {
          error = "No such file or directory";
          return nullptr;
        }
        return std::make_unique<MemorySource>(file->second, read_size);
      },
      japanese, false, nullptr, false, "", register_dir_variable};
  run.status = RunCli(args, environment);
  return run;
}

#include <gtest/gtest.h>

// The harness is a copy, so the caller's read size stays as it was. A mismatch is reported without
// stopping, and the caller still gets the reference run.
CliRun RunAtEveryReadSize(CliHarness harness, const std::vector<std::string>& args) {
  harness.read_size = 1 << 16;
  const CliRun reference = harness.Run(args);
  for (const std::size_t read_size : {std::size_t{1}, std::size_t{7}}) {
    harness.read_size = read_size;
    const CliRun run = harness.Run(args);
    EXPECT_EQ(run.status, reference.status) << "reads of " << read_size;
    EXPECT_EQ(run.out, reference.out) << "reads of " << read_size;
    EXPECT_EQ(run.err, reference.err) << "reads of " << read_size;
  }
  return reference;
}
