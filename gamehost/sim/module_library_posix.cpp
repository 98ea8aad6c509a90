// ModuleLibrary on Linux: dlopen. The module resolves the game's exports
// against korun-sim itself, which exports its symbols.
#include "gamehost/sim/module_library.h"

#include <dlfcn.h>

namespace korunsim {

std::unique_ptr<ModuleLibrary> ModuleLibrary::Load(const std::string& path, std::string& error) {
    // dlopen searches the library path for a name without a slash.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = dlerror();
        return nullptr;
    }
    return std::unique_ptr<ModuleLibrary>(new ModuleLibrary(handle));
}

ModuleLibrary::~ModuleLibrary() {
    dlclose(handle_);
}

ModuleLibrary::Entry ModuleLibrary::Find(const char* name) const {
    return reinterpret_cast<Entry>(dlsym(handle_, name));
}

} // namespace korunsim
