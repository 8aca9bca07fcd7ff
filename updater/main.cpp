// The updater's entry point (its script runner is still to come).
int main() { return 0; }
