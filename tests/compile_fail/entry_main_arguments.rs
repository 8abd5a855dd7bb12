// A function named `main` takes no parameters; the error points at its name, and the
// arguments are not read. Other functions, and tests named `main`, may take parameters.

pub mod entry {
    #[quarn::main]
    pub async fn main(_count: i32) {}
}

pub mod entry_with_bad_arguments {
    #[quarn::main(flavor = )]
    pub async fn main(_count: i32) {}
}

#[quarn::main]
pub async fn serve(_port: u16) {}

fn main() {}
