//! The records and the entry point of `src/wire.h`, mirrored declaration by declaration;
//! change both together.

use std::os::raw::c_void;

/// The macros of the core, numbered as `QuarnMacro`.
#[derive(Clone, Copy)]
#[repr(u32)]
pub enum Macro {
    Main = 0,
    MainRt = 1,
    Test = 2,
    TestRt = 3,
    MainFail = 4,
    TestFail = 5,
    SelectDeclareOutputEnum = 6,
    SelectCleanPattern = 7,
}

pub const IDENT: u8 = 0;
pub const PUNCT: u8 = 1;
pub const LITERAL: u8 = 2;
pub const GROUP: u8 = 3;

pub const OUT_IDENT: u8 = 0;
pub const OUT_PUNCT: u8 = 1;
pub const OUT_LEAF_HOST: u8 = 2;
pub const OUT_STRING: u8 = 3;
pub const OUT_USIZE: u8 = 4;
pub const OUT_LITERAL_SOURCE: u8 = 5;
pub const OUT_GROUP_HOST: u8 = 6;
pub const OUT_GROUP_OPEN: u8 = 7;
pub const OUT_GROUP_CLOSE: u8 = 8;

#[repr(C)]
#[derive(Clone, Copy)]
pub struct WireToken {
    pub kind: u8,
    pub flag: u8,
    pub punct: u8,
    pub reserved: u8,
    pub span: u32,
    pub text_start: u32,
    pub text_len: u32,
    pub handle: u32,
    pub open_span: u32,
    pub close_span: u32,
}

#[repr(C)]
pub struct Level {
    pub tokens: *const WireToken,
    pub len: usize,
    pub text: *const u8,
    pub text_len: usize,
}

/// Fetch flag: idents may cross without their texts.
pub const FETCH_NO_NAMES: u32 = 1;

pub type Fetch = extern "C" fn(host: *mut c_void, handle: u32, flags: u32, out: *mut Level) -> i32;

#[repr(C)]
pub struct BodyShape {
    pub opens_with_pound: u8,
    pub has_invisible_group: u8,
    pub reserved: [u8; 2],
    pub last_start: u32,
    pub last_end: u32,
}

pub type AskBody = extern "C" fn(host: *mut c_void, handle: u32, out: *mut BodyShape) -> i32;

#[repr(C)]
pub struct Input {
    pub macro_id: u32,
    pub args: Level,
    pub item: Level,
    pub host: *mut c_void,
    pub fetch: Fetch,
    pub ask_body: AskBody,
}

#[repr(C)]
#[derive(Clone, Copy)]
pub struct WireOut {
    pub kind: u8,
    pub flag: u8,
    pub punct: u8,
    pub reserved: u8,
    pub span: u32,
    pub text_start: u32,
    pub text_len: u32,
    pub handle: u32,
}

#[repr(C)]
pub struct Output {
    pub records: *const WireOut,
    pub len: usize,
    pub text: *const u8,
    pub text_len: usize,
    pub panicked: i32,
}

#[repr(C)]
pub struct CoreResult {
    _opaque: [u8; 0],
}

extern "C" {
    pub fn quarn_expand(input: *const Input) -> *mut CoreResult;
    pub fn quarn_result_view(result: *const CoreResult, out: *mut Output);
    pub fn quarn_result_free(result: *mut CoreResult);
}
