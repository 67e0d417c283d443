#pragma once
// A shared library opened at run time with dlopen rather than linked into the game: a library
// (and everything it needs) that the first frame does not use then costs the game's start
// nothing. The library tables (CurlLibrary, ...) bind their functions through it.

#include <initializer_list>
#include <string>
#include <vector>

namespace pb {

class SharedLibrary {
  public:
    /// Opens the first of `names` the dynamic linker can load, every symbol bound at once and
    /// kept to itself (RTLD_NOW | RTLD_LOCAL). `label` names the library in errors.
    SharedLibrary(std::string label, std::initializer_list<const char*> names);
    /// Unloads the library unless KeepLoaded was called.
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    /// The library stays loaded for the rest of the process (its exit handlers, or pointers
    /// into it, may outlive this object).
    void KeepLoaded() { keep_ = true; }

    /// Sets `f` to the function `name`, or to null when the library is not loaded or lacks it;
    /// the first name found missing is kept (missing()).
    template <typename F>
    bool Bind(F& f, const char* name) {
        f = reinterpret_cast<F>(Symbol(name));
        return f != nullptr;
    }
    /// The address of `name`, or null (noted as missing) when there is none.
    void* Symbol(const char* name);

    /// The first symbol asked for and not found; empty when all were.
    const std::string& missing() const { return missing_; }
    /// Empty when the library is loaded and has every symbol asked for; else one line naming
    /// the library and what is wrong ("<label> cannot be loaded: <why>", "<label> has no
    /// <symbol>").
    std::string error() const;

  private:
    std::string label_;
    void* handle_ = nullptr;
    std::string openError_;  // why the first name could not be loaded
    std::string missing_;
    bool keep_ = false;
};

}  // namespace pb
