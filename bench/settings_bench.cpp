// The settings store's start-up write (301 keys set, then one durable write) against SQLite
// in WAL mode writing the same 301 keys in one transaction, both to real files.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/storage/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> startupKeys() {
    std::vector<std::string> keys = {"getPosterTurnIndex", "isSound",   "isFirstTime",   "WhichLevel",
                                     "TotalGameCoin",      "HintCount", "V4VC_VideoAdd", "FirstHint"};
    char key[64];
    for (int i = 1; i <= 200; ++i) {
        std::snprintf(key, sizeof key, "isLevel_Next%d", i);
        keys.emplace_back(key);
    }
    for (int i = 0; i <= 100; ++i) {
        std::snprintf(key, sizeof key, "V4VC_PlayVideo%d", i);
        keys.emplace_back(key);
    }
    // The lists above make 8 + 200 + 101 = 309 keys; the cut to 301 drops the last eight, so
    // V4VC_PlayVideo92 is the last one kept.
    keys.resize(301);
    return keys;
}

void BM_SettingsStore_Set301AndFlush(benchmark::State& state) {
    testing_support::TempDir dir;
    auto keys = startupKeys();
    engine::SettingsStore store(dir.file("settings.txt"));
    int round = 0;
    for (auto _ : state) {
        // A new value each round means that no iteration sets a key to the value it already holds.
        ++round;
        for (const auto& key : keys) store.setInt(key, round);
        if (!store.flush()) state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_SettingsStore_Set301AndFlush)->Unit(benchmark::kMicrosecond);

void BM_SqliteWal_Set301InOneTransaction(benchmark::State& state) {
    testing_support::TempDir dir;
    auto keys = startupKeys();
    sqlite3* db = nullptr;
    if (sqlite3_open(dir.file("settings.db").c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("cannot open SQLite");
        return;
    }
    // In WAL mode FULL syncs the log at each commit; NORMAL would leave commits unsynced until a
    // checkpoint, so they would not be durable.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    // The primary key is what makes INSERT OR REPLACE overwrite, so the table stays at 301 rows
    // however many rounds run.
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv (k TEXT PRIMARY KEY, v)", nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (k, v) VALUES (?, ?)", -1, &put, nullptr);
    int round = 0;
    for (auto _ : state) {
        ++round;
        // Without an explicit transaction each of the 301 inserts would commit, and sync, by
        // itself.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& key : keys) {
            // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text; keys stays
            // unchanged until the statement is finalized.
            sqlite3_bind_text(put, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(put, 2, round);
            sqlite3_step(put);
            // A stepped statement must be reset before it can be bound again.
            sqlite3_reset(put);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
    }
    // sqlite3_close refuses with SQLITE_BUSY while a statement is unfinalized, so this comes
    // first.
    sqlite3_finalize(put);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_SqliteWal_Set301InOneTransaction)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
