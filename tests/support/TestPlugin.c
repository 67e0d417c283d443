/* A small library for the run-time loader's tests to open: one function with a known answer. */
int pb_test_plugin_answer(void) { return 42; }
