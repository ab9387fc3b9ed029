#pragma once
// Random draws through the engine's shared generator, which is reseeded after every draw
// with a counter (1001, 1002, ...; back to 1000 at the largest int). Every draw anywhere in
// the program after the first RandomTool call therefore follows from the order of the
// RandomTool calls: a match replays the same way in every run.

#include <string>

namespace core {

// Where random display names come from: the random-name table's rows, supplied by the data
// layer once it has loaded them. Names handed out are removed from the table.
class RandomNameSource {
public:
    virtual ~RandomNameSource() = default;
    virtual int Count() const = 0;
    virtual std::string DisplayNameAt(int index) const = 0;
    virtual void RemoveAt(int index) = 0;
};

class RandomTool {
public:
    static constexpr int kFirstSeed = 1000;

    // [min, max); min when max equals min.
    static int Range(int min, int max);
    // [min, max], both ends included.
    static float Range(float min, float max);

    // A display name from the random-name table, removed from it; never empty and never the
    // player's nickname. When the table has run out, five characters from A-Z and 0-9.
    static std::string GetRandomName();
    // The table that GetRandomName draws from (owned by the data layer; null: none).
    static void SetNameSource(RandomNameSource* source) { nameSource = source; }

    static int Seed() { return _seed; }
    // A new run starts from the first seed again (the program starts this way; replays and
    // tests call it to start over).
    static void ResetSeed() { _seed = kFirstSeed; }

private:
    static void Reseed();

    static inline int _seed = kFirstSeed;  // the last seed given to the shared generator
    static inline RandomNameSource* nameSource = nullptr;
};

}  // namespace core
