//! A proc-macro crate whose build script compiles C++ with `cc`, doing nothing else: the
//! floor of a clean build of such a crate.
