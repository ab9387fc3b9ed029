/*
 * Makes JSON texts, valid and broken, and reads the environment settings that steer a fuzz run.
 * Next either builds a random value or picks a corpus text and passes it to one of two mutators;
 * the structural one falls back to byte edits when the text does not parse. Both mutators take new
 * material from RandomValue, which calls itself for containers and Nested for depth. All choices
 * come from one generator, so an input depends on every draw before it, and adding or removing a
 * draw changes all later inputs for the same seed.
 */
#include "support/JsonFuzz.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

namespace testsupport {

namespace {

using Json = nlohmann::ordered_json;

// Values that sit on the edges the readers must hold.
const char* const kEdgeValues[] = {"null",
                                   "true",
                                   "false",
                                   "0",
                                   "-1",
                                   "2147483647",
                                   "2147483648",
                                   "-2147483649",
                                   "9223372036854775807",
                                   "9223372036854775808",
                                   "18446744073709551615",
                                   "99999999999999999999999",
                                   "1e300",
                                   "-1e300",
                                   "1e39",
                                   "1e-320",
                                   "0.5",
                                   "\"\"",
                                   "\"NaN\"",
                                   "\"Infinity\"",
                                   "\"../../etc/passwd\"",
                                   "\"Fx/Spark\"",
                                   "\"UI\"",
                                   "\"\\u0000\"",
                                   "\"\\ud800\"",
                                   "[]",
                                   "{}",
                                   "[1,2,3]",
                                   "[1e300,0,0]",
                                   "{\"type\":5}",
                                   "{\"name\":null}",
                                   "{\"template\":7}"};

// Random objects take their member names from this list, so that values of the wrong type land
// under names a reader may look up. One object can draw the same name twice.
const char* const kKeys[] = {"name",     "type",         "template", "children", "components", "transform",
                             "position", "rotation",     "scale",    "layer",    "tag",        "active",
                             "objects",  "int",          "float",    "string",   "version",    "format",
                             "states",   "defaultState", "next",     "length",   "size",       "text"};

}  // namespace

int FuzzRuns(int ciRuns) {
    // A variable set to an empty text counts as unset. Text without leading digits parses as 0 and
    // also gives `ciRuns`, while "20x" gives 20.
    if (const char* v = std::getenv("LAVA_FUZZ_RUNS"); v && *v) {
        long n = std::strtol(v, nullptr, 10);
        if (n > 0) return static_cast<int>(n);
    }
    return ciRuns;
}

uint64_t FuzzSeed() {
    // Zero is accepted as a seed here, so text that is not a number means seed 0 rather than the
    // default.
    if (const char* v = std::getenv("LAVA_FUZZ_SEED"); v && *v) return std::strtoull(v, nullptr, 10);
    return 20261226;
}

void KeepLastFuzzInput(const std::string& input) {
    const char* file = std::getenv("LAVA_FUZZ_LAST");
    if (!file || !*file) return;
    // Truncating keeps one input in the file, and binary mode keeps its bytes unchanged. The
    // stream closes on return, so the text is handed over before the caller tries it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << input;
}

// Openers are appended and closers put in front, so they mirror each other: an object level and
// then an array level give {"children":[[]]}. An object level nests twice, once for itself and
// once for its array. Zero levels give an empty text, which is not a JSON value.
std::string JsonFuzzer::Nested(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        bool object = Draw(2) == 0;
        open += object ? "{\"children\":[" : "[";
        close.insert(0, object ? "]}" : "]");
    }
    return open + close;
}

std::string JsonFuzzer::RandomValue(int depth, bool deep) {
    // Up to depth 4 there are seven kinds, three of them containers (two draws for objects, one
    // for arrays). Deeper, only the first four remain, which ends the recursion at depth 5.
    uint64_t kind = Draw(depth > 4 ? 4 : 7);
    switch (kind) {
        case 0:
            return kEdgeValues[Draw(std::size(kEdgeValues))];
        case 1:
            return std::to_string(static_cast<int64_t>(rng()));
        case 2:
            // One string in four has 5000 characters and the others 0 to 11, all the same letter;
            // dump() adds the quotes.
            return Json(std::string(Draw(4) == 0 ? 5000 : Draw(12), static_cast<char>('a' + Draw(26))))
                .dump();
        case 3:
            // Shallow values stay at 39 levels or fewer because MutateStructure parses them into
            // its document. Otherwise one draw in eight gives 300 or 20000 levels.
            if (!deep) return Nested(static_cast<int>(Draw(40)));
            return Draw(8) == 0 ? Nested(static_cast<int>(Draw(2) == 0 ? 300 : 20000))
                                : Nested(static_cast<int>(Draw(70)));
        case 4:
        case 5: {
            std::string out = "{";
            for (uint64_t i = 0, n = Draw(5); i < n; ++i) {
                if (i) out += ",";
                out +=
                    "\"" + std::string(kKeys[Draw(std::size(kKeys))]) + "\":" + RandomValue(depth + 1, deep);
            }
            return out + "}";
        }
        default: {
            std::string out = "[";
            for (uint64_t i = 0, n = Draw(5); i < n; ++i) {
                if (i) out += ",";
                out += RandomValue(depth + 1, deep);
            }
            return out + "]";
        }
    }
}

std::string JsonFuzzer::MutateBytes(std::string text) {
    // JSON punctuation, characters of numbers and literals, and two bytes that JSON text may not
    // hold raw: a control character and 0xff, which never occurs in UTF-8. Draws use sizeof minus
    // 1 to leave out the terminating zero.
    static const char kAlphabet[] = "{}[]\":,0123456789-+.eE \\truefalsn\x01\xff";
    for (uint64_t i = 0, n = 1 + Draw(8); i < n; ++i) {
        // Position 0 for an empty text lets the inserting cases still work; replacing and erasing
        // are skipped then.
        size_t at = text.empty() ? 0 : Draw(text.size());
        switch (Draw(5)) {
            case 0:
                if (!text.empty()) text[at] = kAlphabet[Draw(sizeof kAlphabet - 1)];
                break;
            case 1:
                text.insert(at, 1, kAlphabet[Draw(sizeof kAlphabet - 1)]);
                break;
            case 2:
                if (!text.empty()) text.erase(at, 1 + Draw(16));
                break;
            case 3:
                // Copies a slice of up to 63 bytes to another place. The start may equal the size,
                // for which substr returns an empty text instead of throwing.
                text.insert(at, text.substr(Draw(text.size() + 1), Draw(64)));
                break;
            default:
                text.insert(at, RandomValue(3));
                break;
        }
    }
    return text;
}

std::string JsonFuzzer::MutateStructure(const std::string& text) {
    // With exceptions turned off, a text that does not parse gives a discarded value, which is
    // tested next.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return MutateBytes(text);
    // Walk down to a random member or element and replace, drop or wrap it.
    for (uint64_t i = 0, n = 1 + Draw(4); i < n; ++i) {
        // Begins at the root again for each edit, since the previous edit may have moved or
        // replaced the element it pointed to.
        Json* at = &doc;
        // Stops at a scalar or an empty container, and otherwise with a chance of one in four at
        // each level, so edits can hit whole subtrees as well as leaves.
        while (at->is_structured() && !at->empty() && Draw(4) != 0) {
            auto it = at->begin();
            std::advance(it, static_cast<long>(Draw(at->size())));
            at = &*it;
        }
        std::string value = RandomValue(2, false);
        Json replacement = Json::parse(value, nullptr, false);
        // Some generated values do not parse, such as the lone surrogate or an empty nesting; that
        // edit is then skipped.
        if (replacement.is_discarded()) continue;
        switch (Draw(3)) {
            case 0:
                *at = std::move(replacement);
                break;
            case 1:
                // Adds to a container, overwriting a member that already has the drawn name. A
                // scalar has no room for a member, so it is replaced.
                if (at->is_object())
                    (*at)[kKeys[Draw(std::size(kKeys))]] = std::move(replacement);
                else if (at->is_array())
                    at->push_back(std::move(replacement));
                else
                    *at = std::move(replacement);
                break;
            default:
                *at = Json::array({std::move(*at)});
                break;
        }
    }
    // The replace handler writes a substitute character for invalid UTF-8, where the default would
    // throw.
    std::string out = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Deep nesting goes in as text, after the fuzzer is done with the parsed document.
    if (Draw(8) == 0) {
        // Puts the nesting in as a member's value and moves the old value under "k": {"a":1}
        // becomes {"a":[[]],"k":1}. A colon inside a string may be hit too, which usually breaks
        // the JSON. When no colon follows the drawn position, nothing is added.
        size_t colon = out.find(':', Draw(out.size() + 1));
        if (colon != std::string::npos)
            out.insert(colon + 1, Nested(static_cast<int>(Draw(2) == 0 ? 300 : 20000)) + ",\"k\":");
    }
    return out;
}

std::string JsonFuzzer::Next(const std::vector<std::string>& corpus) {
    // An empty corpus leaves random values as the one source; otherwise they make up a tenth of
    // the inputs, and the rest is split evenly between the two mutators.
    if (corpus.empty() || Draw(10) == 0) return RandomValue(0);
    const std::string& base = corpus[Draw(corpus.size())];
    return Draw(2) == 0 ? MutateStructure(base) : MutateBytes(base);
}

}  // namespace testsupport
