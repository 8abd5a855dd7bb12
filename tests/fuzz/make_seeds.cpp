// Writes a seed corpus for one macro's fuzz target from the repository's fixtures: Rust
// files (whole, and each use of a macro in them) and the string literals of C++ test
// sources (the unit tests' Rust snippets), each in both input encodings.
//
//   quarn_fuzz_seeds OUT_DIR MACRO_ID FILE...
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "lex/lexer.h"

namespace quarn::fuzz {
namespace {

struct Seed {
  std::string args;
  std::string item;
};

// An item the arguments found in C++ snippets can stand on.
constexpr std::string_view kPlainItem = "async fn f() {}";

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text inside the delimiter opening at `open`, nesting counted roughly (strings and
// comments are not skipped); nullopt when it never closes.
std::optional<std::string_view> balanced(std::string_view text, size_t open) {
  const char opener = text[open];
  const char closer = opener == '(' ? ')' : opener == '[' ? ']' : '}';
  size_t depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == opener) ++depth;
    if (text[i] == closer && --depth == 0) return text.substr(open + 1, i - open - 1);
  }
  return std::nullopt;
}

// `#[quarn::NAME(ARGS)] ITEM...` for every quarn attribute; `NAME!(INPUT)` for every use of
// a function-like macro.
void rust_seeds(std::string_view text, bool attribute, std::vector<Seed>& seeds) {
  seeds.push_back(Seed{"", std::string(text)});
  const std::string_view marker = attribute ? "#[quarn" : "select_priv_";
  for (size_t at = text.find(marker); at != std::string_view::npos;
       at = text.find(marker, at + 1)) {
    const size_t open = text.find_first_of(attribute ? "(]" : "(", at);
    if (open == std::string_view::npos) break;
    if (!attribute) {
      if (auto input = balanced(text, open)) seeds.push_back(Seed{"", std::string(*input)});
      continue;
    }
    std::string args;
    size_t end = open;
    if (text[open] == '(') {
      const std::optional<std::string_view> inside = balanced(text, open);
      if (!inside) continue;
      args = *inside;
      end = text.find(']', open + inside->size() + 2);
      if (end == std::string_view::npos) continue;
    }
    seeds.push_back(Seed{args, std::string(text.substr(end + 1))});
  }
}

// The values of the C++ string literals in `text`: "..." with simple escapes and R"(...)".
void cpp_seeds(std::string_view text, bool attribute, std::vector<Seed>& seeds) {
  for (size_t i = 0; i < text.size(); ++i) {
    std::string value;
    if (text.substr(i, 3) == "R\"(") {
      const size_t end = text.find(")\"", i + 3);
      if (end == std::string_view::npos) break;
      value = text.substr(i + 3, end - i - 3);
      i = end + 1;
    } else if (text[i] == '"' && (i == 0 || text[i - 1] != '\'')) {
      size_t j = i + 1;
      for (; j < text.size() && text[j] != '"' && text[j] != '\n'; ++j) {
        if (text[j] != '\\' || j + 1 == text.size()) {
          value.push_back(text[j]);
          continue;
        }
        const char escaped = text[++j];
        value.push_back(escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped);
      }
      i = j;
    } else {
      continue;
    }
    if (value.size() < 2) continue;
    seeds.push_back(Seed{"", value});
    if (attribute) seeds.push_back(Seed{value, std::string(kPlainItem)});
  }
}

uint64_t fnv1a(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ULL;
  for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ULL;
  return hash;
}

void write_seed(const std::filesystem::path& dir, const std::string& bytes) {
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(fnv1a(bytes)));
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

// The tree encoding of a seed whose texts lex.
std::optional<std::string> tree_seed(const Seed& seed, uint32_t which) {
  Context ctx;
  SingleSpan spans(kCallSite);
  Result<TokenStream> args = lex(ctx, seed.args, spans);
  Result<TokenStream> item = lex(ctx, seed.item, spans);
  if (!args || !item) return std::nullopt;
  MacroInput input{takes_args(which) ? std::move(*args) : TokenStream{}, std::move(*item)};
  return write_tree_input(ctx, input);
}

}  // namespace
}  // namespace quarn::fuzz

int main(int argc, char** argv) {
  using namespace quarn::fuzz;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR MACRO_ID FILE...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out(argv[1]);
  const auto which = static_cast<uint32_t>(std::stoul(argv[2]));
  std::filesystem::create_directories(out);
  std::vector<Seed> seeds;
  for (const char* file : std::span(argv + 3, argc - 3)) {
    const std::filesystem::path path(file);
    const std::string text = read_file(path);
    if (path.extension() == ".rs") {
      rust_seeds(text, takes_args(which), seeds);
    } else {
      cpp_seeds(text, takes_args(which), seeds);
    }
  }
  for (const Seed& seed : seeds) {
    if (!takes_args(which) && !seed.args.empty()) continue;
    write_seed(out, write_text_input(seed.args, seed.item));
    if (std::optional<std::string> trees = tree_seed(seed, which)) write_seed(out, *trees);
  }
  return 0;
}
