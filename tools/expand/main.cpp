// quarn-expand: prints a Rust file with its entry-attribute items expanded by the core, and
// the errors those expansions report in the compiler's form.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "diagnostic.h"
#include "expand_file.h"
#include "rustfmt.h"
#include "source_file.h"

namespace {

constexpr std::string_view kUsage =
    "usage: quarn-expand [--plain] [FILE]\n"
    "\n"
    "Prints FILE (standard input when it is absent or `-`) with every item that carries\n"
    "#[quarn::main], #[quarn::test], #[quarn::main_rt] or #[quarn::test_rt] (or #[main],\n"
    "#[test] imported from quarn) replaced by what the attribute generates, and reports the\n"
    "errors the attributes report, as the compiler does.\n"
    "\n"
    "  --plain         lay the output out by the tool's own rules, without rustfmt\n"
    "  -h, --help      print this text\n"
    "  -V, --version   print the version\n"
    "\n"
    "Exit status: 0 expanded, 1 an error was reported, 2 bad usage or unreadable input.\n";

// The package's version, given by the build (cargo's or CMake's, from tools/expand/Cargo.toml).
#ifndef QUARN_EXPAND_VERSION
#error "QUARN_EXPAND_VERSION names the tool's version"
#endif
constexpr std::string_view kVersion = "quarn-expand " QUARN_EXPAND_VERSION "\n";

constexpr int kExpanded = 0;
constexpr int kReported = 1;
constexpr int kUsageOrInput = 2;

struct Options {
  bool plain = false;
  std::optional<std::string> path;  // absent: standard input
};

// What the command line asks for, or why it cannot be done.
struct Command {
  enum class Kind { kRun, kHelp, kVersion, kBadUsage };
  Kind kind = Kind::kRun;
  Options options;
  std::string error;  // kBadUsage: one line naming the argument at fault
};

bool is_flag(std::string_view arg, std::string_view short_name, std::string_view long_name) {
  return arg == short_name || arg == long_name;
}

// Help and version win wherever they stand, as in other command-line tools; otherwise the
// first argument that cannot be used is the one named.
Command parse_command(int argc, char** argv) {
  Command command;
  for (int index = 1; index < argc; ++index) {
    const std::string_view arg = argv[index];
    if (is_flag(arg, "-h", "--help")) return {Command::Kind::kHelp, {}, {}};
    if (is_flag(arg, "-V", "--version")) command.kind = Command::Kind::kVersion;
  }
  if (command.kind == Command::Kind::kVersion) return command;
  bool have_input = false;
  for (int index = 1; index < argc; ++index) {
    const std::string_view arg = argv[index];
    if (arg == "--plain") {
      command.options.plain = true;
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      command.kind = Command::Kind::kBadUsage;
      command.error = "unknown option `" + std::string(arg) + "`";
      return command;
    }
    if (have_input) {
      command.kind = Command::Kind::kBadUsage;
      command.error = "unexpected argument `" + std::string(arg) + "`: only one FILE is read";
      return command;
    }
    have_input = true;
    if (arg != "-") command.options.path = std::string(arg);
  }
  return command;
}

std::optional<std::string> read_all(std::istream& in) {
  std::ostringstream text;
  text << in.rdbuf();
  // Only a read error counts as failure. Empty input sets the fail bit on `text`, not on `in`, and
  // so gives an empty string.
  if (in.bad()) return std::nullopt;
  return text.str();
}

int run(const Options& options) {
  std::optional<std::string> text;
  if (options.path) {
    std::ifstream in(*options.path, std::ios::binary);
    if (in) text = read_all(in);
    if (!text) {
      std::cerr << "error: couldn't read `" << *options.path << "`: " << std::strerror(errno)
                << "\n";
      return kUsageOrInput;
    }
  } else {
    text = read_all(std::cin);
    if (!text) {
      std::cerr << "error: couldn't read standard input\n";
      return kUsageOrInput;
    }
  }
  const quarn::tool::SourceFile file(options.path.value_or("<stdin>"), std::move(*text));
  const quarn::tool::FileExpansion expansion = quarn::tool::expand_file(file);
  // Without text the file did not lex, and only its diagnostics are printed.
  if (expansion.text) {
    quarn::tool::Formatted formatted;
    if (!options.plain) formatted = quarn::tool::format_with_rustfmt(*expansion.text);
    // Falls back to the tool's own layout when rustfmt was skipped, missing or failed. The flush
    // puts the source out before the messages that follow.
    std::cout << formatted.text.value_or(*expansion.text) << std::flush;
    if (formatted.refused) {
      std::cerr << "note: rustfmt did not accept the output; it is laid out by the tool's own "
                   "rules\n";
    }
  }
  for (const quarn::tool::Diagnostic& error : expansion.errors) {
    std::cerr << quarn::tool::render(file, error);
  }
  // Errors decide the status even when expanded text was printed.
  return expansion.errors.empty() ? kExpanded : kReported;
}

// Help and version go to stdout with status 0; bad usage is one line on stderr, status 2.
int dispatch(const Command& command) {
  switch (command.kind) {
    case Command::Kind::kHelp:
      std::cout << kUsage;
      return kExpanded;
    case Command::Kind::kVersion:
      std::cout << kVersion;
      return kExpanded;
    case Command::Kind::kBadUsage:
      std::cerr << "error: " << command.error << " (see `quarn-expand --help`)\n";
      return kUsageOrInput;
    case Command::Kind::kRun:
      break;
  }
  return run(command.options);
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  try {
    return dispatch(parse_command(argc, argv));
  } catch (const std::bad_alloc&) {
    std::cerr << "error: out of memory\n";
    return kUsageOrInput;
  }
}
