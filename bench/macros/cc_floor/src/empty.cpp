// Nothing: the build of this crate is the floor of a crate compiling C++ with cc.
