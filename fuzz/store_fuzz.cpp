// Feeds arbitrary text to the stored settings' loader as if it were the file. What it loads must
// save and load back to the very same values and text; a text past the file's limit loads nothing,
// and what would save past it is never written (Save refuses it), so it need not load back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/key_value_store.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto store = engine::KeyValueStore::FromText(text);
    if (size > engine::KeyValueStore::kMostFileBytes && !store.Keys().empty()) {
        std::fprintf(stderr, "a text past the limit did not load back empty: %zu values\n",
                     store.Keys().size());
        std::abort();
    }
    const std::string saved = store.ToText();
    if (saved.size() > engine::KeyValueStore::kMostFileBytes) return 0;
    const auto reloaded = engine::KeyValueStore::FromText(saved);
    if (reloaded.ToJson() != store.ToJson() || reloaded.ToText() != saved) {
        std::fprintf(stderr, "a save did not load back the same:\n%s\n", saved.c_str());
        std::abort();
    }
    return 0;
}
