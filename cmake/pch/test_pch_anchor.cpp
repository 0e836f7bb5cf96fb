// The program that owns the test programs' precompiled header.
int main() { return 0; }
