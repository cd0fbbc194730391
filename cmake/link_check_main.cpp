// Links one library whole; it is built, never run.
int main() { return 0; }
