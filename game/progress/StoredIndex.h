#pragma once
#include <string>

// Values read from the store that the game uses as indices. A damaged or hand-edited store, or one from
// a later version, may hold anything; the stored value itself is left alone.
namespace StoredIndex {

// The value clamped into 0..count-1, with one log line naming the key when it was outside (once a run for
// the same key and value).
int Clamped(const std::string& key, int value, int count);

// The value when it lies in 0..count-1; otherwise fallback, with one log line naming the key.
int OrFallback(const std::string& key, int value, int count, int fallback);

} // namespace StoredIndex
