// A branch without `= future` is not a branch: the select names the forms it takes.

pub async fn no_future() -> u8 {
    quarn::select! {
        v => v,
    }
}

fn main() {}
