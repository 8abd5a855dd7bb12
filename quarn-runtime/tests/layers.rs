//! The runtime's modules stand in layers: no file reaches, through its `use` lines or the
//! paths in its code, a file that reaches it back, and no folder's files reach a folder
//! whose files reach them back. The crate root, which only declares modules and re-exports,
//! stands apart.

use std::collections::{BTreeMap, BTreeSet};
use std::fs;
use std::path::Path;

/// Files or folders, each with what it reaches.
type Graph = BTreeMap<String, BTreeSet<String>>;

/// A checker's case: its name, its files (path and text), whether they loop among files and
/// whether among folders.
type Case = (
    &'static str,
    &'static [(&'static str, &'static str)],
    bool,
    bool,
);

#[test]
fn the_runtime_has_no_loop_among_files_or_folders() {
    let root = Path::new(env!("CARGO_MANIFEST_DIR")).join("src");
    let mut files = Vec::new();
    read_tree(&root, "", &mut files);
    let (files, folders) = graphs(&files);
    assert!(files.len() > 10, "read only {files:?}");
    assert_eq!(cycle(&files), None, "files in a loop");
    assert_eq!(cycle(&folders), None, "folders in a loop");
}

#[test]
fn loops_are_found_however_the_path_is_written() {
    let cases: &[Case] = &[
        (
            "a folder module and its child",
            &[
                ("a/mod.rs", "mod b;\npub use b::X;\npub struct Y;"),
                ("a/b.rs", "use super::Y;\npub struct X;"),
            ],
            true,
            false,
        ),
        (
            "a path in the code, not in a use line",
            &[
                ("a.rs", "pub fn f() { crate::b::g() }"),
                ("b.rs", "use crate::a::f;"),
            ],
            true,
            false,
        ),
        (
            "a group in a use line",
            &[
                ("a.rs", "use crate::{b::g, c};"),
                ("b.rs", "use crate::a::{self, f};"),
                ("c.rs", ""),
            ],
            true,
            false,
        ),
        (
            "folders whose files reach each other's other files",
            &[
                ("x/mod.rs", "pub(crate) mod one;\npub(crate) mod three;"),
                ("x/one.rs", "use crate::y::two::T;"),
                ("x/three.rs", ""),
                ("y/mod.rs", "pub(crate) mod two;"),
                ("y/two.rs", "use crate::x::three::U;"),
            ],
            false,
            true,
        ),
        (
            "paths in comments and strings",
            &[
                (
                    "a.rs",
                    "// crate::b::g\n/* crate::b::g */\nconst S: &str = \"crate::b::g\";",
                ),
                ("b.rs", "use crate::a::S;"),
            ],
            false,
            false,
        ),
        (
            "layers",
            &[
                ("lib.rs", "mod a;\nmod b;\npub use a::f;"),
                ("a.rs", "use crate::b::{self, g};\npub fn f() { b::g() }"),
                ("b.rs", "use std::sync::Arc;\npub fn g() {}"),
            ],
            false,
            false,
        ),
    ];
    for (case, files, file_loop, folder_loop) in cases {
        let files: Vec<(String, String)> = files
            .iter()
            .map(|(path, text)| (path.to_string(), text.to_string()))
            .collect();
        let (files, folders) = graphs(&files);
        assert_eq!(
            cycle(&files).is_some(),
            *file_loop,
            "{case}: files {files:?}"
        );
        assert_eq!(
            cycle(&folders).is_some(),
            *folder_loop,
            "{case}: folders {folders:?}"
        );
    }
}

/// Appends every `.rs` file under `dir` as (its path under the source root, its text).
fn read_tree(dir: &Path, prefix: &str, files: &mut Vec<(String, String)>) {
    let mut entries: Vec<_> = fs::read_dir(dir)
        .unwrap_or_else(|e| panic!("{}: {e}", dir.display()))
        .map(|entry| entry.expect("a directory entry").path())
        .collect();
    entries.sort();
    for path in entries {
        let name = path
            .file_name()
            .and_then(|n| n.to_str())
            .expect("a UTF-8 name");
        let relative = format!("{prefix}{name}");
        if path.is_dir() {
            read_tree(&path, &format!("{relative}/"), files);
        } else if name.ends_with(".rs") {
            let text = fs::read_to_string(&path).expect("a readable source");
            files.push((relative, text));
        }
    }
}

/// The module path of a source file: `a/b.rs` and `a/b/mod.rs` are `a::b`, `lib.rs` the
/// root; and the folder it lies in.
fn module_of(file: &str) -> (Vec<String>, String) {
    let stem = file.strip_suffix(".rs").expect("a .rs file");
    let mut path: Vec<String> = stem.split('/').map(str::to_owned).collect();
    let folder = match stem.rfind('/') {
        Some(slash) => format!("{}/", &stem[..slash]),
        None => String::new(),
    };
    if matches!(path.last().map(String::as_str), Some("mod" | "lib")) {
        path.pop();
    }
    (path, folder)
}

/// What each file, and each folder, reaches; the crate root is left out.
fn graphs(files: &[(String, String)]) -> (Graph, Graph) {
    let modules: BTreeMap<Vec<String>, &str> = files
        .iter()
        .map(|(file, _)| (module_of(file).0, file.as_str()))
        .collect();
    let mut file_graph = Graph::new();
    let mut folder_graph = Graph::new();
    for (file, text) in files {
        let (module, folder) = module_of(file);
        if module.is_empty() {
            continue;
        }
        let reached = file_graph.entry(file.clone()).or_default();
        folder_graph.entry(folder.clone()).or_default();
        for path in paths(&tokens(text)) {
            let Some(target) = resolve(&module, &path, &modules) else {
                continue;
            };
            if target.is_empty() || target == module {
                continue;
            }
            let target_file = modules[&target];
            reached.insert(target_file.to_owned());
            let target_folder = module_of(target_file).1;
            if target_folder != folder {
                folder_graph
                    .entry(folder.clone())
                    .or_default()
                    .insert(target_folder);
            }
        }
    }
    (file_graph, folder_graph)
}

/// The module a path written in `module` names, through its longest prefix that is one;
/// `None` for paths into other crates.
fn resolve(
    module: &[String],
    path: &[String],
    modules: &BTreeMap<Vec<String>, &str>,
) -> Option<Vec<String>> {
    let mut base = module.to_vec();
    let mut rest = path;
    match path.first().map(String::as_str) {
        Some("crate") => {
            base.clear();
            rest = &path[1..];
        }
        Some("self") => rest = &path[1..],
        Some("super") => {
            while rest.first().map(String::as_str) == Some("super") {
                base.pop();
                rest = &rest[1..];
            }
        }
        Some(child) => {
            let mut child_path = module.to_vec();
            child_path.push(child.to_owned());
            if !modules.contains_key(&child_path) {
                return None;
            }
        }
        None => return None,
    }
    for segment in rest.iter().filter(|segment| *segment != "self") {
        base.push(segment.clone());
        if !modules.contains_key(&base) {
            base.pop();
            break;
        }
    }
    Some(base)
}

/// The text's identifiers and punctuation, without comments, strings and whitespace.
fn tokens(text: &str) -> Vec<String> {
    let chars: Vec<char> = text.chars().collect();
    let mut tokens = Vec::new();
    let mut at = 0;
    while at < chars.len() {
        let c = chars[at];
        let next = chars.get(at + 1).copied();
        if c == '/' && next == Some('/') {
            while at < chars.len() && chars[at] != '\n' {
                at += 1;
            }
        } else if c == '/' && next == Some('*') {
            at += 2;
            while at < chars.len() && !(chars[at] == '*' && chars.get(at + 1) == Some(&'/')) {
                at += 1;
            }
            at += 2;
        } else if c == '"' {
            at += 1;
            while at < chars.len() && chars[at] != '"' {
                at += if chars[at] == '\\' { 2 } else { 1 };
            }
            at += 1;
        } else if c.is_alphanumeric() || c == '_' {
            let start = at;
            while at < chars.len() && (chars[at].is_alphanumeric() || chars[at] == '_') {
                at += 1;
            }
            tokens.push(chars[start..at].iter().collect());
        } else if c == ':' && next == Some(':') {
            tokens.push("::".to_owned());
            at += 2;
        } else {
            if !c.is_whitespace() {
                tokens.push(c.to_string());
            }
            at += 1;
        }
    }
    tokens
}

/// Every path the tokens write: each one a `use` line names, its groups spelled out, and
/// each `a::b::c` elsewhere.
fn paths(tokens: &[String]) -> Vec<Vec<String>> {
    let mut paths = Vec::new();
    let mut at = 0;
    while at < tokens.len() {
        if tokens[at] == "use" {
            at = use_tree(tokens, at + 1, &mut Vec::new(), &mut paths);
        } else if is_ident(&tokens[at]) && (at == 0 || tokens[at - 1] != "::") {
            let mut path = vec![tokens[at].clone()];
            while tokens.get(at + 1).map(String::as_str) == Some("::")
                && tokens.get(at + 2).is_some_and(|t| is_ident(t))
            {
                path.push(tokens[at + 2].clone());
                at += 2;
            }
            if path.len() > 1 {
                paths.push(path);
            }
        }
        at += 1;
    }
    paths
}

/// Reads the use tree at `at` below `prefix` into `paths`; gives where it ends.
fn use_tree(
    tokens: &[String],
    mut at: usize,
    prefix: &mut Vec<String>,
    paths: &mut Vec<Vec<String>>,
) -> usize {
    let depth = prefix.len();
    while at < tokens.len() {
        match tokens[at].as_str() {
            "::" => {}
            "{" => {
                loop {
                    at = use_tree(tokens, at + 1, prefix, paths);
                    if tokens.get(at).map(String::as_str) != Some(",") {
                        break;
                    }
                }
                prefix.truncate(depth);
                return at + 1;
            }
            "as" => at += 1,
            "," | "}" | ";" => {
                paths.push(prefix.clone());
                prefix.truncate(depth);
                return at;
            }
            "*" => {}
            segment => prefix.push(segment.to_owned()),
        }
        at += 1;
    }
    at
}

fn is_ident(token: &str) -> bool {
    token
        .chars()
        .next()
        .is_some_and(|c| c.is_alphabetic() || c == '_')
}

/// A loop in `graph`, as the nodes along it, if there is one.
fn cycle(graph: &Graph) -> Option<Vec<String>> {
    let mut done = BTreeSet::new();
    for start in graph.keys() {
        let mut path = Vec::new();
        if let Some(found) = visit(graph, start, &mut path, &mut done) {
            return Some(found);
        }
    }
    None
}

fn visit(
    graph: &Graph,
    node: &str,
    path: &mut Vec<String>,
    done: &mut BTreeSet<String>,
) -> Option<Vec<String>> {
    if let Some(at) = path.iter().position(|n| n == node) {
        let mut found = path[at..].to_vec();
        found.push(node.to_owned());
        return Some(found);
    }
    if done.contains(node) {
        return None;
    }
    path.push(node.to_owned());
    for next in graph.get(node).into_iter().flatten() {
        if let Some(found) = visit(graph, next, path, done) {
            return Some(found);
        }
    }
    path.pop();
    done.insert(node.to_owned());
    None
}
