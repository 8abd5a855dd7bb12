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

// Turns the command line into one run of the expander. main answers `--help`, parses the options
// and calls run, which reads the whole input, expands it, optionally passes the result through
// rustfmt, and prints it. Expanded source goes to standard output, while diagnostics and notes go
// to standard error, so the output can be piped on its own. The exit status follows from whether
// the input could be read and whether errors were reported.
constexpr std::string_view kUsage =
    "usage: quarn-expand [--plain] [FILE]\n"
    "\n"
    "Prints FILE (standard input when it is absent or `-`) with every item that carries\n"
    "#[quarn::main], #[quarn::test], #[quarn::main_rt] or #[quarn::test_rt] (or #[main],\n"
    "#[test] imported from quarn) replaced by what the attribute generates, and reports the\n"
    "errors the attributes report, as the compiler does.\n"
    "\n"
    "  --plain   lay the output out by the tool's own rules, without rustfmt\n"
    "  --help    print this text\n"
    "\n"
    "Exit status: 0 expanded, 1 an error was reported, 2 bad usage or unreadable input.\n";

constexpr int kExpanded = 0;
constexpr int kReported = 1;
constexpr int kUsageOrInput = 2;

struct Options {
  bool plain = false;
  std::optional<std::string> path;  // absent: standard input
};

// Returns nothing on bad usage: an unknown option or a second input. `--plain` may stand before or
// after the input.
std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  bool have_input = false;
  for (int index = 1; index < argc; ++index) {
    const std::string_view arg = argv[index];
    if (arg == "--plain") {
      options.plain = true;
      continue;
    }
    // A lone `-` has size 1 and so passes as an input, while `-x` is refused as an option.
    if (have_input || (arg.size() > 1 && arg[0] == '-')) return std::nullopt;
    // Set for `-` as well, which leaves `path` absent; otherwise `- file.rs` would be accepted as
    // a single input.
    have_input = true;
    if (arg != "-") options.path = std::string(arg);
  }
  return options;
}

bool wants_help(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) {
    if (std::string_view(argv[index]) == "--help") return true;
  }
  return false;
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

}  // namespace

int main(int argc, char** argv) {
  // Has to come before any input or output on the standard streams.
  std::ios::sync_with_stdio(false);
  // Checked ahead of parse_options, which would reject `--help` as an unknown option.
  if (wants_help(argc, argv)) {
    std::cout << kUsage;
    return kExpanded;
  }
  const std::optional<Options> options = parse_options(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return kUsageOrInput;
  }
  try {
    return run(*options);
  } catch (const std::bad_alloc&) {
    std::cerr << "error: out of memory\n";
    return kUsageOrInput;
  }
}
