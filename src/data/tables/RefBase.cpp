/*
 * Turns the JSON text of a reference table into rows and records what went wrong on the way. Init
 * takes the text from the table's asset and Add from its caller; both parse it, pass the row array
 * to the table's AddRows and close with Finish, which sets status and faults. CheckText takes the
 * same path in strict mode but skips Finish, so it returns its log and leaves the stored status
 * alone.
 */
#include "data/tables/RefBase.h"

#include <nlohmann/json.hpp>

#include "core/util/DebugGame.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace data {

namespace {

// The rows of a document: the document itself, or its "Catalog" member when that holds
// something (not null, not a blank text).
const nlohmann::json& RowsOf(const nlohmann::json& doc) {
    // The result refers into `doc`, which must outlive it. An empty "Catalog" array is returned as
    // it is; with a null or blank one the whole object comes back, which AddText then rejects as
    // no array.
    if (doc.is_object()) {
        auto it = doc.find("Catalog");
        if (it != doc.end() && !it->is_null()) {
            if (!it->is_string()) return *it;
            const std::string& s = it->get_ref<const std::string&>();
            if (s.find_first_not_of(" \t\r\n") != std::string::npos) return *it;
        }
    }
    return doc;
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Parses and appends; false when the text is no array of rows (reported into the log).
bool AddText(RefBase& table, std::string_view text, TableLoadLog& log) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        log.Fault(std::string("the text is not JSON: ") + e.what());
        return false;
    }
    const nlohmann::json& rows = RowsOf(doc);
    if (!rows.is_array()) {
        log.Fault("the text holds no array of rows (a bare array or {\"Catalog\": [...]})");
        return false;
    }
    // Faults in single rows go into the log and still give true, so such a table ends as
    // LoadedWithFaults rather than Failed.
    table.AddRows(rows, log);
    return true;
}

}  // namespace

void ForEachRowObject(const nlohmann::json& rows, TableLoadLog& log,
                      void (*each)(const nlohmann::json& obj, int index, TableLoadLog& log, void* ctx),
                      void* ctx) {
    // The index counts skipped elements too, so fault messages give the zero-based place in the
    // file: for an object, a number and an object, `each` gets 0 and 2, and the fault names row 1.
    int index = 0;
    for (const nlohmann::json& element : rows) {
        if (element.is_object())
            each(element, index, log, ctx);
        else
            log.Fault("row " + std::to_string(index) + ": is not an object; skipped");
        ++index;
    }
}

LoadStatus RefBase::Finish(TableLoadLog& log, bool failed) {
    // Moves the faults out of the log and replaces those of the previous load; callers must read
    // log.faults before this call, as Init does for its error message.
    faults = std::move(log.faults);
    status = failed ? LoadStatus::Failed : faults.empty() ? LoadStatus::Loaded : LoadStatus::LoadedWithFaults;
    // The engine's error log, so that a broken data set is seen in every build.
    for (const std::string& fault : faults)
        engine::Debug::LogError(std::string(kFolder) + log.asset + ": " + fault);
    return status;
}

void RefBase::Init() {
    TableLoadLog log;
    log.asset = std::string(AssetPath());
    const std::string path = std::string(kFolder) + log.asset;
    std::optional<engine::TextAsset> asset = engine::Resources::LoadText(path);
    if (!asset) {
        log.Fault("the asset is missing");
        Finish(log, true);
        return;
    }
    // Checked before parsing, so an empty asset is reported as empty instead of as a JSON syntax
    // error.
    if (IsBlank(asset->text)) {
        core::DebugGame::Log("this json data is null!!!", core::DebugColor::Red);
        log.Fault("the asset is empty");
        Finish(log, true);
        return;
    }
    const bool ok = AddText(*this, asset->text, log);
    if (!ok)
        core::DebugGame::LogError("加载" + log.asset + "异常：" +
                                  (log.faults.empty() ? "" : log.faults.back()));
    Finish(log, !ok);
}

LoadStatus RefBase::Add(std::string_view dt) {
    TableLoadLog log;
    log.asset = std::string(AssetPath());
    const bool ok = AddText(*this, dt, log);
    // Status and faults now describe this text alone, not the asset loaded earlier.
    return Finish(log, !ok);
}

TableLoadLog RefBase::CheckText(std::string_view text) {
    TableLoadLog log;
    log.asset = std::string(AssetPath());
    log.strict = true;
    // The rows still pass through this table's own AddRows, with the strict flag set in the log.
    AddText(*this, text, log);
    return log;
}

}  // namespace data
