//! The shell's answer about bodies, computed inside rustc on rustc's own trees: `shapes!`
//! reads the table of bodies and expands to each body, its expected answer and the answer
//! of the shell's code (src/bridge/body.rs, compiled in here as it is).
extern crate proc_macro;

#[path = "../../src/bridge/body.rs"]
mod body;

use proc_macro::{Delimiter, Group, Literal, TokenStream, TokenTree};
use std::str::FromStr;

/// `shapes!("FILE")`: `[(body, expected, answer), ...]` for every line of the table.
#[proc_macro]
pub fn shapes(input: TokenStream) -> TokenStream {
    let path = input.to_string();
    let table = std::fs::read_to_string(path.trim_matches('"')).expect("the table reads");
    let mut rows = String::from("[");
    for line in table.lines().filter(|line| !line.starts_with('#')) {
        let (body, expected) = line.rsplit_once(" =>").expect("a line holds `=>`");
        let shape = body::shape_of(trees_of(body).into_iter());
        let answer = answer_of(&shape);
        for text in [body, expected.trim(), &answer] {
            rows += &Literal::string(text).to_string();
            rows += ", ";
        }
    }
    rows += "]";
    TokenStream::from_str(&rows).expect("the rows lex")
}

/// The trees of `body`, a part between « and » becoming an invisible group of its trees.
fn trees_of(body: &str) -> Vec<TokenTree> {
    let mut trees = Vec::new();
    for (i, part) in body.split(['«', '»']).enumerate() {
        let stream = TokenStream::from_str(part).expect("the body lexes");
        if i % 2 == 1 {
            trees.push(TokenTree::Group(Group::new(Delimiter::None, stream)));
        } else {
            trees.extend(stream);
        }
    }
    trees
}

fn answer_of(shape: &body::BodyShape) -> String {
    if shape.opens_with_pound {
        return "pound".to_owned();
    }
    if shape.has_invisible_group {
        return "invisible".to_owned();
    }
    match &shape.last {
        Some((first, last)) => format!("{}..{}", first.at, last.at),
        None => "empty".to_owned(),
    }
}
