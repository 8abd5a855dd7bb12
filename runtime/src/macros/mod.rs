//! The crate's declarative macros. `#[macro_export]` places each one at the crate root,
//! where the code that the entry and test attributes generate names it (`quarn::pin!`).

mod pin;
#[cfg(feature = "macros")]
pub mod select;
