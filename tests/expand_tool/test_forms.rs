// #[quarn::test] and #[quarn::test_rt]: the test attribute, the pinned body and its output.

#[quarn::test]
async fn plain() {
    assert_eq!(1 + 1, 2);
}

#[quarn::test(flavor = "multi_thread", worker_threads = 2)]
async fn on_workers() -> Result<(), String> {
    Ok(())
}

#[quarn::test(start_paused = true)]
async fn paused() -> std::io::Result<Vec<u8>> {
    Ok(vec![])
}

#[quarn::test_rt]
async fn single_threaded() {}
