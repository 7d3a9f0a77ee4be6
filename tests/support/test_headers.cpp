// Compiles the test programs' shared precompiled headers (test_headers in cmake/testing.cmake).
