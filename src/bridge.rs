//! The seam to the C++ core: token streams cross one group level at a time as plain
//! records (see `src/wire.h`, which `abi` mirrors). A group's contents cross only when the
//! core asks for them, and the core's output names the input trees it keeps by handle, so
//! what the core does not read never crosses in either direction.
//!
//! The shell is built unoptimized like any proc macro in a dev build, where every call costs
//! more than a small helper's work: the helpers of the per-tree and per-record loops are
//! `#[inline(always)]`, which holds at any optimization level.

/// A message of the shell's own internal errors, after the prefix the core gives its own.
macro_rules! internal_error {
    ($text:literal) => {
        concat!("quarn-macros internal error: ", $text)
    };
}

mod abi;
mod body;
mod decode;
mod encode;

pub use abi::Macro;
use abi::{quarn_expand, quarn_result_free, quarn_result_view, Input, Output};
use encode::Host;
use proc_macro::TokenStream;
use std::os::raw::c_void;

pub fn expand_attribute(which: Macro, args: TokenStream, item: TokenStream) -> TokenStream {
    expand(which, args, item)
}

pub fn expand_function(which: Macro, input: TokenStream) -> TokenStream {
    expand(which, TokenStream::new(), input)
}

fn expand(which: Macro, args: TokenStream, item: TokenStream) -> TokenStream {
    let mut host = Host::new();
    let args_level = host.encode(args, true);
    let item_level = host.encode(item, true);
    let (fetch, ask_body) = Host::callbacks();
    let input = Input {
        macro_id: which as u32,
        args: host.level_view(args_level),
        item: host.level_view(item_level),
        host: &mut host as *mut Host as *mut c_void,
        fetch,
        ask_body,
    };
    // SAFETY: `input` and every level it points to live until the call returns; the core
    // reaches `host` only through its callbacks during the call.
    let result = unsafe { quarn_expand(&input) };
    if result.is_null() {
        panic!(internal_error!("the expansion failed"));
    }
    let mut output = Output {
        records: std::ptr::null(),
        len: 0,
        text: std::ptr::null(),
        text_len: 0,
        panicked: 0,
    };
    // SAFETY: `result` is a live result of `quarn_expand`; the view borrows its buffers,
    // which stay valid until `quarn_result_free` below.
    let decoded = unsafe {
        quarn_result_view(result, &mut output);
        let records = slice_or_empty(output.records, output.len);
        let text = slice_or_empty(output.text, output.text_len);
        if output.panicked != 0 {
            Err(panic_message(text))
        } else {
            host.decode(records, text).map_err(String::from)
        }
    };
    // SAFETY: freed once, after the last use of its buffers.
    unsafe { quarn_result_free(result) };
    match decoded {
        Ok(stream) => stream,
        Err(message) => panic!("{message}"),
    }
}

/// # Safety
/// `data` must point to `len` valid elements, or `len` must be 0.
unsafe fn slice_or_empty<'a, T>(data: *const T, len: usize) -> &'a [T] {
    if len == 0 {
        &[]
    } else {
        std::slice::from_raw_parts(data, len)
    }
}

fn panic_message(text: &[u8]) -> String {
    if text.is_empty() {
        "quarn-macros ran out of memory".to_owned()
    } else {
        String::from_utf8_lossy(text).into_owned()
    }
}
