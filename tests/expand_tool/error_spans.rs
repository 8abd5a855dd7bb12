// Carets under ranges: over several lines, after tabs and wide characters, and lines elided.

#[quarn::test(
    flavor = "current_thread",
    runtime::flavor
        = "x"
)]
async fn over_two_lines() {}

#[quarn::test(flavor = "current_thread", start_paused = true, worker_threads("one",
    "two"))]
async fn from_the_middle_of_a_line() {}

	#[quarn::main(flavor = "fast")]
	async fn after_a_tab() {}

/* é */ #[quarn::main(flavor = "ünïcode")]
async fn after_wide_characters() {}

#[quarn::main(crate::path = flavor(
    1,
    2,
    3,
    4,
    5
))]
async fn many_lines() {}
