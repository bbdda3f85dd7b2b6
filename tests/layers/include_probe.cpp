// Compiled against one layer's include roots with NML_PROBE_HEADER naming a header: it builds
// exactly when the layer may see that header.
#include NML_PROBE_HEADER

int main() { return 0; }
