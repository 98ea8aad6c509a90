#pragma once
// The two functions velmora exports to the game. Both take no arguments and
// return nothing of meaning.

#if defined(_WIN32)
#define VELMORA_EXPORT __declspec(dllexport)
#else
#define VELMORA_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Registers the two unit types of the buyers. The library calls it itself when
// it is loaded; the game may call it again.
VELMORA_EXPORT void OnInit(void);

// One pass of the mission's rules: purchase checks, then guard passes.
VELMORA_EXPORT void ProcessScenary(void);

#ifdef __cplusplus
}
#endif
