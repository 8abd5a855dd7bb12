//! `select!`: which branch runs, disabled branches, `else`, preconditions, binding modes,
//! fairness and the handler's context, on both flavors.

// Built with the features that give both flavors and the macros.
#![cfg(all(feature = "rt-multi-thread", feature = "macros"))]

mod support;

use std::cell::Cell;
use std::future::{Future, IntoFuture};
use std::panic::{self, AssertUnwindSafe};
use std::pin::Pin;
use std::task::{Context, Poll};
use std::time::Duration;

use quarn::runtime::Builder;
use quarn::time;
use support::{build, flavors, panic_message, without_hanging};

/// Runs `test` to completion on every flavor, with a paused clock, and gives the results.
fn on_each_flavor<T, F>(test: fn() -> F) -> Vec<(&'static str, T)>
where
    F: Future<Output = T> + 'static,
    T: Send + 'static,
{
    flavors()
        .into_iter()
        .map(|(name, mut builder): (&'static str, Builder)| {
            builder.start_paused(true);
            (
                name,
                without_hanging(move || build(builder).block_on(test())),
            )
        })
        .collect()
}

/// Pending `polls` times (waking itself each time), then ready with `value`.
struct ReadyAfter<T> {
    polls: u32,
    value: Option<T>,
}

fn ready_after<T: Unpin>(polls: u32, value: T) -> ReadyAfter<T> {
    ReadyAfter {
        polls,
        value: Some(value),
    }
}

impl<T: Unpin> Future for ReadyAfter<T> {
    type Output = T;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<T> {
        if self.polls == 0 {
            return Poll::Ready(self.value.take().expect("polled after completion"));
        }
        self.polls -= 1;
        cx.waker().wake_by_ref();
        Poll::Pending
    }
}

/// A future that must never be polled.
struct NeverPolled;

impl Future for NeverPolled {
    type Output = u8;

    fn poll(self: Pin<&mut Self>, _: &mut Context<'_>) -> Poll<u8> {
        panic!("a disabled branch was polled")
    }
}

#[test]
fn the_first_branch_to_complete_gives_the_value() {
    for (name, winner) in on_each_flavor(|| async {
        quarn::select! {
            _ = time::sleep(Duration::from_secs(5)) => "slow",
            _ = time::sleep(Duration::from_secs(1)) => "fast",
            _ = time::sleep(Duration::from_secs(3)) => "middle",
        }
    }) {
        assert_eq!(winner, "fast", "{name}");
    }
}

#[test]
fn an_output_that_does_not_match_disables_its_branch_and_the_others_go_on() {
    for (name, value) in on_each_flavor(|| async {
        quarn::select! {
            Some(v) = async { None::<u32> } => v,
            Ok(v) = ready_after(2, Err::<u32, ()>(())) => v,
            v = ready_after(5, 7u32) => v * 10,
        }
    }) {
        assert_eq!(value, 70, "{name}");
    }
}

#[test]
fn else_runs_when_every_branch_is_disabled() {
    for (name, value) in on_each_flavor(|| async {
        let by_output = quarn::select! {
            Some(v) = async { None::<&str> } => v,
            Ok(v) = async { Err::<&str, ()>(()) } => v,
            else => "else",
        };
        let by_precondition = quarn::select! {
            v = NeverPolled, if false => v,
            else => 2,
        };
        let without_branches = quarn::select! {
            else => 3,
        };
        (by_output, by_precondition, without_branches)
    }) {
        assert_eq!(value, ("else", 2, 3), "{name}");
    }
}

#[test]
fn a_select_without_else_panics_when_every_branch_is_disabled() {
    for (name, mut builder) in flavors() {
        builder.start_paused(true);
        let runtime = build(builder);
        let outcome = panic::catch_unwind(AssertUnwindSafe(|| {
            runtime.block_on(async {
                quarn::select! {
                    Some(v) = async { None::<u8> } => v,
                    v = NeverPolled, if 1 + 1 == 3 => v,
                }
            })
        }));
        let payload = outcome.expect_err(name);
        assert_eq!(
            panic_message(&*payload),
            "all branches are disabled and there is no else branch",
            "{name}"
        );
    }
}

#[test]
fn preconditions_are_checked_before_the_futures_are_made() {
    for (name, value) in on_each_flavor(|| async {
        let mut queue = vec![1u8, 2];
        // The condition reads `queue` before the future borrows it mutably.
        quarn::select! {
            v = async { queue.pop() }, if !queue.is_empty() => v,
            _ = NeverPolled, if queue.is_empty() => None,
        }
    }) {
        assert_eq!(value, Some(2), "{name}");
    }
}

#[derive(Debug, PartialEq)]
struct Config {
    port: u16,
    name: String,
    retries: u8,
}

#[test]
fn binding_modes_of_the_patterns_bind_as_written() {
    for (name, value) in on_each_flavor(|| async {
        let pushed = quarn::select! {
            Some(ref mut text) = async { Some(String::from("a")) } => {
                text.push('b');
                text.clone()
            }
        };
        let counted = quarn::select! {
            (mut count, ref label) = async { (1u32, String::from("n")) } => {
                count += 1;
                format!("{label}{count}")
            }
        };
        let config = Config {
            port: 80,
            name: String::from("web"),
            retries: 3,
        };
        let fields = quarn::select! {
            Config { ref port, name: mut alias, .. } = async { config } => {
                alias.push('!');
                format!("{alias}:{port}")
            }
        };
        let sliced = quarn::select! {
            [ref first, .., mut last] = async { [1u8, 2, 3] } => {
                last += *first;
                last
            }
        };
        let nested = quarn::select! {
            Some(Ok(ref v) | Err(ref v)) = async { Some(Err::<u8, u8>(9)) } => *v,
        };
        let alternatives = quarn::select! {
            Ok(ref mut text) | Err(ref mut text) = async { Err::<String, String>("e".into()) } => {
                text.push('!');
                text.clone()
            }
        };
        let referenced = quarn::select! {
            &(first, ref second) = async { &(7u8, 'x') } => (first, *second),
        };
        (
            pushed,
            counted,
            fields,
            sliced,
            nested,
            alternatives,
            referenced,
        )
    }) {
        let expected = (
            String::from("ab"),
            String::from("n2"),
            String::from("web!:80"),
            4,
            9,
            String::from("e!"),
            (7, 'x'),
        );
        assert_eq!(value, expected, "{name}");
    }
}

#[test]
fn binding_modes_decide_nothing_when_the_output_does_not_match() {
    for (name, value) in on_each_flavor(|| async {
        quarn::select! {
            Some(ref mut v) = async { None::<String> } => v.clone(),
            (ref a, 0) = async { (String::from("x"), 1) } => a.clone(),
            v @ Some(_) = ready_after(3, Some(String::from("third"))) => v.unwrap(),
        }
    }) {
        assert_eq!(value, "third", "{name}");
    }
}

#[test]
fn handlers_may_use_what_the_futures_borrowed() {
    for (name, value) in on_each_flavor(|| async {
        let mut total = 1u32;
        let doubled;
        quarn::select! {
            v = async { total += 1; total } => {
                total += v;
                doubled = total * 2;
            }
        }
        (total, doubled)
    }) {
        assert_eq!(value, (4, 8), "{name}");
    }
}

async fn first_even(values: &[u32]) -> Result<u32, String> {
    for &value in values {
        let found = quarn::select! {
            v = async { value } => {
                if v % 2 == 1 {
                    continue;
                }
                v
            }
        };
        return Ok(found);
    }
    let missing: Result<u32, String> = Err(String::from("none"));
    quarn::select! {
        e = async { missing } => e?,
    };
    unreachable!("the error was returned")
}

#[test]
fn handlers_run_in_the_enclosing_async_context() {
    for (name, value) in on_each_flavor(|| async {
        let mut rounds = 0;
        let broke = loop {
            rounds += 1;
            quarn::select! {
                _ = time::sleep(Duration::from_secs(1)) => {
                    if rounds == 3 {
                        break rounds;
                    }
                }
            }
        };
        let awaited = quarn::select! {
            v = async { 5u32 } => {
                time::sleep(Duration::from_secs(1)).await;
                v + 1
            }
        };
        (
            broke,
            awaited,
            first_even(&[1, 3, 4]).await,
            first_even(&[1]).await,
        )
    }) {
        assert_eq!(value, (3, 6, Ok(4), Err(String::from("none"))), "{name}");
    }
}

#[test]
fn selects_nest_in_handlers() {
    for (name, value) in on_each_flavor(|| async {
        quarn::select! {
            outer = async { 1u8 } => quarn::select! {
                Some(inner) = async { None::<u8> } => inner,
                inner = async { 2u8 } => outer + inner,
            },
        }
    }) {
        assert_eq!(value, 3, "{name}");
    }
}

struct Later(u8);

impl IntoFuture for Later {
    type Output = u8;
    type IntoFuture = ReadyAfter<u8>;

    fn into_future(self) -> ReadyAfter<u8> {
        ready_after(1, self.0)
    }
}

#[test]
fn branches_take_anything_that_turns_into_a_future() {
    for (name, value) in on_each_flavor(|| async {
        quarn::select! {
            v = Later(4) => v,
        }
    }) {
        assert_eq!(value, 4, "{name}");
    }
}

/// How often each of two always-ready branches wins in `rounds` selects.
async fn wins(rounds: usize, biased: bool) -> [usize; 2] {
    let mut wins = [0; 2];
    for _ in 0..rounds {
        let winner = if biased {
            quarn::select! {
                biased;
                _ = async {} => 0,
                _ = async {} => 1,
            }
        } else {
            quarn::select! {
                _ = async {} => 0,
                _ = async {} => 1,
            }
        };
        wins[winner] += 1;
    }
    wins
}

#[test]
fn polling_starts_at_a_random_branch_unless_biased() {
    for (name, (fair, biased)) in
        on_each_flavor(|| async { (wins(400, false).await, wins(50, true).await) })
    {
        // Each branch wins about half the time; fewer than 100 of 400 is beyond chance.
        assert!(fair[0] > 100 && fair[1] > 100, "{name}: {fair:?}");
        assert_eq!(biased, [50, 0], "{name}");
    }
}

#[test]
fn a_branch_that_completed_is_not_polled_again() {
    let polls = Cell::new(0u32);
    let runtime = build(Builder::new_current_thread());
    let value = runtime.block_on(async {
        let counted = async {
            polls.set(polls.get() + 1);
            None::<u8>
        };
        quarn::select! {
            Some(v) = counted => v,
            v = ready_after(10, 1u8) => v,
        }
    });
    assert_eq!((value, polls.get()), (1, 1));
}

/// Selects among `Some(n)`-giving branches and names the one that matched: only the branch
/// numbered `$last` gives `Some`, so every other branch is disabled on the way.
macro_rules! select_the_last_of {
    ($last:literal: $($n:literal)*) => {
        quarn::select! {
            $(Some(v) = ready_after($n % 3, ($n == $last).then_some($n)) => v,)*
        }
    };
}

#[test]
fn every_width_of_the_branch_mask_holds_its_last_branch() {
    for (name, value) in on_each_flavor(|| async {
        [
            select_the_last_of!(7: 0 1 2 3 4 5 6 7),
            select_the_last_of!(8: 0 1 2 3 4 5 6 7 8),
            select_the_last_of!(16: 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16),
            select_the_last_of!(32:
                0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29
                30 31 32),
            select_the_last_of!(63:
                0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29
                30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56
                57 58 59 60 61 62 63),
        ]
    }) {
        assert_eq!(value, [7, 8, 16, 32, 63], "{name}");
    }
}

#[test]
fn a_select_over_send_futures_is_send_and_runs_in_spawned_tasks() {
    for (name, value) in on_each_flavor(|| async {
        let task = quarn::spawn(async {
            quarn::select! {
                _ = time::sleep(Duration::from_secs(2)) => 2,
                Some(v) = async { Some(1) } => v,
            }
        });
        task.await.unwrap()
    }) {
        assert_eq!(value, 1, "{name}");
    }
}
