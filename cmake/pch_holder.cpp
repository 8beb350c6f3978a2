// Compiles nothing of its own: the target exists to hold precompiled headers.
