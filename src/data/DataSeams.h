#pragma once
// Plugs the seams the core left for this layer: the random-name table, the country draw,
// the A/B configuration text, and the audio manager's music table and table loading.
// Idempotent; the login does it before loading.

#include <functional>

namespace data {

void PlugCoreSeams();

// Builds the load list and loads every reference table, then runs `completion`.
void LoadAllReferenceTables(std::function<void()> completion);

}  // namespace data
