/*
 * Turns each kind of Java operation into an entry in one ordered list and answers with a new
 * handle. The public methods differ only in the kind, names and target they pass to Record, which
 * does the storing and numbering.
 */
#include "engine/platform/AndroidBridge.h"

#include <utility>

namespace pb {

// Copies both names, so the caller's views need not outlive the call. Each record uses up a
// handle, even for a void Java method: on a new bridge, CurrentActivity gives 1 and a CallStatic
// after it gives 2. Counting from 1 keeps 0 free for null, and clearing the list does not restart
// the count.
AndroidBridge::ObjectId AndroidBridge::Record(CallKind kind, std::string_view className,
                                              std::string_view member, ObjectId target,
                                              std::vector<Arg> args) {
    CallRecord record{kind,   std::string(className), std::string(member),
                      target, std::move(args),        nextId_++};
    calls_.push_back(std::move(record));
    return calls_.back().result;
}

AndroidBridge::ObjectId AndroidBridge::NewObject(std::string_view className,
                                                 std::vector<Arg> args) {
    // "<init>" is the JVM's own name for a constructor.
    return Record(CallKind::NewObject, className, "<init>", 0, std::move(args));
}

AndroidBridge::ObjectId AndroidBridge::GetStatic(std::string_view className,
                                                 std::string_view field) {
    return Record(CallKind::GetStatic, className, field, 0, {});
}

AndroidBridge::ObjectId AndroidBridge::CallStatic(std::string_view className,
                                                  std::string_view method, std::vector<Arg> args) {
    return Record(CallKind::CallStatic, className, method, 0, std::move(args));
}

AndroidBridge::ObjectId AndroidBridge::Call(ObjectId target, std::string_view method,
                                            std::vector<Arg> args) {
    return Record(CallKind::Call, "", method, target, std::move(args));
}

AndroidBridge::ObjectId AndroidBridge::CurrentActivity() {
    return Record(CallKind::CurrentActivity, "", "currentActivity", 0, {});
}

}  // namespace pb
