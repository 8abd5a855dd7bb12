//! A program that depends on the runtime under another name, `async_rt`: the `crate` option
//! tells the generated code where the runtime is.

use async_rt::runtime::{Handle, RuntimeFlavor};

#[async_rt::main(crate = "async_rt", worker_threads = 2)]
async fn main() {
    let handle = Handle::current();
    assert_eq!(handle.flavor(), RuntimeFlavor::MultiThread);
    assert_eq!(handle.worker_threads(), 2);
    println!(
        "running on `async_rt` with {} workers",
        handle.worker_threads()
    );
}

#[cfg(test)]
mod tests {
    use super::*;
    use async_rt::runtime::UnhandledPanic;

    #[async_rt::test(crate = "::async_rt", unhandled_panic = "shutdown_runtime")]
    async fn test_builds_the_renamed_runtime() {
        let handle = Handle::current();
        assert_eq!(handle.flavor(), RuntimeFlavor::CurrentThread);
        assert_eq!(handle.unhandled_panic(), UnhandledPanic::ShutdownRuntime);
    }

    #[async_rt::test(crate = "async_rt")]
    async fn test_returning_a_result() -> Result<(), String> {
        async_rt::spawn(async { Ok(()) })
            .await
            .map_err(|e| e.to_string())?
    }
}
