/*
 * Gathers the two sinks, the platform's facts and a clock into one CliEnvironment and runs the
 * command line on it.
 */
#include "main_common.h"

#include <chrono>
#include <utility>

#include "cli.h"
#include "engine/named_input.h"

int RunMain(std::vector<std::string> args, ByteSink& out, ByteSink& err, PlatformFacts facts) {
  // Taken before anything else, so that the elapsed seconds include the whole run; a steady clock
  // ignores changes to the system time.
  const auto start = std::chrono::steady_clock::now();
  CliEnvironment environment{out,
                             err,
                             OpenNamedInput,
                             facts.japanese,
                             facts.err_is_terminal,
                             [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); },
                             facts.in_is_terminal,
                             std::move(facts.register_folder),
                             std::move(facts.register_dir_variable)};
  return RunCli(std::move(args), environment);
}
