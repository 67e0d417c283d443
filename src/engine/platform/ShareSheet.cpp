/*
 * Turns a share request into calls on Android's Java classes through AndroidBridge. Share creates
 * an intent, fills it in step by step and hands it to the current activity last, since the intent
 * has to be complete when the activity is started.
 */
#include "engine/platform/ShareSheet.h"

#include "engine/platform/AndroidBridge.h"

namespace pb {

namespace {
constexpr const char* kIntent = "android.content.Intent";
}

bool AndroidShareSheet::IsAppInstalled(const std::string& packageId) {
    using Arg = AndroidBridge::Arg;
    AndroidBridge& b = bridge_;
    AndroidBridge::ObjectId pm = b.Call(b.CurrentActivity(), "getPackageManager");
    b.Call(pm, "getLaunchIntentForPackage", {Arg::Text(packageId)});
    return b.available();
}

void AndroidShareSheet::Share(const std::string& title, const std::string& filePath,
                              const std::string& text, const std::string& targetPackage) {
    using Arg = AndroidBridge::Arg;
    AndroidBridge& b = bridge_;
    AndroidBridge::ObjectId intent = b.NewObject(kIntent);
    b.Call(intent, "setAction", {Arg::Object(b.GetStatic(kIntent, "ACTION_SEND"))});
    b.Call(intent, "setType", {Arg::Text("image/png")});
    AndroidBridge::ObjectId uri =
        b.CallStatic("android.net.Uri", "parse", {Arg::Text("file://" + filePath)});
    b.Call(intent, "putExtra",
           {Arg::Object(b.GetStatic(kIntent, "EXTRA_STREAM")), Arg::Object(uri)});
    b.Call(intent, "putExtra",
           {Arg::Object(b.GetStatic(kIntent, "EXTRA_SUBJECT")), Arg::Text(title)});
    b.Call(intent, "putExtra", {Arg::Object(b.GetStatic(kIntent, "EXTRA_TEXT")), Arg::Text(text)});
    // Limits the intent to this one package, so other apps that accept images are not offered.
    b.Call(intent, "setPackage", {Arg::Text(targetPackage)});
    b.Call(b.CurrentActivity(), "startActivity", {Arg::Object(intent)});
}

}  // namespace pb
