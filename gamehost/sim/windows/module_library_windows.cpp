// ModuleLibrary on Windows: LoadLibrary. The module's imports from
// "korun.exe" bind to this program, which exports the game's functions by name
// (missionmodule/korun.def).
#include "gamehost/sim/module_library.h"

#include <windows.h>

namespace korunsim {
namespace {

// The system's text for an error code, without its line end.
std::string ErrorText(DWORD code) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : std::string();
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return "error " + std::to_string(code) + (message.empty() ? "" : ": " + message);
}

} // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::Load(const std::string& path, std::string& error) {
    // LoadLibrary searches the program's folder and the system folders for a
    // name without a path.
    const std::string file = path.find_first_of("\\/:") == std::string::npos ? ".\\" + path : path;
    HMODULE module = LoadLibraryA(file.c_str());
    if (!module) {
        error = ErrorText(GetLastError());
        return nullptr;
    }
    return std::unique_ptr<ModuleLibrary>(new ModuleLibrary(module));
}

ModuleLibrary::~ModuleLibrary() {
    FreeLibrary(static_cast<HMODULE>(handle_));
}

ModuleLibrary::Entry ModuleLibrary::Find(const char* name) const {
    // void (*)() is the generic function type, so this cast is the usual one.
    return reinterpret_cast<Entry>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

} // namespace korunsim
