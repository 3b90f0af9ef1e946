// The tables of the store (schema.cpp holds them, with why each unique key exists), made
// when the server starts and versioned so that a later server can migrate them.
#pragma once

#include <cstdint>
#include <string_view>

#include "server/store/db.h"

namespace mg::store {

// The version of the schema this server writes and reads.
constexpr std::int64_t kSchemaVersion = 1;

// Makes the tables and indexes where they are missing and records the version; on a
// database made already, checks its version. Safe to run from several servers at once.
// The server's start-up runs it on its first Db. Throws StoreError: Other for a database
// made by a newer server.
void prepare_schema(Db& db);

// Inside the store: the next number of a counter ("player", "day", "attempt"). Inside a
// transaction it holds the counter's row until the end, so that whatever the transaction
// numbers next (a day's seq, an attempt's n) is numbered one transaction after another.
std::int64_t next_number(Db& db, std::string_view counter);

}  // namespace mg::store
