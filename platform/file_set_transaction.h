#pragma once
// Several files changed as one: all of them or none, whatever happens to the
// process or the machine on the way.
//
// Every new content is first written to a temporary sibling of its file and
// flushed to disk (Stage*). Commit then writes a journal that lists every
// change (itself written to a temporary file, flushed and renamed into place,
// so it is either there whole or not at all), carries the changes out (renames
// the temporaries over their files, writes the byte patches), flushes the
// folders and removes the journal. Whoever finds a journal later finishes it
// (RecoverFileSet): every step can be done again, so a journal is rolled
// forward however far the interrupted commit had come.
//
// Temporary files are named ".NAME.pwsave-XXXXXX" beside the file NAME they
// stand for. RemoveStaleTemporaries removes those that an interrupted run left.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One change of a file set (file_set_transaction.cpp).
struct FileSetStep;

class FileSetTransaction {
public:
    // The journal goes to `journal` (its folder must exist).
    explicit FileSetTransaction(std::filesystem::path journal);
    // Without Commit, the staged temporaries are removed and nothing changes.
    ~FileSetTransaction();
    FileSetTransaction(const FileSetTransaction&) = delete;
    FileSetTransaction& operator=(const FileSetTransaction&) = delete;

    // `target` will hold `bytes`. A file that exists keeps its permission bits, a
    // new one gets rw for everyone reduced by the umask. Throws std::system_error
    // naming the file when the temporary cannot be written.
    void StageReplacement(const std::filesystem::path& target, std::string_view bytes);
    // `bytes` will be written at `offset` of the existing file `target`, which is
    // otherwise left as it is (same file, same permissions).
    void StagePatch(const std::filesystem::path& target, std::uint64_t offset, std::string bytes);

    // Carries out every staged change. Throws std::system_error when the journal
    // cannot be written (nothing has changed then) or when a change cannot be
    // made (the journal then stays, and the next RecoverFileSet finishes it).
    void Commit();

private:
    std::filesystem::path journal_;
    std::vector<FileSetStep> steps_;
    bool committed_ = false;
};

// What RecoverFileSet found.
enum class FileSetRecovery {
    NoJournal,     // nothing was left unfinished
    RolledForward, // an interrupted commit was finished
    Discarded,     // an unreadable journal was removed with the temporaries it named
};

// Finishes the commit whose journal is `journal`, if there is one. Throws
// std::system_error naming the file when a change of a readable journal
// cannot be made (the journal then stays).
FileSetRecovery RecoverFileSet(const std::filesystem::path& journal);

// Removes this program's temporaries in `folder` that belong to no running
// commit: those named as above (or as the temporaries of the plain atomic
// replacement of `oldStyleNames`, ".NAME.XXXXXX"), owned by this user and last
// changed before this process started. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder,
                           const std::vector<std::string>& oldStyleNames = {});

// Whether `path` is a regular file of this user last changed before this
// process started (what a temporary left by an earlier run looks like).
bool IsStaleFile(const std::filesystem::path& path);

// Whether `name` is the name of a temporary of a FileSetTransaction.
bool IsFileSetTemporary(std::string_view name);

} // namespace platform
