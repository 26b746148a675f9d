// lumora-host: the command-line host. Parses the command line and hands the
// job to host_runner.cc.
#include <cstring>
#include <iostream>
#include <string>

#include "platform/host/cli/host_runner.h"

namespace {

using namespace Lumora::Host;

// Returns the exit code so that a caller can report and leave in one statement.
int Usage(const std::string& problem) {
  std::cerr << "lumora-host: " << problem << " (see lumora-host --help)\n";
  return kExitUsage;
}

int Run(int argc, char** argv) {
  RunOptions options;
  // Starts at 2, after the program name and the command. Options may stand anywhere between the
  // file names.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--json") {
      options.json = true;
    } else if (arg == "--out") {
      // Takes the next argument as the folder whatever it looks like, so "--out --json" names a
      // folder "--json". A repeated --out replaces the earlier one.
      if (++i >= argc) return Usage("--out needs a folder");
      options.out_dir = argv[i];
    } else if (arg.rfind("--", 0) == 0) {
      return Usage("unknown option " + arg);
    } else if (options.project.empty()) {
      // The first argument that is not an option is the project, and later ones are documents in
      // the given order.
      options.project = arg;
    } else {
      options.documents.push_back(arg);
    }
  }
  if (options.project.empty()) return Usage("run needs a project file");
  if (options.documents.empty()) return Usage("run needs at least one document");
  return RunDocuments(options, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("no command");
  const std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    PrintUsage(std::cout);
    return kExitOk;
  }
  if (command == "run") return Run(argc, argv);
  if (command == "check") {
    if (argc != 3) return Usage("check needs exactly one project file");
    return CheckProject(argv[2], std::cout, std::cerr);
  }
  if (command == "test-pattern") {
    // Five counts the program name and the command, so a text with spaces has to arrive as one
    // quoted argument.
    if (argc != 5) return Usage("test-pattern needs a project file, a locator name and a text");
    return TestPattern(argv[2], argv[3], argv[4], std::cout, std::cerr);
  }
  return Usage("unknown command " + command);
}
