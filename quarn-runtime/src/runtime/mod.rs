//! Building runtimes and running futures on them.
//!
//! ```
//! # use quarn_runtime as quarn;
//! let runtime = quarn::runtime::Builder::new_current_thread()
//!     .enable_all()
//!     .build()
//!     .expect("Failed building the Runtime");
//! let answer = runtime.block_on(async { quarn::spawn(async { 6 * 7 }).await });
//! assert_eq!(answer.unwrap(), 42);
//! ```

mod builder;
pub(crate) mod context;
mod handle;
mod running;
pub(crate) mod scheduler;

pub use builder::Builder;
pub use handle::Handle;
pub use running::Runtime;
pub use scheduler::{RuntimeFlavor, UnhandledPanic};
