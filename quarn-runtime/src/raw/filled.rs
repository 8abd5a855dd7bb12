//! Fixed-size lists of values made alike: shards, queues, parkers.

/// `count` values, each made by `make`. A loop rather than `(0..count).map(make).collect()`,
/// whose iterator adapters every user's build would compile once per element type.
pub(crate) fn filled<T>(count: usize, make: fn() -> T) -> Box<[T]> {
    let mut all = Vec::with_capacity(count);
    for _ in 0..count {
        all.push(make());
    }
    all.into_boxed_slice()
}
