// A minimal add-on: one exported routine the loader's tests look up and call.
extern "C" __attribute__((visibility("default"))) int movrala_tiny_answer() { return 42; }
