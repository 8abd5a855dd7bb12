// The test host's answers about bodies, against the table the shell's answers (through
// rustc, tests/seam/run.sh) are compared with: both hosts answer alike.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/fixture.h"
#include "support/memory_host.h"

namespace quarn {
namespace {

struct Row {
  std::string body;
  std::string expected;
};

std::vector<Row> read_table() {
  std::ifstream file(std::string(QUARN_SOURCE_DIR) + "/tests/seam/body_shapes.txt");
  std::vector<Row> rows;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with("#")) continue;
    const size_t arrow = line.rfind(" =>");
    if (arrow == std::string::npos) continue;
    rows.push_back(Row{line.substr(0, arrow), line.substr(arrow + 3)});
    rows.back().expected.erase(0, rows.back().expected.find_first_not_of(' '));
  }
  return rows;
}

// The trees of `body`, a part between « and » becoming an invisible group of its trees.
TokenStream trees_of(Fixture& fx, std::string_view body) {
  TokenStream trees;
  bool invisible = false;
  while (true) {
    const size_t mark = body.find(invisible ? "»" : "«");
    TokenStream part = fx.lex_more(body.substr(0, mark));
    if (invisible) {
      trees.push_back(fx.ctx().make_group(Delimiter::None, std::move(part), kCallSite));
    } else {
      append(trees, part);
    }
    if (mark == std::string_view::npos) return trees;
    body.remove_prefix(mark + std::string_view("«").size());
    invisible = !invisible;
  }
}

// The position among `trees` of the tree with `span`.
size_t position_of(const TokenStream& trees, Span span) {
  size_t at = 0;
  while (at < trees.size() && trees[at].span != span) ++at;
  return at;
}

std::string answer_of(const TokenStream& trees, const QuarnBodyShape& shape) {
  if (shape.opens_with_pound != 0) return "pound";
  if (shape.has_invisible_group != 0) return "invisible";
  if (shape.last_start == kCallSite) return "empty";
  return std::to_string(position_of(trees, shape.last_start)) + ".." +
         std::to_string(position_of(trees, shape.last_end));
}

TEST(BodyShapeTest, TheTestHostAnswersAsTheTableSays) {
  const std::vector<Row> rows = read_table();
  ASSERT_GT(rows.size(), 10u) << "the table did not read";
  for (const Row& row : rows) {
    Fixture fx("");
    const TokenStream trees = trees_of(fx, row.body);
    MemoryHost host(fx.ctx());
    EXPECT_EQ(answer_of(trees, host.shape_of_body(trees)), row.expected) << "`" << row.body << "`";
  }
}

}  // namespace
}  // namespace quarn
