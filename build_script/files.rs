//! The files the build reads and writes, the variables it reads, and how it stops.

use std::env;
use std::fs;
use std::io;
use std::process;

/// The `.cpp` files under `src`, as paths relative to it with `/` separators.
pub(crate) fn find_sources(src: &str) -> Vec<String> {
    let mut found = Vec::new();
    let mut pending = vec![String::new()];
    while let Some(dir) = pending.pop() {
        let listed = src.to_owned() + "/" + &dir;
        let entries = match fs::read_dir(&listed) {
            Ok(entries) => entries,
            Err(e) => fail(&listed, &e),
        };
        for entry in entries {
            let entry = match entry {
                Ok(entry) => entry,
                Err(e) => fail(&listed, &e),
            };
            let name = dir.clone() + &entry.file_name().to_string_lossy();
            if entry.path().is_dir() {
                pending.push(name + "/");
            } else if name.ends_with(".cpp") {
                found.push(name);
            }
        }
    }
    found
}

pub(crate) fn write_if_changed(path: &str, text: &str) {
    if fs::read_to_string(path).ok().as_deref() != Some(text) {
        if let Err(e) = fs::write(path, text) {
            fail(path, &e);
        }
    }
}

/// The variable's value when it is set and Unicode.
pub(crate) fn var(name: &str) -> Option<String> {
    env::var(name).ok()
}

/// Stops the build at an I/O error, saying on what.
fn fail(what: &str, error: &io::Error) -> ! {
    stop(&format!("{what}: {error}"))
}

/// Stops the build with one line, which cargo shows first, among the build's warnings, and
/// last, as the build script's error output.
pub(crate) fn stop(message: &str) -> ! {
    announce(message);
    end(message)
}

/// Shows the line among the build's warnings, which cargo prints before its report of the
/// failed build script.
pub(crate) fn announce(message: &str) {
    println!("cargo:warning={message}");
}

/// Ends the build script with the line as the last of its error output; a panic would put
/// its location in front of it.
pub(crate) fn end(message: &str) -> ! {
    eprintln!("{message}");
    process::exit(1)
}
