// The seam between the Rust shell and the core: plain C records, one group level at a time.
// src/bridge.rs mirrors every declaration here; change both together.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QUARN_NO_HANDLE UINT32_MAX

enum QuarnTokenKind {
  QUARN_IDENT = 0,
  QUARN_PUNCT = 1,
  QUARN_LITERAL = 2,
  QUARN_GROUP = 3,
};

// One input tree. Texts are byte ranges of the level's text pool; a punct has none.
typedef struct QuarnWireToken {
  uint8_t kind;   // QuarnTokenKind
  uint8_t flag;   // ident: raw; punct: 1 when joint; group: 0 ( ) 1 { } 2 [ ] 3 invisible
  uint8_t punct;  // punct: its character, one of the ASCII punctuation characters
  uint8_t reserved;
  uint32_t span;  // a group's whole span
  uint32_t text_start;
  uint32_t text_len;
  // The host's index of the tree, by which the output may name it: always for a literal or
  // a group, and for an ident or a punct when the host keeps them (else QUARN_NO_HANDLE).
  uint32_t handle;
  uint32_t open_span;
  uint32_t close_span;
} QuarnWireToken;

typedef struct QuarnLevel {
  const QuarnWireToken* tokens;
  size_t len;
  const uint8_t* text;
  size_t text_len;
} QuarnLevel;

// Fetch flags. A host may ignore them and always send everything.
enum QuarnFetchFlags {
  // Idents may come without their texts (text_len 0, flag 0): the reader looks only at
  // their kind, span and handle, and prints them back by handle.
  QUARN_FETCH_NO_NAMES = 1,
};

// Fills `out` with the level inside group `handle`; the buffers stay valid until the
// expansion returns. Returns 0 on success. Must not unwind.
typedef int32_t (*QuarnFetch)(void* host, uint32_t handle, uint32_t flags, QuarnLevel* out);

// What the core needs of a function's body that goes back to the host unchanged, asked
// instead of fetching the body's level. The body's statements are its top-level trees cut
// after each `;` punct; its last statement is the trees after the last `;`, or, when
// nothing follows that `;`, the trees after the `;` before it (or from the body's start) up
// to and including it. When either flag is set the spans are 0 (the host stops reading
// there), and the core fetches the level, as it does for any other need.
typedef struct QuarnBodyShape {
  uint8_t opens_with_pound;     // 1: its first tree is a `#` punct (an inner attribute may open it)
  uint8_t has_invisible_group;  // 1: one of its trees is an invisible group (it may hold a `;`)
  uint8_t reserved[2];
  uint32_t last_start;  // the span of the last statement's first tree; 0 for an empty body
  uint32_t last_end;    // the span of its last tree; 0 for an empty body
} QuarnBodyShape;

// Fills `out` for group `handle`. Returns 0 on success. Must not unwind.
typedef int32_t (*QuarnAskBody)(void* host, uint32_t handle, QuarnBodyShape* out);

enum QuarnMacro {
  QUARN_MAIN = 0,
  QUARN_MAIN_RT = 1,
  QUARN_TEST = 2,
  QUARN_TEST_RT = 3,
  QUARN_MAIN_FAIL = 4,
  QUARN_TEST_FAIL = 5,
  QUARN_SELECT_DECLARE_OUTPUT_ENUM = 6,
  QUARN_SELECT_CLEAN_PATTERN = 7,
};

typedef struct QuarnInput {
  uint32_t macro_id;  // QuarnMacro
  QuarnLevel args;    // an attribute's arguments; empty for function-like macros
  QuarnLevel item;    // the item, or a function-like macro's input
  void* host;
  QuarnFetch fetch;
  QuarnAskBody ask_body;  // null: the host answers no question, and every body is fetched
} QuarnInput;

enum QuarnOutKind {
  QUARN_OUT_IDENT = 0,           // text, flag: raw
  QUARN_OUT_PUNCT = 1,           // punct: the character, flag: 1 when joint
  QUARN_OUT_LEAF_HOST = 2,       // handle: the input ident, punct or literal, exactly as written
  QUARN_OUT_STRING = 3,          // text: the value; the host quotes and escapes it
  QUARN_OUT_USIZE = 4,           // text: decimal digits
  QUARN_OUT_LITERAL_SOURCE = 5,  // text: literal source text
  QUARN_OUT_GROUP_HOST = 6,      // handle: the input group, contents unchanged
  QUARN_OUT_GROUP_OPEN = 7,      // flag: delimiter, text_len: how many trees it holds; the
                                 // trees up to the matching close
  QUARN_OUT_GROUP_CLOSE = 8,
};

// One output record, in pre-order. `span` is the span to give the tree (for a group
// open, the span of the whole group).
typedef struct QuarnWireOut {
  uint8_t kind;  // QuarnOutKind
  uint8_t flag;
  uint8_t punct;
  uint8_t reserved;
  uint32_t span;
  uint32_t text_start;
  uint32_t text_len;
  uint32_t handle;
} QuarnWireOut;

typedef struct QuarnOutput {
  const QuarnWireOut* records;
  size_t len;
  const uint8_t* text;
  size_t text_len;
  int32_t panicked;  // nonzero: `text` is the panic message and there are no records
} QuarnOutput;

typedef struct QuarnResult QuarnResult;

// Runs one macro. Never throws: whatever goes wrong inside becomes a panic result. Returns
// null only when not even the result (or its panic message) could be allocated. The result
// is freed with quarn_result_free.
QuarnResult* quarn_expand(const QuarnInput* input);
void quarn_result_view(const QuarnResult* result, QuarnOutput* out);
void quarn_result_free(QuarnResult* result);

#ifdef __cplusplus
}
#endif
