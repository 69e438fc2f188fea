// A test library that loads but has no registration entry point: only an unrelated export.
extern "C" __declspec(dllexport) int ConformanceNotRegistering() { return 1; }
