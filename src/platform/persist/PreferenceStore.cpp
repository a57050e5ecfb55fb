/*
 * Serves preferences from an in-memory map and passes changes to an SQLite file in batches.
 * Opening reads the table into values_, first moving aside a file that turns out not to be a
 * preference store. Setters and deletions change values_ at once and record the same change in
 * pending_. HandOver gives that batch to the writer: after a delay through WriteBehind, at once
 * through StartFlush, or with a wait for the outcome through Flush and Close. A store built
 * without a folder has no file or writer and drops its batches. Prefs holds one such store for the
 * process.
 */
#include "platform/persist/PreferenceStore.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "platform/persist/PreferenceWriter.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

// Floats are kept as their shortest decimal form so that the state dump shows 0.1 and not 0.100000001.
double ForDisplay(float value) {
    if (!std::isfinite(value)) return value;
    char text[32];
    // Widening 0.1f directly gives 0.10000000149011612; its shortest text is "0.1", which reads
    // back as the double 0.1. to_chars adds no terminator, hence the one written below, and a
    // float's shortest form leaves ample room for it in 32 bytes.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc()) return value;
    *end = '\0';
    return std::strtod(text, nullptr);
}

// Steady time, so a change of the system clock cannot stretch or shorten the write-behind delay.
// Only differences between two readings mean anything.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PreferenceStore::PreferenceStore() {
    ++changes_;
}

PreferenceStore::PreferenceStore(const std::string& folderPath) {
    ++changes_;
    std::string folder = folderPath;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (const IoStatus made = Files::CreateFolders(folder); !made)
        throw IoError("preference store: " + made.error);
    filePath_ = folder + "/" + kFileName;
    Open();
    // Comes after Open, which may replace file_ while keeping a damaged one aside; the writer is
    // bound to the final object.
    writer_ = std::make_unique<PreferenceWriter>(*file_);
}

// Does not hand over pending_: Close or Flush has to run first for those changes to reach the
// file.
PreferenceStore::~PreferenceStore() {
    writer_.reset();  // before the file it writes to
}

// Only NotOurs leads to a fresh start, and only once. An IoError, such as from a locked file,
// passes straight through and leaves the file where it is.
void PreferenceStore::Open() {
    file_ = std::make_unique<PreferenceFile>(filePath_);
    PreferenceRows rows;
    try {
        rows = file_->Read();
    } catch (const PreferenceFile::NotOurs& notOurs) {
        KeepAside(notOurs.reason);
        try {
            rows = file_->Read();
        } catch (const PreferenceFile::NotOurs& again) {
            throw IoError("cannot start a new preference store in " + filePath_ + ": " + again.reason);
        }
    }
    values_ = std::move(rows.values);
    ReportSkipped(rows.skipped);
}

void PreferenceStore::KeepAside(const std::string& reason) {
    // Closing first: SQLite has by now played back or dropped any journal the file had, so the file
    // alone is all there is to keep.
    file_.reset();
    const auto kept = Files::KeepAside(filePath_, kDamagedSuffix);
    if (!kept)
        throw IoError("the preference store " + filePath_ + " is unreadable (" + reason +
                      ") and cannot be kept aside: " + kept.error);
    std::cerr << "mumbo: the preference store " << filePath_ << " is unreadable (" << reason
              << "); kept it as " << kept.path << " and started with empty preferences\n";
    file_ = std::make_unique<PreferenceFile>(filePath_);
}

void PreferenceStore::ReportSkipped(const std::vector<std::string>& skipped) const {
    if (skipped.empty()) return;
    std::cerr << "mumbo: the preference store " << filePath_ << " has " << skipped.size()
              << (skipped.size() == 1 ? " row" : " rows") << " that cannot be used (" << skipped.front()
              << (skipped.size() > 1 ? ", ..." : "") << "); left in the file, their keys read as defaults\n";
}

std::optional<PreferenceValue> PreferenceStore::Get(std::string_view key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t def) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return def;
    const auto* value = std::get_if<std::int32_t>(&found->second);
    return value ? *value : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return def;
    const auto* value = std::get_if<float>(&found->second);
    // A stored NaN or infinity reads as the default here, while Get returns it unchanged.
    return value && std::isfinite(*value) ? *value : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::string(def);
    const auto* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(def);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::Set(std::string_view key, PreferenceValue value) {
    ++changes_;
    // Copies the value, because the next line moves it into the pending batch.
    values_.insert_or_assign(std::string(key), value);
    pending_.values.insert_or_assign(std::string(key), std::move(value));
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto found = values_.find(key);
    if (found == values_.end()) return;
    values_.erase(found);
    ++changes_;
    pending_.values.insert_or_assign(std::string(key), std::nullopt);
}

void PreferenceStore::DeleteAll() {
    ++changes_;
    values_.clear();
    // Earlier pending writes are pointless once the table is emptied. Keys set after this join the
    // same batch, and the commit applies them after the deletion.
    pending_ = {};
    pending_.deleteAll = true;
}

// ---- Flushing ----

std::uint64_t PreferenceStore::HandOver() {
    unsavedSince_.reset();
    if (!writer_) {
        pending_ = {};  // a store in memory has nowhere else to put them
        return 0;
    }
    PendingWrites handed = std::move(pending_);
    // Needed although pending_ was just moved from: moving a bool only copies it, so deleteAll
    // would stay true and the next batch would empty the table again.
    pending_ = {};
    return writer_->Hand(std::move(handed));
}

// Handed-over writes have left pending_ but may not be committed yet, so the writer is asked too.
bool PreferenceStore::HasPendingWrites() const {
    return !pending_.empty() || (writer_ && writer_->HoldsWrites());
}

std::string PreferenceStore::LastError() const {
    return writer_ ? writer_->Last().error : std::string();
}

void PreferenceStore::StartFlush() {
    if (HasPendingWrites()) HandOver();
}

void PreferenceStore::WriteBehind() {
    WriteBehind(SteadySeconds());
}

// Meant to be called repeatedly. The delay runs from the first call that notices unsaved changes,
// and later changes do not restart it: noticed at 100, they are handed over by the first call at
// or after 100 + kWriteBehindSeconds.
void PreferenceStore::WriteBehind(double now) {
    if (!writer_) return;
    const PreferenceWriter::Outcome last = writer_->Last();
    // Comparing the count, not just the last result, makes each newly seen failure restart the
    // delay once instead of on every call.
    if (last.failures != failuresSeen_) {
        failuresSeen_ = last.failures;
        Report(last.error, false);
        if (!unsavedSince_) unsavedSince_ = now;  // tried again a while from now
    } else if (last.ok && last.tried > 0) {
        failing_ = false;
    }
    if (!HasPendingWrites()) return;
    if (!unsavedSince_) unsavedSince_ = now;
    if (now - *unsavedSince_ >= kWriteBehindSeconds) HandOver();
}

bool PreferenceStore::Flush() {
    if (!HasPendingWrites()) return true;
    if (!writer_) {
        HandOver();
        return true;
    }
    const PreferenceWriter::Outcome outcome = writer_->Wait(HandOver());
    // Marks this failure as seen, so the next WriteBehind does not take it for a new one.
    failuresSeen_ = outcome.failures;
    if (outcome.ok) {
        failing_ = false;
        return true;
    }
    Report(outcome.error, false);
    return false;
}

// Makes the last attempt to save but keeps file_ and writer_; the destructor releases them.
bool PreferenceStore::Close() {
    if (!HasPendingWrites() || !writer_) return Flush();
    const PreferenceWriter::Outcome outcome = writer_->Wait(HandOver());
    if (outcome.ok) return true;
    failing_ = false;  // the last word is always said
    Report(outcome.error, true);
    return false;
}

// Prints only the first of a run of failures; failing_ silences the rest until a successful write
// clears it.
void PreferenceStore::Report(const std::string& error, bool final) {
    if (failing_) return;
    failing_ = true;
    std::cerr << "mumbo: cannot save preferences to " << filePath_ << ": " << error
              << (final ? "; the changes since the last save are lost\n" : " (will try again)\n");
}

void PreferenceStore::SetBusyTimeout(int milliseconds) {
    if (file_) file_->SetBusyTimeout(milliseconds);
}

// Built from values_, so it includes changes not yet on disk.
nlohmann::json PreferenceStore::Snapshot() const {
    nlohmann::json snapshot = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            snapshot[key] = *i;
        else if (const auto* f = std::get_if<float>(&value))
            snapshot[key] = ForDisplay(*f);
        else
            snapshot[key] = std::get<std::string>(value);
    }
    return snapshot;
}

// ---- Prefs ----

namespace {
// Created on first use with a memory-only store, so Prefs works before Open is called.
std::unique_ptr<PreferenceStore>& Slot() {
    static std::unique_ptr<PreferenceStore> store = std::make_unique<PreferenceStore>();
    return store;
}
}  // namespace

// Closing first releases the old database before the new one is opened. If opening throws, the
// slot still holds the memory-only store that Close put there.
void Prefs::Open(const std::string& folderPath) {
    Close();
    Slot() = std::make_unique<PreferenceStore>(folderPath);
}

// The store is replaced whatever the result, so on false the unsaved changes are gone.
bool Prefs::Close() {
    const bool flushed = Slot()->Close();
    Slot() = std::make_unique<PreferenceStore>();
    return flushed;
}

// The reference is valid only until the next Open or Close, which destroy the store behind it.
PreferenceStore& Prefs::Store() {
    return *Slot();
}

nlohmann::json Prefs::Snapshot() {
    return Store().Snapshot();
}

}  // namespace platform
