/*
 * Keeps typed values in memory and mirrors them to one JSON file. Setters and deletes only raise
 * two flags: dirty says memory differs from the file, due asks the next permitted frame end to
 * write. Frame ends, Save, pause, focus loss, quit and destruction lead to Write, which serializes
 * the whole store and replaces the file through WriteFileAtomically. Open first writes out the
 * previous folder's changes, then Load fills the map and sets a broken file aside. A failed write
 * leaves dirty set but due clear, so frame ends do not repeat it until something changes.
 */
#include "engine/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Serialization.h"

namespace engine {

namespace {

WriteFault& Fault() {
    static WriteFault fault;
    return fault;
}

// An injected failure takes the same clean-up and error path as a real one; the callers supply a
// fixed error code for the message.
bool Injected(const std::filesystem::path& target, WriteStage stage) {
    return Fault() && Fault()(target, stage);
}

// The error code is a parameter because clean-up calls made before the message is built may
// overwrite errno.
std::string Errno(std::string_view what, const std::filesystem::path& p, int err) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(err);
}

// Makes a finished rename survive a power cut. It is best effort: the new file is already in place
// by then, so a failure here is not reported. An empty path means the current folder.
void SyncFolder(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Yields 16 characters without colons, fit for a file name. Its resolution is one second, which is
// why CorruptFileName may need a suffix.
std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// A float as the shortest decimal that reads back as the same float.
Json FloatJson(float f) {
    // JSON has no numbers for these, so they travel as strings that FloatFromJson recognises.
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    // Widening 0.1f straight to double would print as 0.10000000149011612. Going through the
    // shortest float text "0.1" gives the double 0.1, which prints short and still reads back as
    // the same float.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    std::from_chars(buf, r.ptr, d);
    return d;
}

// Writes to out only when it returns true; a string other than the three spellings below is
// refused.
bool FloatFromJson(const Json& v, float& out) {
    if (v.is_number()) {
        double d = v.get<double>();
        // Beyond the largest float plus half its step the value would round to infinity.
        const double limit = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
        // Floats of this size are 2^104 apart, so 2^103 is half a step. A value exactly at the
        // limit would round up to infinity, hence >=: 1e39 is refused, 3.4e38 passes.
        if (std::isfinite(d) && std::fabs(d) >= limit) return false;
        out = static_cast<float>(d);
        return true;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "NaN") return out = std::numeric_limits<float>::quiet_NaN(), true;
        if (s == "Infinity") return out = std::numeric_limits<float>::infinity(), true;
        if (s == "-Infinity") return out = -std::numeric_limits<float>::infinity(), true;
    }
    return false;
}

// A key as it may appear in a log line (control bytes escaped, blanks visible in quotes,
// a long one cut).
std::string Quoted(std::string_view key) {
    return LogQuote(Json(std::string(key)));
}

// Must list every member that Serialize writes itself. A name missing here would be kept as a
// foreign section and, being added last, would overwrite the fresh one with the old file's
// content.
bool IsOwnSection(std::string_view name) {
    return name == "format" || name == "version" || name == "int" || name == "float" || name == "string";
}

// A 32-bit int entry; unsigned JSON numbers are compared as such (2^64-1 is not -1).
bool IntFromJson(const Json& v, int32_t& out) {
    // The parser stores non-negative integers as unsigned, so 2147483648 is refused here, while
    // -2147483648 reaches the signed test and passes. 9.0 is a float to the parser and is refused.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    } else if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
               v.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    out = static_cast<int32_t>(v.get<int64_t>());
    return true;
}

}  // namespace

void SetWriteFaultForTests(WriteFault fault) {
    Fault() = std::move(fault);
}

std::filesystem::path CorruptFileName(const std::filesystem::path& file) {
    std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path p = base;
    std::error_code ec;
    // A second broken file within the same second gets "-2", the next "-3". A failed lookup counts
    // as a free name, which also ends the loop.
    for (int n = 2; std::filesystem::exists(p, ec); ++n) p = base + "-" + std::to_string(n);
    return p;
}

// The order is the guarantee: write the temporary file, flush it, close it, rename it, flush the
// folder. Up to the rename the target is untouched, so each failure only has to remove the
// temporary file.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view content, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::filesystem::path dir = target.parent_path();
    std::error_code ec;
    if (!dir.empty()) {
        std::filesystem::create_directories(dir, ec);
        if (ec) return fail("cannot create the folder " + dir.string() + ": " + ec.message());
    }
    // The temporary file sits beside the target because a rename cannot cross file systems. Its
    // name is fixed, so a leftover from a killed run is truncated and reused.
    std::filesystem::path temp = target;
    temp += ".tmp";

    if (Injected(target, WriteStage::Open)) return fail(Errno("cannot create", temp, EIO));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(Errno("cannot create", temp, errno));
    // The caller builds the message before this runs, so errno is read before close and remove can
    // change it. The result of the removal is ignored to keep the first error.
    auto abandon = [&](std::string why) {
        ::close(fd);
        std::filesystem::remove(temp, ec);
        return fail(std::move(why));
    };

    if (Injected(target, WriteStage::Write)) return abandon(Errno("cannot write", temp, ENOSPC));
    size_t done = 0;
    // write may take fewer bytes than asked: if 4096 of 10000 are taken, the next round starts at
    // offset 4096. A call interrupted by a signal is simply repeated.
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(Errno("cannot write", temp, errno));
        }
        done += static_cast<size_t>(n);
    }
    if (Injected(target, WriteStage::Sync)) return abandon(Errno("cannot flush", temp, EIO));
    // Must come before the rename; otherwise a power cut could leave the target's name on a file
    // whose bytes never reached the disk.
    if (::fsync(fd) != 0) return abandon(Errno("cannot flush", temp, errno));
    // Does not go through abandon, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        int err = errno;
        std::filesystem::remove(temp, ec);
        return fail(Errno("cannot close", temp, err));
    }
    if (Injected(target, WriteStage::Rename)) {
        std::filesystem::remove(temp, ec);
        return fail(Errno("cannot rename " + temp.string() + " to", target, EIO));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        std::filesystem::remove(temp, ec);
        return fail(Errno("cannot rename " + temp.string() + " to", target, err));
    }
    SyncFolder(dir);
    return true;
}

PreferencesStore::PreferencesStore() = default;

// Does nothing after a successful OnQuit, since dirty is then false; after a failed one this is
// the last retry. quitting is set first because Write words its error by it.
PreferencesStore::~PreferencesStore() {
    quitting = true;
    if (dirty && IsOpen()) Write();
}

std::filesystem::path PreferencesStore::FilePath() const {
    return IsOpen() ? folder / kFileName : std::filesystem::path();
}

bool PreferencesStore::Open(const std::filesystem::path& profileDir) {
    // Has to run while folder still names the old place. Values set in a memory-only store have no
    // file and are dropped by the clear below.
    if (dirty && IsOpen()) Write();
    values.clear();
    otherSections.reset();
    dirty = due = false;
    attempted = false;  // the spacing of frame-end writes is per file
    folder = profileDir;  // empty: memory only
    return IsOpen() ? Load() : true;
}

bool PreferencesStore::Load() {
    std::filesystem::path file = FilePath();
    std::error_code ec;
    // A missing file leaves ec clear and counts as an empty store. A failed lookup sets ec and
    // goes on to the read instead of passing for an empty store.
    if (!std::filesystem::exists(file, ec) && !ec) return true;

    // Moves the file away so that a later write cannot replace the evidence, and returns false so
    // that callers can return its result directly. dirty stays false, so no new file appears until
    // a value changes.
    auto setAside = [&](const std::string& why) {
        std::filesystem::path aside = CorruptFileName(file);
        std::error_code mv;
        std::filesystem::rename(file, aside, mv);
        if (mv)
            Debug::LogError("Preferences: " + file.string() + " " + why + " and could not be moved aside (" +
                            mv.message() +
                            "); the store starts empty and the file will be replaced on the next write");
        else
            Debug::LogError("Preferences: " + file.string() + " " + why + "; it was moved aside to " +
                            aside.string() + " and the store starts empty");
        values.clear();
        return false;
    };

    auto text = ReadFileText(file);
    if (!text) return setAside("cannot be read");
    std::string why;
    std::optional<Json> parsed = ParseJsonText(*text, &why);
    // A reason that starts with "nests" already reads well after the file name; other reasons are
    // wrapped in a sentence.
    if (!parsed) return setAside(why.rfind("nests", 0) == 0 ? why : "is not valid JSON (" + why + ")");
    Json doc = std::move(*parsed);
    if (!doc.is_object()) return setAside("does not hold a JSON object");
    // A missing version is accepted. 1.0 is not, because the parser holds it as a float.
    if (auto v = doc.find("version"); v != doc.end() && !(v->is_number_integer() && v->get<int64_t>() == 1))
        return setAside("has an unknown version " + LogQuote(*v));
    // All three shapes are checked before any value is taken, so a file is never refused as a
    // whole with half its entries loaded.
    for (const char* section : {"int", "float", "string"})
        if (auto s = doc.find(section); s != doc.end() && !s->is_object())
            return setAside(std::string("has a '") + section + "' part that is not an object");

    int bad = 0;
    // The count kept here decides below whether the original is copied aside and the file
    // rewritten.
    auto reject = [&](const char* section, const std::string& key, const Json& v) {
        ++bad;
        bool number = v.is_number() && std::string_view(section) != "string";
        Debug::LogError("Preferences: " + file.string() + ": the " + section + " entry " + Quoted(key) +
                        " has the value " + LogQuote(v) +
                        (number ? ", which is out of range" : ", which is not of its type") +
                        "; it is dropped");
    };
    // The parts are read in the order int, float, string, and a later one wins: a key with good
    // entries in both int and string ends up as the string.
    if (auto s = doc.find("int"); s != doc.end()) {
        for (auto& [key, v] : s->items()) {
            int32_t i = 0;
            if (IntFromJson(v, i))
                values[key] = i;
            else
                reject("int", key, v);
        }
    }
    if (auto s = doc.find("float"); s != doc.end()) {
        for (auto& [key, v] : s->items()) {
            float f = 0.0f;
            if (FloatFromJson(v, f))
                values[key] = f;
            else
                reject("float", key, v);
        }
    }
    if (auto s = doc.find("string"); s != doc.end()) {
        for (auto& [key, v] : s->items()) {
            if (v.is_string())
                values[key] = v.get<std::string>();
            else
                reject("string", key, v);
        }
    }
    KeepOtherSections(doc);
    if (bad == 0) return true;
    // Keep the original for a person to look at; the cleaned store is written back.
    std::filesystem::path aside = CorruptFileName(file);
    std::error_code cp;
    // A copy, not a move: prefs.json still parses and stays in place until the cleaned version
    // replaces it.
    std::filesystem::copy_file(file, aside, cp);
    Debug::LogError("Preferences: " + std::to_string(bad) + " bad entr" + (bad == 1 ? "y" : "ies") + " in " +
                    file.string() +
                    (cp ? " (the original could not be copied aside: " + cp.message() + ")"
                        : "; the original was copied to " + aside.string()));
    // Open has just cleared attempted, so the first frame end writes the cleaned store without
    // waiting out the interval.
    dirty = due = true;
    return false;
}

// otherSections stays null when the file has no foreign members; Serialize tests for that.
void PreferencesStore::KeepOtherSections(const Json& doc) {
    otherSections.reset();
    for (const auto& [name, v] : doc.items()) {
        if (IsOwnSection(name)) continue;
        if (!otherSections) otherSections = std::make_unique<Json>(Json::object());
        (*otherSections)[name] = v;
    }
}

// The map iterates in byte order and the ordered JSON type keeps insertion order, so equal
// contents give equal text. Foreign sections follow the store's own.
std::string PreferencesStore::Serialize() const {
    Json doc = Json::object();
    doc["format"] = "lava-arena preferences";
    doc["version"] = 1;
    Json ints = Json::object(), floats = Json::object(), strings = Json::object();
    for (const auto& [key, v] : values) {
        if (auto* i = std::get_if<int32_t>(&v))
            ints[key] = *i;
        else if (auto* f = std::get_if<float>(&v))
            floats[key] = FloatJson(*f);
        else
            strings[key] = std::get<std::string>(v);
    }
    doc["int"] = std::move(ints);
    doc["float"] = std::move(floats);
    doc["string"] = std::move(strings);
    if (otherSections)
        for (const auto& [name, v] : otherSections->items()) doc[name] = v;
    // The strict dump throws on invalid UTF-8. Trying it first is what allows the problem to be
    // logged before the lenient dump replaces the bytes.
    try {
        return doc.dump(2) + "\n";
    } catch (const Json::type_error&) {
        Debug::LogError(
            "Preferences: a key or string value is not valid UTF-8; its bad bytes are written as U+FFFD");
        return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    }
}

bool PreferencesStore::Write() {
    // Cleared before the attempt, so a full disk does not cause a new try and a new error line at
    // every frame end.
    due = false;
    if (!IsOpen()) return true;
    // The time is taken before the outcome is known, so failed attempts are spaced like successful
    // ones. Without a live engine there is no clock to read.
    if (Engine* e = Engine::Current()) {
        attempted = true;
        lastAttemptMs = e->clock().UtcNowMs();
    }
    std::string error;
    if (!WriteFileAtomically(WriteTarget(), Serialize(), &error)) {
        ++failures;
        Debug::LogError("Preferences: could not save (" + error +
                        (quitting ? "); the changes of this run are lost"
                                  : "); the values are kept in memory and saved on the next change"));
        return false;
    }
    ++writes;
    dirty = false;
    return true;
}

// An unchanged value returns before the flags are raised, so setting the same number every frame
// causes no writes. Variant equality also compares the held type: int 1 over float 1.0 is a
// change.
void PreferencesStore::Store(std::string_view key, Value value) {
    // The map's std::less<> lets a string_view be looked up without building a string.
    auto it = values.find(key);
    if (it != values.end()) {
        // Floats compare by bits: the same NaN is no change, -0 over 0 is one.
        auto* oldF = std::get_if<float>(&it->second);
        auto* newF = std::get_if<float>(&value);
        bool same = oldF && newF ? std::memcmp(oldF, newF, sizeof(float)) == 0 : it->second == value;
        if (same) return;
        it->second = std::move(value);
    } else {
        values.emplace(std::string(key), std::move(value));
    }
    dirty = due = true;
}

int PreferencesStore::GetInt(std::string_view key, int def) const {
    auto it = values.find(key);
    if (it == values.end()) return def;
    if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
    return def;
}

float PreferencesStore::GetFloat(std::string_view key, float def) const {
    auto it = values.find(key);
    if (it == values.end()) return def;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return def;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view def) const {
    auto it = values.find(key);
    if (it == values.end()) return std::string(def);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(def);
}

void PreferencesStore::SetInt(std::string_view key, int value) {
    Store(key, static_cast<int32_t>(value));
}

void PreferencesStore::SetFloat(std::string_view key, float value) {
    Store(key, value);
}

void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    Store(key, std::string(value));
}

bool PreferencesStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void PreferencesStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    // Deleting an absent key changes nothing and must not cause a write.
    if (it == values.end()) return;
    values.erase(it);
    dirty = due = true;
}

// Clears the values only; foreign sections of the file stay and are written again.
void PreferencesStore::DeleteAll() {
    if (values.empty()) return;
    values.clear();
    dirty = due = true;
}

// Ignores the frame-end interval, and also retries after a failed write because dirty is still
// set.
bool PreferencesStore::Save() {
    if (!dirty) return true;
    return Write();
}

std::vector<std::string> PreferencesStore::Keys() const {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const auto& [key, v] : values) out.push_back(key);
    return out;
}

void PreferencesStore::EndOfFrame() {
    if (!due) return;
    // A memory-only store has nowhere to write, so the request is dropped while dirty keeps its
    // state.
    if (!dirty || !IsOpen()) {
        due = false;
        return;
    }
    // A frame that changes something costs a flag until a second has passed since the last
    // write; a clock set back counts as a second passed.
    if (attempted) {
        Engine* e = Engine::Current();
        // Without an engine the assumed time is exactly one interval later, which lets the write
        // go ahead.
        const int64_t now = e ? e->clock().UtcNowMs() : lastAttemptMs + kWriteIntervalMs;
        // After an attempt at 5000 ms, a frame at 5999 returns with due still set and a frame at
        // 6000 writes.
        if (now >= lastAttemptMs && now - lastAttemptMs < kWriteIntervalMs) return;
    }
    Write();
}

// Writes at once, whatever the interval. When a focus loss follows a pause, the second call finds
// dirty clear if the first write succeeded.
void PreferencesStore::OnApplicationPause(bool paused) {
    if (paused && dirty) Write();
}

void PreferencesStore::OnApplicationFocus(bool focused) {
    if (!focused && dirty) Write();
}

void PreferencesStore::OnQuit() {
    quitting = true;
    if (dirty) Write();
}

// The file a write replaces: prefs.json, or what it links to, so a link made on purpose
// (to keep the profile elsewhere) stays a link.
std::filesystem::path PreferencesStore::WriteTarget() const {
    std::filesystem::path p = FilePath();
    std::error_code ec;
    // The hop limit ends a circle of links. A link to a missing file ends the loop at that missing
    // path, where the write then creates the file.
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(p, ec); ++hops) {
        std::filesystem::path next = std::filesystem::read_symlink(p, ec);
        if (ec) break;
        // A relative link counts from the folder that holds the link: /a/prefs.json pointing to
        // ../b/p.json gives /a/../b/p.json.
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return p;
}

PreferencesStore& PlayerPrefs::Store() {
    return Engine::Get().Service<PreferencesStore>();
}

}  // namespace engine
