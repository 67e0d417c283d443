/*
 * Serves reads from a map filled once at opening and sends each change to SQLite through two
 * prepared statements. A setter or delete changes the map first and then calls Commit, which
 * writes the row or, while a fault is open, keeps the change in unsaved_ under its key.
 * WriteUnsaved empties that list in one transaction; a later commit, Service, Flush and the
 * destructor all lead to it. SqliteDatabase holds the connection, the fault and the retry times.
 * Statements belong to one connection, so they are dropped and prepared again when the handle may
 * change.
 */
#include "engine/store/Store.h"

#include <sqlite3.h>

#include <climits>

#include "engine/platform/Log.h"

namespace pb {

namespace {

constexpr const char* kMemory = ":memory:";

// The value column has no declared type, so SQLite converts nothing: the integer 12 comes back as
// an integer and the text "12" as text. Load needs this to tell the two kinds apart.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
    "WITHOUT ROWID;";

/// Some other database that happens to have a prefs table of another shape is not ours.
std::string CheckPrefsTable(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT group_concat(name) FROM pragma_table_info('prefs');", -1,
                           &raw, nullptr) != SQLITE_OK) {
        // The pointer is null after a failed prepare, so this does nothing and the message read
        // next is still that of the prepare.
        sqlite3_finalize(raw);
        return std::string("the prefs table cannot be read: ") + sqlite3_errmsg(db);
    }
    std::string names;
    // Without columns to list, group_concat gives NULL; names then stays empty and the comparison
    // below refuses the file.
    if (sqlite3_step(raw) == SQLITE_ROW && sqlite3_column_text(raw, 0))
        names = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    sqlite3_finalize(raw);
    if (names != "key,value") return "the prefs table has other columns than key and value";
    return {};
}

/// Binds a key and rewinds the statement after use, even on an early return.
class StatementUse {
  public:
    StatementUse(sqlite3_stmt* s, std::string_view key) : s_(s) {
        // The length is passed because a view need not end in a zero byte, and SQLITE_TRANSIENT
        // makes SQLite copy the key, so the view may die before the step.
        sqlite3_bind_text(s_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
    ~StatementUse() {
        // A stepped statement must be reset before it can be bound again; clearing the bindings
        // keeps one key's value from staying for the next use.
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* s_;
};

std::string_view KindName(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_TEXT:
            return "text";
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_BLOB:
            return "binary data";
        default:
            return "null";
    }
}

}  // namespace

void Store::StmtFinalizer::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

Store::Store(Log& log, std::string path) : Store(log, std::move(path), Options{}) {}

Store::Store(Log& log, std::string path, Options options) : log_(log) {
    SqliteDatabase::Options db;
    db.path = std::move(path);
    db.what = "progress";
    db.schema = kSchema;
    db.checkSchema = CheckPrefsTable;
    db.lockWait = options.lockWait;
    db.firstRetry = options.firstRetry;
    db.vfs = std::move(options.vfs);
    // May run inside the SqliteDatabase constructor, before a caller can have set a listener; the
    // line is then held, a newer one replacing an older. Capturing this is sound because a Store
    // can be neither copied nor moved.
    db.onUnsaved = [this](const std::string& line) {
        if (unsavedListener_)
            unsavedListener_(line);
        else
            heldNotice_ = line;
    };
    try {
        db_ = std::make_unique<SqliteDatabase>(log_, std::move(db));
    } catch (const std::runtime_error& e) {
        throw StoreError(e.what());
    }
    // When the file cannot be opened for writing, the handle is the copy in memory, so the same
    // query still finds the values.
    Load();
    PrepareStatements();
}

// Members are destroyed in reverse order of declaration, so set_ and del_ are finalized before db_
// closes their connection. Keep them declared after db_.
Store::~Store() {
    // A last try for what waits: the fault may have cleared since the last retry.
    if (!unsaved_.empty()) {
        if (!Flush())
            log_.Warning("the progress file " + path() + " could not take " +
                         std::to_string(unsaved_.size()) + " changed values before the end");
    }
}

std::unique_ptr<Store> Store::InMemory(Log& log) { return std::make_unique<Store>(log, kMemory); }

void Store::SetUnsavedListener(std::function<void(const std::string&)> listener) {
    unsavedListener_ = std::move(listener);
    if (unsavedListener_ && heldNotice_) {
        // The line is taken out before the call, so it is delivered once even if the listener
        // calls back into this store.
        std::string line = std::move(*heldNotice_);
        heldNotice_.reset();
        unsavedListener_(line);
    }
}

// Runs only from the constructor. The map is the authority afterwards: a reconnect does not read
// the file again, so rows changed there by another program stay unseen.
void Store::Load() {
    sqlite3_stmt* raw = nullptr;
    sqlite3* db = db_->handle();
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs;", -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        log_.Error("the progress in " + path() + " cannot be read: " + sqlite3_errmsg(db));
        return;
    }
    Statement all(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        // The text is fetched before its byte count, since sqlite3_column_bytes then gives the
        // length of that UTF-8 form. Using the count also keeps zero bytes inside a string.
        const unsigned char* k = sqlite3_column_text(raw, 0);
        std::string key(reinterpret_cast<const char*>(k),
                        static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
        // The type is asked before the value is read, because a conversion by a column call can
        // make it meaningless.
        int type = sqlite3_column_type(raw, 1);
        if (type == SQLITE_INTEGER) {
            values_[key].value = static_cast<std::int64_t>(sqlite3_column_int64(raw, 1));
        } else if (type == SQLITE_TEXT) {
            const unsigned char* t = sqlite3_column_text(raw, 1);
            values_[key].value = std::string(reinterpret_cast<const char*>(t),
                                             static_cast<size_t>(sqlite3_column_bytes(raw, 1)));
        } else {
            // Only integers and text are ever written; anything else was edited by hand.
            log_.Warning("the stored value of " + key + " in " + path() + " is " +
                         std::string(KindName(type)) + ", which the game never writes; it reads " +
                         "as absent");
        }
    }
    // Rows read before the error stay in the map and are served as usual.
    if (rc != SQLITE_DONE)
        log_.Error("the progress in " + path() + " was read only in part: " + sqlite3_errmsg(db));
}

void Store::PrepareStatements() {
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        // The persistent flag tells SQLite that the statement will be kept for long. A failed
        // prepare leaves an empty Statement, which WriteOne turns into an error code.
        if (sqlite3_prepare_v3(db_->handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(s);
            return Statement();
        }
        return Statement(s);
    };
    set_ = prepare(
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value;");
    del_ = prepare("DELETE FROM prefs WHERE key = ?1;");
}

void Store::ReportWrongKind(std::string_view key, const Entry& entry,
                            std::string_view wanted) const {
    // The flag is mutable so that const reads can set it; SetInt and SetString clear it, so a new
    // value can be reported afresh.
    if (entry.reported) return;
    entry.reported = true;
    log_.Warning("the stored value of " + std::string(key) + " in " + path() + " is not " +
                 std::string(wanted) + "; it reads as the default");
}

// With 4294967297 stored, a plain cast to a 32-bit int would give 1; the range test returns def
// and logs it once.
int Store::GetInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<std::int64_t>(&it->second.value);
    if (!v) {
        ReportWrongKind(key, it->second, "a whole number");
        return def;
    }
    // Values are 32-bit; a wider one (edited by hand) would be silently cut to another number.
    if (*v < INT_MIN || *v > INT_MAX) {
        ReportWrongKind(key, it->second, "a 32-bit whole number");
        return def;
    }
    return static_cast<int>(*v);
}

// An integer is not turned into text: a stored 5 read here gives def.
std::string Store::GetString(std::string_view key, std::string def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<std::string>(&it->second.value);
    if (!v) {
        ReportWrongKind(key, it->second, "text");
        return def;
    }
    return *v;
}

bool Store::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool Store::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Entry{}).first;
    // The map takes the value before the file is tried, so reads see it even when Commit returns
    // false.
    it->second.value = static_cast<std::int64_t>(value);
    it->second.reported = false;
    return Commit(key, Value(static_cast<std::int64_t>(value)));
}

bool Store::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Entry{}).first;
    it->second.value = std::string(value);
    it->second.reported = false;
    return Commit(key, Value(std::string(value)));
}

// The delete is sent even for a key the map lacks: the file may hold a row that Load skipped, such
// as a real number.
bool Store::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    return Commit(key, std::nullopt);
}

int Store::WriteOne(std::string_view key, const std::optional<Value>& value) {
    sqlite3_stmt* s = value ? set_.get() : del_.get();
    if (!s) return SQLITE_ERROR;
    StatementUse use(s, key);
    if (value) {
        if (const auto* i = std::get_if<std::int64_t>(&*value)) {
            sqlite3_bind_int64(s, 2, *i);
        } else {
            const std::string& text = std::get<std::string>(*value);
            sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
    int rc = sqlite3_step(s);
    // The extended code is read while `use` is still alive, before its destructor resets the
    // statement.
    return rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_->handle());
}

bool Store::Commit(std::string_view key, std::optional<Value> value) {
    if (!db_->persistent()) {
        // In memory only: the database is the stand-in for nothing; the map is the store.
        WriteOne(key, value);
        return true;
    }
    // While a fault is open, changes skip the direct write. Otherwise a newer value could reach
    // the file first and then be overwritten by an older one of the same key from unsaved_.
    if (db_->problem() == DbProblem::None) {
        int rc = WriteOne(key, value);
        if (rc == SQLITE_OK) return true;
        db_->NoteWriteFailure(rc, sqlite3_errmsg(db_->handle()));
    }
    // Only the last change of a key waits: setting 5, then 7, then deleting leaves one entry, the
    // delete.
    auto it = unsaved_.find(key);
    if (it == unsaved_.end())
        unsaved_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    if (db_->RetryDue()) return WriteUnsaved() && unsaved_.empty();
    return false;
}

void Store::Service() {
    // A fault with no change waiting starts no reconnect here; that happens once there is
    // something to write.
    if (!unsaved_.empty() && db_->RetryDue()) WriteUnsaved();
}

bool Store::Flush() {
    if (unsaved_.empty()) return true;
    return WriteUnsaved();
}

bool Store::WriteUnsaved() {
    bool wasOnFile = db_->onFile();
    if (!wasOnFile) {
        // The statements belong to the copy in memory, which a reconnect closes.
        set_.reset();
        del_.reset();
    }
    bool connected = db_->Reconnect();
    // Done even when the reconnect failed, since the current handle still needs statements of its
    // own.
    if (!wasOnFile) PrepareStatements();
    if (!connected) return false;
    sqlite3* db = db_->handle();
    // All waiting changes in one transaction: they reach the file together or not at all.
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    // BEGIN IMMEDIATE asks for the write lock at once, so another writer is met here, before a row
    // is written.
    if (rc == SQLITE_OK) {
        for (const auto& [key, value] : unsaved_) {
            rc = WriteOne(key, value);
            if (rc != SQLITE_OK) break;
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        // Code and message are taken before the rollback, which would replace both.
        rc = sqlite3_extended_errcode(db);
        std::string message = sqlite3_errmsg(db);
        // Autocommit is off only inside a transaction. A failed BEGIN opens none, and SQLite may
        // already have rolled back after errors such as a full disk.
        if (sqlite3_get_autocommit(db) == 0)
            sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        db_->NoteWriteFailure(rc, message);
        return false;
    }
    log_.Debug("wrote " + std::to_string(unsaved_.size()) + " waiting values to " + path());
    // Cleared only after the commit: if the second of three writes fails, all three stay waiting.
    unsaved_.clear();
    db_->NoteSaved();
    return true;
}

}  // namespace pb
