// A library that is not a host plug-in: it has no entry point.
extern "C" __attribute__((visibility("default"))) int SomethingElse(void) { return 1; }
