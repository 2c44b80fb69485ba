// Holder of the test programs' precompiled header: the header is built with this target's
// flags and reused by every test program (cmake/Merchora.cmake, merchora_test_pch).
