//! The pending timers of one shard in deadline order: a binary min-heap of wakers by
//! `(deadline, sequence)`, whose timers are found again by the slot they were given. Every
//! operation is logarithmic at most, and it is built on `Vec` alone, whose code the runtime
//! compiles anyway: an ordered map would make every user's build compile a tree's.

use std::task::Waker;

use super::clock::Ticks;

/// A timer's deadline and the sequence number that keeps timers of one deadline apart (and
/// in registration order); unique among a shard's timers, past and present.
pub(crate) type Entry = (Ticks, u64);

/// Where a timer is found again: its slot and its entry, which tells a reused slot apart.
#[derive(Clone, Copy, Debug)]
pub(crate) struct Place {
    slot: usize,
    entry: Entry,
}

struct Timer {
    entry: Entry,
    slot: usize,
    waker: Waker,
}

/// What `positions` holds for a slot with no timer.
const VACANT: usize = usize::MAX;

#[derive(Default)]
pub(crate) struct Deadlines {
    /// A min-heap by entry: each timer's entry is no later than its children's.
    heap: Vec<Timer>,
    /// The heap index of each slot's timer, or `VACANT`.
    positions: Vec<usize>,
    vacant: Vec<usize>,
}

impl Deadlines {
    pub(crate) fn insert(&mut self, entry: Entry, waker: Waker) -> Place {
        let slot = match self.vacant.pop() {
            Some(slot) => slot,
            None => {
                self.positions.push(VACANT);
                self.positions.len() - 1
            }
        };
        self.heap.push(Timer { entry, slot, waker });
        let last = self.heap.len() - 1;
        self.positions[slot] = last;
        self.sift_up(last);
        Place { slot, entry }
    }

    /// The earliest entry.
    pub(crate) fn first(&self) -> Option<Entry> {
        self.heap.first().map(|timer| timer.entry)
    }

    /// The waker of the timer at `place`, if it is still pending.
    pub(crate) fn get_mut(&mut self, place: &Place) -> Option<&mut Waker> {
        let at = self.find(place)?;
        Some(&mut self.heap[at].waker)
    }

    pub(crate) fn remove(&mut self, place: &Place) -> Option<Waker> {
        let at = self.find(place)?;
        Some(self.remove_at(at))
    }

    /// Removes the timers whose entry is `last` or earlier and gives their wakers, earliest
    /// first.
    pub(crate) fn take_until(&mut self, last: Entry) -> Vec<Waker> {
        let mut due = Vec::new();
        while self.first().is_some_and(|first| first <= last) {
            due.push(self.remove_at(0));
        }
        due
    }

    /// Removes every timer and gives their wakers.
    pub(crate) fn take_all(&mut self) -> Vec<Waker> {
        self.positions.clear();
        self.vacant.clear();
        let mut all = Vec::with_capacity(self.heap.len());
        while let Some(timer) = self.heap.pop() {
            all.push(timer.waker);
        }
        all
    }

    fn find(&self, place: &Place) -> Option<usize> {
        let at = *self.positions.get(place.slot)?;
        let found = at != VACANT && self.heap[at].entry == place.entry;
        found.then_some(at)
    }

    fn remove_at(&mut self, at: usize) -> Waker {
        let last = self.heap.len() - 1;
        self.swap(at, last);
        let Some(removed) = self.heap.pop() else {
            unreachable!("a timer was found in an empty heap");
        };
        self.positions[removed.slot] = VACANT;
        self.vacant.push(removed.slot);
        if at < last {
            self.sift_down(at);
            self.sift_up(at);
        }
        removed.waker
    }

    fn sift_up(&mut self, mut at: usize) {
        while at > 0 {
            let parent = (at - 1) / 2;
            if self.heap[parent].entry <= self.heap[at].entry {
                return;
            }
            self.swap(at, parent);
            at = parent;
        }
    }

    fn sift_down(&mut self, mut at: usize) {
        loop {
            let left = 2 * at + 1;
            let mut earliest = at;
            if self.is_earlier(left, earliest) {
                earliest = left;
            }
            if self.is_earlier(left + 1, earliest) {
                earliest = left + 1;
            }
            if earliest == at {
                return;
            }
            self.swap(at, earliest);
            at = earliest;
        }
    }

    /// Whether `at` holds a timer due before the one at `than`.
    fn is_earlier(&self, at: usize, than: usize) -> bool {
        at < self.heap.len() && self.heap[at].entry < self.heap[than].entry
    }

    fn swap(&mut self, a: usize, b: usize) {
        self.heap.swap(a, b);
        self.positions[self.heap[a].slot] = a;
        self.positions[self.heap[b].slot] = b;
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use std::collections::BTreeMap;
    use std::sync::Arc;
    use std::task::Wake;

    /// What a waker stands for: wakers of different ids are told apart by `will_wake`.
    struct Id;

    impl Wake for Id {
        fn wake(self: Arc<Self>) {}
    }

    fn waker(id: &Arc<Id>) -> Waker {
        Waker::from(Arc::clone(id))
    }

    /// Random inserts, removals, waker swaps and firings, checked against an ordered map:
    /// the same timers are found, the same ones are due, in the same order.
    #[test]
    fn the_heap_keeps_the_timers_an_ordered_map_keeps() {
        let ids: Vec<Arc<Id>> = (0..8).map(|_| Arc::new(Id)).collect();
        let mut heap = Deadlines::default();
        let mut model: BTreeMap<Entry, usize> = BTreeMap::new();
        let mut places: Vec<(Place, Entry)> = Vec::new();
        let mut random = 0x2545_F491_u32;
        let mut next = || {
            random ^= random << 13;
            random ^= random >> 17;
            random ^= random << 5;
            random as usize
        };
        for sequence in 0..4000u64 {
            match next() % 5 {
                0 | 1 => {
                    let entry = ((next() % 50) as Ticks, sequence);
                    let id = next() % ids.len();
                    places.push((heap.insert(entry, waker(&ids[id])), entry));
                    model.insert(entry, id);
                }
                2 if !places.is_empty() => {
                    let (place, entry) = places.swap_remove(next() % places.len());
                    assert_eq!(
                        heap.remove(&place).is_some(),
                        model.remove(&entry).is_some()
                    );
                }
                3 if !places.is_empty() => {
                    let (place, entry) = places[next() % places.len()];
                    let id = next() % ids.len();
                    match heap.get_mut(&place) {
                        Some(current) => *current = waker(&ids[id]),
                        None => assert!(!model.contains_key(&entry)),
                    }
                    if let Some(held) = model.get_mut(&entry) {
                        *held = id;
                    }
                }
                _ => {
                    let last = ((next() % 50) as Ticks, u64::MAX);
                    let later = model.split_off(&last);
                    let due: Vec<usize> =
                        std::mem::replace(&mut model, later).into_values().collect();
                    let fired = heap.take_until(last);
                    assert_eq!(fired.len(), due.len());
                    for (waker, id) in fired.iter().zip(&due) {
                        assert!(waker.will_wake(&self::waker(&ids[*id])));
                    }
                }
            }
            assert_eq!(heap.first(), model.keys().next().copied());
        }
        assert_eq!(heap.take_all().len(), model.len());
        assert_eq!(heap.first(), None);
        for (place, _) in &places {
            assert!(heap.get_mut(place).is_none());
        }
    }
}
