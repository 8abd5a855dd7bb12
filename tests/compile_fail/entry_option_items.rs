// Option items the configuration refuses before looking at any value.

#[quarn::main(runtime::flavor = "current_thread")]
pub async fn key_is_a_path() {}

#[quarn::main(runtime::flavor)]
pub async fn bare_path() {}

#[quarn::main(flavor = current_thread)]
pub async fn value_is_no_literal() {}

#[quarn::main(Foo = bar)]
pub async fn literal_test_comes_first() {}

#[quarn::main(core_threads = 4)]
pub async fn renamed_option() {}

#[quarn::main(Foo = 1)]
pub async fn unknown_key_with_value() {}

#[quarn::main(core_threads)]
pub async fn unknown_bare_key() {}

#[quarn::main(multi_thread)]
pub async fn bare_multi_thread() {}

#[quarn::test(single_threaded)]
async fn bare_single_threaded() {}

#[quarn::main(flavor)]
pub async fn bare_option_key() {}

#[quarn::main(flavor("current_thread"))]
pub async fn list_item() {}

fn main() {}
