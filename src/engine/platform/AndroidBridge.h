#pragma once
// Calls into the Android platform classes (create an object, read a static field, call a
// method or a static method, the app's current activity), as the share sheet and the platform services need them.
//
// This build has no Java VM: every call is recorded in order and answered with a fresh handle
// that names the object the call would have produced, so a sequence of calls runs to its end
// and can be checked afterwards (tests, the log). available() says whether calls reach Java.

#include <string>
#include <string_view>
#include <vector>

namespace pb {

class AndroidBridge {
  public:
    /// Names an object the bridge handed out; 0 names no object (Java null).
    using ObjectId = int;

    /// One argument of a call: an object handle, a Java string, a long or a double.
    struct Arg {
        enum class Kind { Object, Text, Long, Double };
        Kind kind = Kind::Object;
        ObjectId object = 0;
        std::string text;
        long long number = 0;
        double real = 0;

        static Arg Object(ObjectId id) { return {Kind::Object, id, {}, 0, 0}; }
        static Arg Text(std::string_view s) { return {Kind::Text, 0, std::string(s), 0, 0}; }
        static Arg Long(long long n) { return {Kind::Long, 0, {}, n, 0}; }
        static Arg Double(double d) { return {Kind::Double, 0, {}, 0, d}; }
        bool isText() const { return kind == Kind::Text; }
        bool operator==(const Arg&) const = default;
    };

    enum class CallKind { NewObject, GetStatic, CallStatic, Call, CurrentActivity };

    /// A call as it was made: `className` for the static kinds and NewObject, `target` for
    /// Call; `member` is the field or method name; `result` the handle given back.
    struct CallRecord {
        CallKind kind;
        std::string className;
        std::string member;
        ObjectId target = 0;
        std::vector<Arg> args;
        ObjectId result = 0;
    };

    AndroidBridge() = default;
    AndroidBridge(const AndroidBridge&) = delete;
    AndroidBridge& operator=(const AndroidBridge&) = delete;

    /// Whether calls reach a Java VM. Always false in this build.
    bool available() const { return false; }

    /// `new className(args...)`.
    ObjectId NewObject(std::string_view className, std::vector<Arg> args = {});
    /// The static field `className.field`.
    ObjectId GetStatic(std::string_view className, std::string_view field);
    /// `className.method(args...)`.
    ObjectId CallStatic(std::string_view className, std::string_view method,
                        std::vector<Arg> args = {});
    /// `target.method(args...)`.
    ObjectId Call(ObjectId target, std::string_view method, std::vector<Arg> args = {});
    /// The app's current activity.
    ObjectId CurrentActivity();

    /// Every call since the bridge was made (or since ClearCalls), in order.
    const std::vector<CallRecord>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

  private:
    ObjectId Record(CallKind kind, std::string_view className, std::string_view member,
                    ObjectId target, std::vector<Arg> args);

    std::vector<CallRecord> calls_;
    ObjectId nextId_ = 1;
};

}  // namespace pb
