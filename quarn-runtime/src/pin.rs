/// Pins local variables on the stack, in place.
///
/// `quarn::pin!(fut);` moves `fut` into a slot that lives until the end of the enclosing
/// block and rebinds the name `fut` to a `Pin<&mut _>` pointing into that slot, so a
/// future that is not `Unpin` can be polled, or turned into a
/// `Pin<&mut dyn Future<Output = T>>`, without a heap allocation. Several names may be
/// given at once: `quarn::pin!(a, b);`.
///
/// ```
/// # use quarn_runtime as quarn;
/// use std::future::Future;
/// use std::pin::Pin;
///
/// let body = async { 1 + 1 };
/// quarn::pin!(body);
/// let body: Pin<&mut dyn Future<Output = i32>> = body;
/// # let _ = body;
/// ```
#[macro_export]
macro_rules! pin {
    ($($name:ident),+ $(,)?) => { $(
        // The value moves into the temporary of `core::pin::pin!`, which the `let`
        // keeps alive for the rest of the block; the old name is shadowed, so nothing can
        // move the value again and the pin is sound without `unsafe`.
        #[allow(unused_mut)]
        let mut $name = ::core::pin::pin!($name);
    )+ };
}
