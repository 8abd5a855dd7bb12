//! Lists of values made alike, whose length never changes: shards, queues, parkers.

/// `count` values, each made by `make`. A loop into a `Vec` rather than
/// `(0..count).map(make).collect::<Box<[T]>>()`, whose iterator adapters and conversion
/// every user's build would compile once per element type.
pub(crate) fn filled<T>(count: usize, make: fn() -> T) -> Vec<T> {
    let mut all = Vec::with_capacity(count);
    for _ in 0..count {
        all.push(make());
    }
    all
}
