//! Arguments, types and where-clauses 100,000 groups deep: each use is one compile error
//! of the macro's (run.sh checks the messages), never a crash or a panic.

nest::nest!(
    100000,
    #[quarn::main(@(flavor = "current_thread"))]
    async fn deep_arguments() {}
);

nest::nest!(
    100000,
    #[quarn::test(worker_threads = @(1))]
    async fn deep_option_value() {}
);

nest::nest!(100000,
    #[quarn::test]
    async fn deep_parameter_type(_: @(u8)) {}
);

nest::nest!(100000,
    #[quarn::test]
    async fn deep_where_clause() where @(u8): Copy {}
);
