// Decoding of host levels and encoding of output records.
#include "wire_codec.h"

#include <utility>

#include "base/str.h"
#include "token/internal_messages.h"

namespace quarn {

namespace {

// The steps of the codec's loops, inlined into them: they run for every tree that crosses.
//
// Fills `tree`, a default tree, from its record; returns what is wrong with the record (a
// text of the internal catalogue), or null.
QUARN_INLINE const StringView* decode_token(const QuarnWireToken& wire, const QuarnLevel& level,
                                            TokenTree& tree) {
  if (size_t{wire.text_start} + wire.text_len > level.text_len) {
    return &internal_msg::kTextOutsideLevel;
  }
  tree.span = wire.span;
  tree.handle = wire.handle;
  switch (wire.kind) {
    case QUARN_IDENT:
      tree.kind = TokenKind::Ident;
      tree.set_raw(wire.flag != 0);
      break;
    case QUARN_PUNCT:
      tree.kind = TokenKind::Punct;
      tree.set_spacing(wire.flag != 0 ? Spacing::Joint : Spacing::Alone);
      tree.punct = static_cast<char>(wire.punct);
      tree.text = Context::punct_text(tree.punct);
      if (tree.text.empty()) return &internal_msg::kNotPunctuation;
      return nullptr;
    case QUARN_LITERAL:
      tree.kind = TokenKind::Literal;  // a default tree's form is Host, the input's
      break;
    case QUARN_GROUP:
      if (wire.flag > static_cast<uint8_t>(Delimiter::None))
        return &internal_msg::kUnknownDelimiter;
      tree.kind = TokenKind::Group;
      tree.set_delimiter(static_cast<Delimiter>(wire.flag));
      tree.open = wire.open_span;
      tree.close = wire.close_span;
      break;
    default:
      return &internal_msg::kUnknownTokenKind;
  }
  tree.text =
      StringView(reinterpret_cast<const char*>(level.text) + wire.text_start, wire.text_len);
  return nullptr;
}

// Returns where the text begins, taken before the append. An offset stays right when the pool
// moves as it grows; a pointer would not.
QUARN_INLINE uint32_t push_text(String& pool, StringView text) {
  const auto start = static_cast<uint32_t>(pool.size());
  pool.append(text);
  return start;
}

// An input leaf goes back by its handle, so the host neither reads its text nor makes it
// anew; the handle stays only on trees whose kind, text and flag are the input's.
QUARN_INLINE void encode_leaf(Context& ctx, const TokenTree& tree, Vec<QuarnWireOut>& records,
                              String& pool) {
  QuarnWireOut record{};
  record.span = tree.span;
  record.handle = tree.handle;
  if (tree.handle != kNoHandle && !tree.is_group()) {
    record.kind = QUARN_OUT_LEAF_HOST;
    records.push_back(record);
    return;
  }
  switch (tree.kind) {
    case TokenKind::Ident:
      record.kind = QUARN_OUT_IDENT;
      record.flag = tree.raw() ? 1 : 0;
      break;
    case TokenKind::Punct:
      if (tree.text.empty()) return ctx.fail(internal_msg::kNotPunctuation);
      record.kind = QUARN_OUT_PUNCT;
      record.flag = tree.spacing() == Spacing::Joint ? 1 : 0;
      record.punct = static_cast<uint8_t>(tree.text[0]);
      records.push_back(record);
      return;
    case TokenKind::Literal:
      switch (tree.literal_form()) {
        case LiteralForm::Host:
          return ctx.fail(internal_msg::kLiteralWithoutHandle);
        case LiteralForm::String:
          record.kind = QUARN_OUT_STRING;
          break;
        case LiteralForm::Usize:
          record.kind = QUARN_OUT_USIZE;
          break;
        case LiteralForm::Source:
          record.kind = QUARN_OUT_LITERAL_SOURCE;
          break;
      }
      break;
    case TokenKind::Group:
      return ctx.fail(internal_msg::kGroupIsNoLeaf);
  }
  record.text_start = push_text(pool, tree.text);
  record.text_len = static_cast<uint32_t>(tree.text.size());
  records.push_back(record);
}

}  // namespace

StringView decode_level(const QuarnLevel& level, TokenStream& out) {
  out.reserve(out.size() + level.len);
  for (size_t i = 0; i < level.len && !out.lost(); ++i) {
    TokenTree tree;
    if (const StringView* fault = decode_token(level.tokens[i], level, tree)) {
      return *fault;
    }
    out.push_back(tree);
  }
  return {};
}

StringView HostGroupSource::fetch(uint32_t handle, bool names, TokenStream& out) {
  QuarnLevel level{};
  const uint32_t flags = names ? 0 : QUARN_FETCH_NO_NAMES;
  if (fetch_(host_, handle, flags, &level) != 0) return internal_msg::kHostFailedToRead;
  return decode_level(level, out);
}

StringView HostGroupSource::ask_body(uint32_t handle, BodyShape& out) {
  QuarnBodyShape shape{};
  if (ask_body_(host_, handle, &shape) != 0) return internal_msg::kHostFailedToRead;
  out = BodyShape{shape.opens_with_pound != 0, shape.has_invisible_group != 0, shape.last_start,
                  shape.last_end};
  return {};
}

StringView HostGroupSource::read(void* self, uint32_t handle, bool names, TokenStream& out) {
  return static_cast<HostGroupSource*>(self)->fetch(handle, names, out);
}

StringView HostGroupSource::ask(void* self, uint32_t handle, BodyShape& out) {
  return static_cast<HostGroupSource*>(self)->ask_body(handle, out);
}

void encode_stream(Context& ctx, const TokenStream& trees, Vec<QuarnWireOut>& records,
                   String& pool) {
  // Room for a usual expansion, so the buffers seldom grow.
  records.reserve(256);
  pool.reserve(1024);
  WalkStack stack(WalkLevel{&trees, 0});
  while (!stack.empty()) {
    WalkLevel& level = stack.top();
    // The level's trees up to the next made group, which the walk enters.
    const TokenTree* const first = level.trees->data() + level.next;
    const TokenTree* const last = level.trees->data() + level.trees->size();
    const TokenTree* tree = first;
    for (; tree != last && (!tree->is_group() || tree->contents_index == kNoHandle); ++tree) {
      if (tree->is_group()) {
        records.push_back(
            QuarnWireOut{QUARN_OUT_GROUP_HOST, 0, 0, 0, tree->span, 0, 0, tree->handle});
      } else {
        encode_leaf(ctx, *tree, records, pool);
      }
    }
    if (tree == last) {
      stack.pop();
      if (!stack.empty())
        records.push_back(QuarnWireOut{QUARN_OUT_GROUP_CLOSE, 0, 0, 0, 0, 0, 0, 0});
      continue;
    }
    level.next += static_cast<size_t>(tree - first) + 1;
    const TokenStream& inside = ctx.contents(*tree);
    const auto count = static_cast<uint32_t>(inside.size());
    records.push_back(QuarnWireOut{QUARN_OUT_GROUP_OPEN, static_cast<uint8_t>(tree->delimiter()), 0,
                                   0, tree->span, 0, count, 0});
    stack.push(WalkLevel{&inside, 0});  // `level` is not used after this
  }
}

}  // namespace quarn
