// An empty program. tests/CMakeLists.txt links every object of one layer
// into it, whole, together with only the layers that layer may use, so a
// call from a layer into a layer above it fails the build at the link.
int main() { return 0; }
