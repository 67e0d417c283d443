#pragma once
// Another program holding a database: a second connection in exclusive locking mode keeps
// every other connection out (readers too) while it lives.

#include <string>

struct sqlite3;

namespace pb::test {

class DbLock {
  public:
    /// Locks the database at `path`; the test fails when the lock cannot be taken.
    explicit DbLock(const std::string& path);
    ~DbLock();
    DbLock(const DbLock&) = delete;
    DbLock& operator=(const DbLock&) = delete;
    /// Lets go (also done at the end of its life).
    void Release();

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace pb::test
