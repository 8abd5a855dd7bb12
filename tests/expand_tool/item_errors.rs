// What the attributes refuse in the item: an item that is no function stays as written.
// The item ends at its body: what follows on the line is not handed to the macro.

#[quarn::main]
struct NotAFunction;

#[quarn::main]
async fn main(arguments: Vec<String>) {}

#[quarn::test]
fn not_async() {}

#[quarn::test]
#[test]
async fn second_test_attribute() {}

#[quarn::test]
async fn ends_at_its_body() {} fn after() {}
