/*
 * Checks loading a shared library from a list of candidate names and binding its functions to
 * typed pointers. Bind reports success for each symbol, while error() and missing() keep the first
 * failure. The library is unloaded with its SharedLibrary unless KeepLoaded was called, so bound
 * pointers are good only while the library stays in the process.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/SharedLibrary.h"

namespace pb {
namespace {

using Answer = int (*)();
int Stale() { return -1; }  // what a pointer holds before Bind

TEST(SharedLibrary, OpensTheFirstNameThatLoads) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> names;
    };
    const Case cases[] = {
        {"the only name", {PARBOUNCE_TEST_PLUGIN}},
        {"after names that do not exist", {"libparbounce-absent.so.7", "", PARBOUNCE_TEST_PLUGIN}},
        {"before a name that does not exist", {PARBOUNCE_TEST_PLUGIN, "libparbounce-absent.so"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedLibrary so("plugin", c.names);
        ASSERT_TRUE(so.loaded()) << so.error();
        Answer answer = nullptr;
        ASSERT_TRUE(so.Bind(answer, "pb_test_plugin_answer"));
        EXPECT_EQ(answer(), 42);
        // Names that failed before the one that loaded leave no error behind.
        EXPECT_EQ(so.error(), "");
        EXPECT_EQ(so.missing(), "");
    }
}

TEST(SharedLibrary, ALibraryThatCannotBeFoundIsNamedInTheError) {
    SharedLibrary so("SDL2_widgets", {"libparbounce-absent.so.7", "libparbounce-absent.so"});
    EXPECT_FALSE(so.loaded());
    // The reason given is the first name's: the one installed for running.
    EXPECT_EQ(so.error().rfind("SDL2_widgets cannot be loaded: ", 0), 0u) << so.error();
    EXPECT_NE(so.error().find("libparbounce-absent.so.7"), std::string::npos) << so.error();
    // Starts as a callable function, so the null check below proves that a failed Bind clears the
    // pointer.
    Answer answer = &Stale;
    EXPECT_FALSE(so.Bind(answer, "pb_test_plugin_answer"));
    EXPECT_EQ(answer, nullptr);
    // Nothing was looked up in a library that is not there.
    EXPECT_EQ(so.missing(), "");

    SharedLibrary none("nothing", {});
    EXPECT_FALSE(none.loaded());
    EXPECT_EQ(none.error(), "nothing cannot be loaded: no library name given");
}

TEST(SharedLibrary, TheFirstMissingSymbolIsNamed) {
    SharedLibrary so("plugin", {PARBOUNCE_TEST_PLUGIN});
    ASSERT_TRUE(so.loaded()) << so.error();
    Answer answer = nullptr, absent = &Stale, later = nullptr;
    EXPECT_FALSE(so.Bind(absent, "pb_test_plugin_question"));
    EXPECT_EQ(absent, nullptr);
    EXPECT_FALSE(so.Bind(later, "pb_test_plugin_reason"));
    // A symbol after a missing one is still bound.
    ASSERT_TRUE(so.Bind(answer, "pb_test_plugin_answer"));
    EXPECT_EQ(answer(), 42);
    // Two symbols were missing; the first stays recorded through the later miss and the later
    // success.
    EXPECT_EQ(so.missing(), "pb_test_plugin_question");
    EXPECT_EQ(so.error(), "plugin has no pb_test_plugin_question");
}

/// Whether the library at `path` is in the process now (without loading it).
bool InProcess(const char* path) {
    // RTLD_NOLOAD gives a handle only if the library is already loaded, but that handle counts as
    // a reference. Without the dlclose, the check itself would keep the library in the process.
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST(SharedLibrary, UnloadsUnlessKeptLoaded) {
    {
        SharedLibrary so("plugin", {PARBOUNCE_TEST_PLUGIN_UNLOADED});
        ASSERT_TRUE(so.loaded()) << so.error();
        EXPECT_TRUE(InProcess(PARBOUNCE_TEST_PLUGIN_UNLOADED));
    }
    EXPECT_FALSE(InProcess(PARBOUNCE_TEST_PLUGIN_UNLOADED));

    Answer answer = nullptr;
    {
        SharedLibrary so("plugin", {PARBOUNCE_TEST_PLUGIN});
        ASSERT_TRUE(so.Bind(answer, "pb_test_plugin_answer"));
        so.KeepLoaded();
    }
    EXPECT_TRUE(InProcess(PARBOUNCE_TEST_PLUGIN));
    // Calling through the pointer after so is gone works only because the code is still mapped.
    EXPECT_EQ(answer(), 42);
}

}  // namespace
}  // namespace pb
