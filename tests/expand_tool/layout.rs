// The body as written: comments, blank lines and string literals survive, re-indented to
// where the expansion puts them.
mod server {
    pub mod inner {
        #[quarn::main(flavor = "current_thread")]
        pub async fn main() {
            // Start the listener.
            let greeting = "hello
  world";

            /* block comment */
            for line in greeting.lines() {
                println!("{line}");
            }
        }
    }
}

#[quarn::test]
async fn const_generic_return() -> Wrapper<{ 1 + 1 }> {
    Wrapper
}

#[quarn::test]
async fn last_statement_is_a_block() {
    if ready() {
        go().await;
    } else {
        wait().await;
    }
}
