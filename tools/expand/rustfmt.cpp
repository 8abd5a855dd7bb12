// Running rustfmt through the shell, with its input and output in temporary files.
#include "rustfmt.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace quarn::tool {
namespace {

namespace fs = std::filesystem;

// Formats source text by running rustfmt as a shell command between two temporary files.
// format_with_rustfmt looks the program up on the PATH, writes the input file, runs the command
// and reads the output file back. TemporaryFile removes both files on every way out of that scope,
// exceptions included. An empty result means no formatting took place, and `refused` marks a
// command that ended with a nonzero status.
std::optional<fs::path> find_on_path(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::istringstream dirs{std::string(path)};
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const fs::path candidate = fs::path(dir) / program;
    std::error_code error;
    const fs::file_status status = fs::status(candidate, error);
    if (!error && fs::is_regular_file(status) &&
        (status.permissions() & fs::perms::owner_exec) != fs::perms::none) {
      return candidate;
    }
  }
  return std::nullopt;
}

// A shell word that stands for `text` exactly.
std::string quoted(const std::string& text) {
  // Inside single quotes the shell takes every character literally except the quote itself, which
  // has to close the word, be escaped and reopen it: `a'b` becomes `'a'\''b'`.
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// A file of the temporary directory that is removed with this object.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string_view suffix) {
    std::random_device random;
    const std::string name = "quarn-expand-" + std::to_string(random()) + std::string(suffix);
    path_ = fs::temp_directory_path() / name;
  }
  // A copy would remove the file while the other object still used its path.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    // The error_code overload reports failure without throwing, which matters in a destructor; the
    // file may never have been created.
    std::error_code ignored;
    fs::remove(path_, ignored);
  }

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

Formatted format_with_rustfmt(std::string_view source) {
  const std::optional<fs::path> rustfmt = find_on_path("rustfmt");
  if (!rustfmt) return {};
  try {
    const TemporaryFile input(".rs");
    const TemporaryFile output(".rs");
    {
      // The inner scope closes this stream before rustfmt opens the file.
      std::ofstream out(input.path(), std::ios::binary);
      out << source;
      // Flushing here exposes a failed write, such as a full disk, before rustfmt can be given
      // truncated source.
      if (!out.flush()) return {};
    }
    const std::string command = quoted(rustfmt->string()) + " --edition 2021 < " +
                                quoted(input.path().string()) + " > " +
                                quoted(output.path().string()) + " 2> /dev/null";
    if (std::system(command.c_str()) != 0) return Formatted{std::nullopt, true};
    std::ifstream in(output.path(), std::ios::binary);
    std::ostringstream formatted;
    formatted << in.rdbuf();
    if (!in) return {};
    return Formatted{formatted.str(), false};
  } catch (const fs::filesystem_error&) {
    return {};  // no temporary directory: print unformatted
  }
}

}  // namespace quarn::tool
