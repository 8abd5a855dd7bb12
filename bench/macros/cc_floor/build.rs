//! Compiles an empty C++ file into the static library the proc macro links.

fn main() {
    cc::Build::new()
        .cpp(true)
        .file("src/empty.cpp")
        .compile("empty");
}
