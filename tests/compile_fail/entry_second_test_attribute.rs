// A test attribute beside `#[quarn::test]` would make a second test; the error spans that
// attribute, the first one when there are several, inner attributes included.

#[quarn::test]
#[test]
async fn outer_test_attribute() {}

#[quarn::test]
#[::core::prelude::v1::test]
async fn prelude_test_attribute() {}

#[quarn::test]
async fn inner_test_attribute() {
    #![test]
}

#[quarn::test]
#[std::prelude::rust_2021::test]
async fn first_of_two() {
    #![test]
}

fn main() {}
