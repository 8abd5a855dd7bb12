//! The parts the runtime is built from, none of which knows of a runtime: its clock, its
//! timers, tasks as the scheduler sees them and the slots their results go through.

pub(crate) mod clock;
mod deadlines;
pub(crate) mod filled;
pub(crate) mod join;
pub(crate) mod task;
pub(crate) mod timers;
