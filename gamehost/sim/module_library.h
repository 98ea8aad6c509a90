#pragma once
// A mission module loaded into the game's process: dlopen on Linux,
// LoadLibrary on Windows (module_library_posix.cpp, windows/). The module's
// own start-up (its static set-up and its library entry) runs while it loads.

#include <memory>
#include <string>

namespace korunsim {

class ModuleLibrary {
public:
    using Entry = void (*)();

    // Loads the module file PATH. A bare file name is the file of that name in
    // the current folder, never one the loader would find on its search path.
    // On failure: nullptr, and the loader's reason in ERROR.
    static std::unique_ptr<ModuleLibrary> Load(const std::string& path, std::string& error);

    ~ModuleLibrary(); // unloads the module
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // The exported function NAME, or nullptr when the module has none.
    Entry Find(const char* name) const;

private:
    explicit ModuleLibrary(void* handle) : handle_(handle) {}
    void* handle_; // the dlopen handle or the HMODULE
};

} // namespace korunsim
