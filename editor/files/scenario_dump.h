#pragma once
// The scenario dump (.dmp): a plain text file of the scenario's human-readable
// texts (title, description, objectives, and the names of triggers, switches,
// timers and players). It carries no structure: loading a dump only gives new
// texts to objects that exist already.
//
//   #TITLE / title / #END
//   #DESCRIPTION / description / #END
//   #OBJECTIVES / one objective text a line / #END
//   #TRIGGERS, #SWITCHES, #TIMERS, #PLAYERS: the auxiliary block, one name a
//   line, each section closed by #END; the mission script ends with it too.
//
// Every section is preceded by an empty line except the first. Lines end with
// CR LF on disk; the reader accepts CR, LF or any run of them. Text is 1251,
// copied without conversion. The reader also understands "#DYNGROUPS" (texts
// of the dynamic groups) and "#PAGES" (located, its lines unused).

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace plotwright::model {
class Scenario;
} // namespace plotwright::model

namespace plotwright::files {

// Results of SaveDump and LoadDump.
inline constexpr int kDumpDone = 0;
inline constexpr int kDumpFileFailed = 1;

// Appends text as a file written in text mode holds it: every LF that is not
// already preceded by a CR becomes CR LF.
void AppendTextMode(std::string& out, std::string_view text);

// The auxiliary block (sections #TRIGGERS, #SWITCHES, #TIMERS, #PLAYERS) as the
// bytes on disk, appended to out.
void WriteAuxiliaryBlock(const model::Scenario& scenario, std::string& out);
// The same, written to an open file (opened in binary mode: the line ends are
// in the bytes). False when the file could not take every byte.
bool WriteAuxiliaryBlock(const model::Scenario& scenario, std::FILE* file);

// The whole dump as the bytes on disk.
std::string DumpText(const model::Scenario& scenario);

// Writes the dump to path; an empty path means the mission name + ".dmp" in
// the current directory. kDumpDone, or kDumpFileFailed when the file cannot be
// created or written (an existing file is then left as it was). Reports nothing.
int SaveDump(const model::Scenario& scenario, const std::filesystem::path& path = {});

// Reads a dump from path (the same rule for an empty path) and gives its texts
// to the scenario's objects: the title and description get the single line
// after their keyword (empty when it is missing), the n-th line of a name
// section goes to the n-th object of its list; lines beyond the list's count
// are ignored and objects beyond the section's lines keep their texts; a
// section that is missing changes nothing. kDumpDone, or kDumpFileFailed when
// the file cannot be read (the scenario is then unchanged).
int LoadDump(model::Scenario& scenario, const std::filesystem::path& path = {});

// The same from the bytes of a dump (read as a C text: a NUL byte ends it).
void LoadDumpFromMemory(model::Scenario& scenario, std::string_view bytes);

} // namespace plotwright::files
