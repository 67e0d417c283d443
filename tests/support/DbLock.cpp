#include "support/DbLock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace pb::test {

DbLock::DbLock(const std::string& path) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* msg = nullptr;
    // The lock is taken by the first read and kept after the transaction in this mode.
    int rc = sqlite3_exec(db_,
                          "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                          "SELECT count(*) FROM sqlite_schema; COMMIT;",
                          nullptr, nullptr, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
}

DbLock::~DbLock() { Release(); }

void DbLock::Release() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

}  // namespace pb::test
