#pragma once
// A mission is saved all or nothing: its files (add, script, pages,
// description) and the script path field of its map change together, through
// one FileSetTransaction whose journal is UserMissions\NAME.saving. A save
// that was cut off (a kill, a crash, a power cut) is finished by whoever
// touches the mission next: the export before it saves, the reader before it
// opens (and so every command of plotwright-cli).

#include "editor/model/scenario.h"

#include <string>

namespace plotwright::files {

// The journal of a save of the mission: game directory + "\UserMissions\" +
// mission name + ".saving".
std::string SaveJournalPath(const model::Scenario& scenario);

// Finishes a cut-off save of the scenario's mission, if there was one, and
// removes the temporaries that cut-off saves left beside its files. Throws an
// EditorError naming the mission when a journal cannot be finished.
void FinishInterruptedSave(const model::Scenario& scenario);

} // namespace plotwright::files
