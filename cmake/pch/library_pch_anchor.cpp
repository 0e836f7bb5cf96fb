// The library that owns the libraries' precompiled header.
int corvanLibraryPchAnchor() { return 0; }
