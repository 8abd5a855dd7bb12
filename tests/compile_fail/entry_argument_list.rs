// The attribute's arguments are a comma-separated list of meta items; the first fault in it
// is the one error, after the function rewritten with the fallback configuration.

#[quarn::main(,)]
pub async fn lone_comma() {}

#[quarn::main(flavor = "current_thread" worker_threads = 2)]
pub async fn missing_comma() {}

#[quarn::main(flavor = )]
pub async fn missing_value() {}

#[quarn::main(flavor::)]
pub async fn trailing_path_separator() {}

#[quarn::main(flavor = #[attr] "current_thread")]
pub async fn attribute_in_value() {}

#[quarn::main(fn = 1)]
pub async fn keyword_key() {}

#[quarn::main(flavor = "current_thread",)]
pub async fn trailing_comma_is_fine() {}

fn main() {}
