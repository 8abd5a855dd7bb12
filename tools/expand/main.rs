//! `quarn-expand` is a C++ program: `build.rs` compiles it with the macros' core, and its
//! `main` is the C++ one. This crate exists so that `cargo install` can build and install it.
#![no_main]
