// A select has at most one `else` branch.

pub async fn two_else() -> u8 {
    quarn::select! {
        v = async { 1 } => v,
        else => 2,
        else => 3,
    }
}

fn main() {}
