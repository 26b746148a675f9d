// The command-line host's jobs: run the locators of a project on documents
// and print what they found, check a project's definitions, try a format
// locator's patterns on a text. Kept apart from main() so tests drive the
// same code with their own streams. Tested in tests/platform/host/cli.
#ifndef PLATFORM_HOST_CLI_HOST_RUNNER_H_
#define PLATFORM_HOST_CLI_HOST_RUNNER_H_

#include <ostream>
#include <string>
#include <vector>

namespace Lumora::Host {

struct RunOptions {
  std::string project;
  std::vector<std::string> documents;
  bool json = false;
  // When set, each result document is written there as <name>.xdc.
  std::string out_dir;
};

// Exit codes of the host.
inline constexpr int kExitOk = 0;
// At least one document or definition failed; the others were processed.
inline constexpr int kExitSomeFailed = 1;
// Bad usage or a project that cannot be used at all.
inline constexpr int kExitUsage = 2;

// Loads the project, loads the plug-ins its locators need, and runs every
// locator of each document's class in project order (root class first, a
// sub-class's locator in place of a parent's of the same name). Results go to
// `out`, progress and errors to `err` (one line each, naming the file).
int RunDocuments(const RunOptions& options, std::ostream& out, std::ostream& err);

// Validates every locator definition of the project; prints each message with
// its class and locator. Fails when a definition does not load or is invalid.
int CheckProject(const std::string& project, std::ostream& out, std::ostream& err);

// Runs the pattern test of the format locator named `locator` (the first
// class in project order that defines a locator of that name) on `text`
// (UTF-8) and prints each entry: its text and the pattern that found it.
// Bad usage (an unusable project, no such locator, not a format locator)
// gives kExitUsage; a definition that does not load or a pattern that does
// not compile gives kExitSomeFailed.
int TestPattern(const std::string& project, const std::string& locator, const std::string& text,
                std::ostream& out, std::ostream& err);

// The --help text.
void PrintUsage(std::ostream& out);

}  // namespace Lumora::Host

#endif  // PLATFORM_HOST_CLI_HOST_RUNNER_H_
