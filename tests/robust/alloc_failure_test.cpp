// Failure inside an expansion: an allocation that fails at any point, or a host that fails
// to deliver or garbles a group, comes out of quarn_expand as a panic result (or, when not
// even that can be made, null), never as an escaped exception or an abort.
//
// This binary links its own heap for the core, which fails on demand, so it holds nothing
// but these tests.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/memory.h"
#include "robust/cases.h"
#include "support/fixture.h"
#include "support/memory_host.h"
#include "wire.h"

namespace {

// Allocations still to succeed before failures begin; negative: none fail.
std::atomic<long> allocations_left{-1};
// Whether every allocation fails once one has (the machine is out of memory), or only one.
std::atomic<bool> failures_persist{false};
std::atomic<bool> failed{false};

bool inject_failure() {
  if (allocations_left.load(std::memory_order_relaxed) < 0) return false;
  if (allocations_left.fetch_sub(1, std::memory_order_relaxed) > 0) return false;
  failed.store(true, std::memory_order_relaxed);
  if (!failures_persist.load(std::memory_order_relaxed)) allocations_left.store(-1);
  return true;
}

}  // namespace

// The core's heap, replaced at link time: the core's own memory.cpp is then never linked.
namespace quarn {

void* allocate(size_t bytes) {
  if (inject_failure()) return nullptr;
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void release(void* memory) { std::free(memory); }

}  // namespace quarn

namespace quarn::robust {
namespace {

constexpr std::string_view kHostFailed =
    "quarn-macros internal error: the host failed to read a group";

// How the host misbehaves on one fetch.
enum class HostFault {
  None,
  Fails,         // the callback reports failure
  TextOutside,   // a token's text lies past the level's pool
  UnknownKind,   // a token kind the seam does not have
  UnknownGroup,  // a delimiter the seam does not have
};

// A host whose allocations never fail and which misbehaves on call number `faulty_fetch` of
// its callbacks.
class TestHost {
 public:
  explicit TestHost(Fixture& fx) : memory_(fx.ctx()) {}

  QuarnInput input(uint32_t which, const TokenStream& args, const TokenStream& item) {
    return QuarnInput{
        which, memory_.encode_level(args), memory_.encode_level(item), this, &fetch, &ask_body};
  }

  HostFault fault = HostFault::None;
  size_t faulty_fetch = 0;
  size_t fetches = 0;

 private:
  static int32_t fetch(void* host, uint32_t handle, uint32_t flags, QuarnLevel* out) {
    auto& self = *static_cast<TestHost*>(host);
    const long left = allocations_left.exchange(-1);  // the host's memory is not the core's
    int32_t status = MemoryHost::fetch_callback()(self.memory_.host(), handle, flags, out);
    if (status == 0 && self.fetches++ == self.faulty_fetch) status = self.garble(*out);
    allocations_left.store(left);
    return status;
  }

  static int32_t ask_body(void* host, uint32_t handle, QuarnBodyShape* out) {
    auto& self = *static_cast<TestHost*>(host);
    const long left = allocations_left.exchange(-1);
    int32_t status = MemoryHost::ask_body_callback()(self.memory_.host(), handle, out);
    // An answer has no level to garble; it can fail.
    if (status == 0 && self.fetches++ == self.faulty_fetch && self.fault == HostFault::Fails) {
      status = 1;
    }
    allocations_left.store(left);
    return status;
  }

  int32_t garble(QuarnLevel& level) {
    if (fault == HostFault::Fails) return 1;
    if (fault == HostFault::None || level.len == 0) return 0;
    garbled_.assign(level.tokens, level.tokens + level.len);
    QuarnWireToken& token = garbled_.front();
    if (fault == HostFault::TextOutside) {
      token.text_start = static_cast<uint32_t>(level.text_len);
      token.text_len = 1;
    }
    if (fault == HostFault::UnknownKind) token.kind = 9;
    if (fault == HostFault::UnknownGroup)
      token = QuarnWireToken{QUARN_GROUP, 7, 0, 0, 0, 0, 0, 0, 0, 0};
    level.tokens = garbled_.data();
    return 0;
  }

  MemoryHost memory_;
  std::vector<QuarnWireToken> garbled_;
};

struct Outcome {
  bool null = false;
  bool panicked = false;
  std::string text;  // the panic message, or the records and texts as bytes
};

Outcome expand(const QuarnInput& input) {
  QuarnResult* result = quarn_expand(&input);
  allocations_left.store(-1);
  Outcome outcome;
  if (result == nullptr) {
    outcome.null = true;
    return outcome;
  }
  QuarnOutput output{};
  quarn_result_view(result, &output);
  outcome.panicked = output.panicked != 0;
  outcome.text.assign(reinterpret_cast<const char*>(output.records),
                      output.len * sizeof(QuarnWireOut));
  outcome.text.append(reinterpret_cast<const char*>(output.text), output.text_len);
  quarn_result_free(result);
  return outcome;
}

class FailureTest : public ::testing::TestWithParam<MacroCase> {
 protected:
  // The expansion with nothing failing, with a fresh host as every run has.
  Outcome reference() {
    Fixture fx(GetParam().item);
    const TokenStream args = fx.lex_more(GetParam().args);
    TestHost host(fx);
    return expand(host.input(GetParam().which, args, fx.tokens()));
  }
};

TEST_P(FailureTest, AnyFailingAllocationEndsInAPanicOrNull) {
  const Outcome expected = reference();
  ASSERT_FALSE(expected.null);
  for (const bool persist : {false, true}) {
    for (long n = 0;; ++n) {
      ASSERT_LT(n, 1'000'000) << "the expansion never ends";
      Fixture fx(GetParam().item);
      const TokenStream args = fx.lex_more(GetParam().args);
      TestHost host(fx);
      const QuarnInput input = host.input(GetParam().which, args, fx.tokens());
      failed = false;
      failures_persist = persist;
      allocations_left = n;
      const Outcome outcome = expand(input);
      if (!failed) {
        EXPECT_EQ(outcome.text, expected.text) << "unlike the reference, allocation " << n;
        // The result itself is allocated, so at least one run failed.
        EXPECT_GT(n, 0);
        break;
      }
      if (outcome.null) continue;
      // Out of memory is a panic with an empty message (the shell words it); once memory is
      // back, a panic the macro itself raises is fine too. Never a result with trees.
      EXPECT_TRUE(outcome.panicked) << "allocation " << n << " failed, yet trees came out";
      if (persist) {
        EXPECT_EQ(outcome.text, "") << "allocation " << n;
      }
    }
  }
}

TEST_P(FailureTest, AFailingOrGarblingHostIsAnInternalErrorPanic) {
  const Outcome expected = reference();
  for (const HostFault fault : {HostFault::Fails, HostFault::TextOutside, HostFault::UnknownKind,
                                HostFault::UnknownGroup}) {
    for (size_t k = 0;; ++k) {
      ASSERT_LT(k, 100'000u);
      Fixture fx(GetParam().item);
      const TokenStream args = fx.lex_more(GetParam().args);
      TestHost host(fx);
      host.fault = fault;
      host.faulty_fetch = k;
      const Outcome outcome = expand(host.input(GetParam().which, args, fx.tokens()));
      ASSERT_FALSE(outcome.null);
      if (host.fetches <= k) {
        EXPECT_EQ(outcome.text, expected.text);
        break;
      }
      // A garbled level that the core reads is an internal error; one it only passes
      // along may never be looked at.
      if (!outcome.panicked) continue;
      EXPECT_TRUE(outcome.text.starts_with("quarn-macros internal error: ")) << outcome.text;
      if (fault == HostFault::Fails) {
        EXPECT_EQ(outcome.text, kHostFailed);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Robust, FailureTest, ::testing::ValuesIn(kMacroCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn::robust
