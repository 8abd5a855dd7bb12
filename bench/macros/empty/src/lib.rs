//! An empty proc-macro crate: the floor of a clean proc-macro build.
