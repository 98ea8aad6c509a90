/*
 * Changes several files as one unit with the help of a journal. Staging writes each replacement to
 * a flushed temporary beside its target and keeps patches in memory; Commit then writes the
 * journal, carries out the steps and removes the journal. A stop before the journal is in place
 * leaves the targets as they were, and after that RecoverFileSet can repeat the steps from the
 * journal alone. Recovery therefore belongs before the files are read and before another commit to
 * the same journal path, which would replace the old journal.
 */
#include "platform/file_set_transaction.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Part of the names that IsTemporaryOf accepts: after a change here, a journal that lists
// replacements under the old tag would be discarded, not finished.
constexpr std::string_view kTemporaryTag = "pwsave-";
constexpr std::string_view kJournalHeader = "plotwright file set 1\n";
constexpr std::string_view kJournalEnd = "end\n";
// A patch changes a small field of a file, never a large part of it.
constexpr std::size_t kLongestPatch = 4096;
// A journal lists a handful of files.
constexpr std::uintmax_t kLongestJournal = 1 << 20;

// When this process started, by the clock file times are kept in (taken while
// the program is loaded, before any file of this run is written).
const fs::file_time_type kProcessStart = fs::file_time_type::clock::now();

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int error) {
    throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

// --- the journal's text: a header, one line per step, "end".
//   R <length>:<temporary><length>:<target>
//   P <length>:<target> <offset> <bytes in hexadecimal>

void AppendCounted(std::string& out, const std::string& text) {
    // The length prefix lets a path hold spaces, colons or line breaks without escaping: "/a b" is
    // written as "4:/a b".
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps the index in range for bytes from 0x80 up; 0xAF gives "af".
    for (const unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// A cursor over the journal's text, which must outlive it. A successful read consumes what it
// matched, but a failed one may already have consumed a part, as Counted does with the number, so
// parsing has to stop at the first false.
class JournalReader {
public:
    explicit JournalReader(std::string_view text) : rest_(text) {}

    bool Take(std::string_view expected) {
        if (rest_.substr(0, expected.size()) != expected)
            return false;
        rest_.remove_prefix(expected.size());
        return true;
    }
    bool AtEnd() const { return rest_.empty(); }
    bool Counted(std::string& out) {
        std::size_t length = 0;
        if (!Number(length) || !Take(":") || rest_.size() < length)
            return false;
        out.assign(rest_.substr(0, length));
        rest_.remove_prefix(length);
        return true;
    }
    // from_chars skips no blanks, and for the unsigned types used here it refuses a minus sign; a
    // value too large for N fails as well.
    template <class N> bool Number(N& out) {
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), out);
        if (error != std::errc() || end == rest_.data())
            return false;
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }
    // Reads pairs while they last and returns true even for none. A stray digit is caught by the
    // caller: "0a1" yields the byte 0x0A and leaves "1", where ParseJournal expects the line
    // break.
    bool HexBytes(std::string& out) {
        const auto digit = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        out.clear();
        while (rest_.size() >= 2 && digit(rest_[0]) >= 0 && digit(rest_[1]) >= 0) {
            out += static_cast<char>(digit(rest_[0]) * 16 + digit(rest_[1]));
            rest_.remove_prefix(2);
        }
        return true;
    }

private:
    std::string_view rest_;
};

// Whether `temporary` is a staged temporary of `target`: its sibling, named
// after it.
bool IsTemporaryOf(const fs::path& temporary, const fs::path& target) {
    // For the target /d/a.txt the name must be ".a.txt.pwsave-" plus six characters, in /d. This
    // keeps recovery from renaming an unrelated file over a target.
    std::string prefix = TemporaryName(target.filename().string(), kTemporaryTag);
    prefix.resize(prefix.size() - 6); // without the XXXXXX
    const std::string name = temporary.filename().string();
    return temporary.parent_path() == target.parent_path() && name.size() == prefix.size() + 6 &&
           name.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

bool IsStaleFile(const fs::path& path) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link is never stale, whatever it points to.
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid())
        return false;
    std::error_code ec;
    const fs::file_time_type changed = fs::last_write_time(path, ec);
    // Files written since this program was loaded are not older than kProcessStart, so the
    // temporaries of the current run are spared.
    return !ec && changed < kProcessStart;
}

bool IsFileSetTemporary(std::string_view name) {
    // The last occurrence counts, as the target's own name may contain the tag. In
    // ".a.pwsave-Ab12Cd" the tag is at 3, and 3 + 7 + 6 is the full length of 16.
    const std::size_t tag = name.rfind(kTemporaryTag);
    return name.size() > 1 && name[0] == '.' && tag != std::string_view::npos && tag > 1 &&
           name[tag - 1] == '.' && name.size() == tag + kTemporaryTag.size() + 6;
}

// One staged change, either a replacement or a patch. The staging methods store absolute paths,
// because recovery may run from another working directory. A patch leaves temporary empty, which
// the destructor relies on.
struct FileSetStep {
    bool patch = false;
    fs::path target;
    fs::path temporary;       // a replacement's staged content
    std::uint64_t offset = 0; // a patch's place and bytes
    std::string bytes;
};

namespace {

std::string JournalText(const std::vector<FileSetStep>& steps) {
    std::string text(kJournalHeader);
    for (const FileSetStep& step : steps) {
        // A patch of two bytes at offset 16 becomes "P 4:/a/b 16 0aff"; the order of staging is
        // kept.
        if (step.patch) {
            text += "P ";
            AppendCounted(text, step.target.string());
            text += ' ' + std::to_string(step.offset) + ' ' + Hex(step.bytes);
        } else {
            text += "R ";
            AppendCounted(text, step.temporary.string());
            AppendCounted(text, step.target.string());
        }
        text += '\n';
    }
    text += kJournalEnd;
    return text;
}

// The steps of a journal; false when it is not one this program wrote whole.
bool ParseJournal(std::string_view text, std::vector<FileSetStep>& steps) {
    JournalReader in(text);
    if (!in.Take(kJournalHeader))
        return false;
    // A journal that breaks off before "end" matches neither kind of step and is refused. On
    // false, steps may already hold the lines read so far and must not be applied.
    while (!in.Take(kJournalEnd)) {
        FileSetStep step;
        std::string temporary, target;
        if (in.Take("R ")) {
            if (!in.Counted(temporary) || !in.Counted(target))
                return false;
            step.temporary = temporary;
            step.target = target;
            if (!IsTemporaryOf(step.temporary, step.target))
                return false;
        } else if (in.Take("P ")) {
            step.patch = true;
            if (!in.Counted(target) || !in.Take(" ") || !in.Number(step.offset) || !in.Take(" ") ||
                !in.HexBytes(step.bytes) || step.bytes.size() > kLongestPatch)
                return false;
            step.target = target;
        } else {
            return false;
        }
        if (!in.Take("\n") || !step.target.is_absolute())
            return false;
        steps.push_back(std::move(step));
    }
    return in.AtEnd();
}

void WritePatch(const FileSetStep& step) {
    // Without O_CREAT a missing target is an error, and without O_TRUNC the rest of the file
    // stays. Fixed offsets make the write repeatable: doing it again during recovery gives the
    // same content.
    const int fd = open(step.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        Fail("cannot open", step.target, errno);
    std::size_t written = 0;
    while (written < step.bytes.size()) {
        const ssize_t put = pwrite(fd, step.bytes.data() + written, step.bytes.size() - written,
                                   static_cast<off_t>(step.offset + written));
        if (put < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno and would loop forever, so it is reported as EIO.
        if (put <= 0) {
            const int error = put < 0 ? errno : EIO;
            close(fd);
            Fail("cannot write", step.target, error);
        }
        written += static_cast<std::size_t>(put);
    }
    const bool flushed = fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    const int error = errno;
    close(fd);
    if (!flushed)
        Fail("cannot flush", step.target, error);
}

// Carries out the steps. When finishing an interrupted commit, each step may
// have been carried out before: a temporary that is gone has been renamed.
void Apply(const std::vector<FileSetStep>& steps, bool finishing) {
    // A set, so that a folder with several targets is flushed once, after the last rename.
    std::set<fs::path> folders;
    for (const FileSetStep& step : steps) {
        if (step.patch) {
            WritePatch(step);
        } else if (rename(step.temporary.c_str(), step.target.c_str()) != 0 &&
                   !(finishing && errno == ENOENT)) {
            Fail("cannot replace", step.target, errno);
        }
        folders.insert(step.target.parent_path());
    }
    // The renames must be on disk before the caller removes the journal; otherwise a power cut
    // could lose both a rename and the record needed to repeat it.
    for (const fs::path& folder : folders)
        SyncFolder(folder);
}

void RemoveJournal(const fs::path& journal) {
    // A journal that is already gone is the wanted result, not an error.
    if (unlink(journal.c_str()) != 0 && errno != ENOENT)
        Fail("cannot remove", journal, errno);
    SyncFolder(journal.parent_path());
}

// Whether `name` is ".TARGET.XXXXXX" for one of `targets`.
bool IsPlainTemporaryOf(const std::string& name, const std::vector<std::string>& targets) {
    return std::any_of(targets.begin(), targets.end(), [&](const std::string& target) {
        // For "a.txt" this matches ".a.txt.Ab12Cd"; a name that also carries the tag is longer and
        // does not match.
        std::string prefix = TemporaryName(target);
        prefix.resize(prefix.size() - 6); // without the XXXXXX
        return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
    });
}

} // namespace

FileSetTransaction::FileSetTransaction(fs::path journal) : journal_(std::move(journal)) {}

FileSetTransaction::~FileSetTransaction() {
    // Once the journal is in place the temporaries must survive, even when Commit has thrown
    // halfway, because recovery still needs those not yet renamed.
    if (committed_)
        return;
    for (const FileSetStep& step : steps_)
        if (!step.temporary.empty())
            unlink(step.temporary.c_str());
}

void FileSetTransaction::StageReplacement(const fs::path& target, std::string_view bytes) {
    AtomicFile file(target, kDefaultFileMode, kTemporaryTag);
    file.Write(bytes);
    FileSetStep step;
    step.target = fs::absolute(target);
    // Seal flushes and closes the temporary and gives up its ownership, so the end of this
    // function does not delete it. From push_back on, the destructor of the transaction is
    // responsible for it.
    step.temporary = fs::absolute(file.Seal());
    steps_.push_back(std::move(step));
}

void FileSetTransaction::StagePatch(const fs::path& target, std::uint64_t offset,
                                    std::string bytes) {
    // Nothing reaches the disk here; the target is first opened during Commit.
    FileSetStep step;
    step.patch = true;
    step.target = fs::absolute(target);
    step.offset = offset;
    step.bytes = std::move(bytes);
    steps_.push_back(std::move(step));
}

void FileSetTransaction::Commit() {
    {
        // If writing the journal throws, committed_ is still false: the targets are untouched and
        // the destructor removes the temporaries.
        AtomicFile journal(journal_, 0600, kTemporaryTag);
        journal.Write(JournalText(steps_));
        journal.Commit();
    }
    // From here on the journal speaks for the temporaries.
    committed_ = true;
    // A failure here leaves the journal behind with some steps perhaps done, and RecoverFileSet
    // can complete the set.
    Apply(steps_, false);
    RemoveJournal(journal_);
}

FileSetRecovery RecoverFileSet(const fs::path& journal) {
    struct stat st {};
    if (lstat(journal.c_str(), &st) != 0)
        return FileSetRecovery::NoJournal;
    std::vector<FileSetStep> steps;
    std::string text;
    // Anything but a plain file of acceptable size leaves text empty, which fails at the header
    // and so is discarded like a damaged journal.
    if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) <= kLongestJournal) {
        std::ifstream in(journal, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!ParseJournal(text, steps)) {
        RemoveJournal(journal);
        return FileSetRecovery::Discarded;
    }
    // If this throws, the journal remains and recovery can be tried again.
    Apply(steps, true);
    RemoveJournal(journal);
    return FileSetRecovery::RolledForward;
}

int RemoveStaleTemporaries(const fs::path& folder, const std::vector<std::string>& oldStyleNames) {
    int removed = 0;
    std::error_code ec;
    // The error code keeps iteration from throwing: a folder that is missing or cannot be read
    // ends the loop with the count so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsFileSetTemporary(name) && !IsPlainTemporaryOf(name, oldStyleNames))
            continue;
        // This must run after RecoverFileSet. Removing a temporary that a journal still lists
        // would make recovery take the missing file for one already renamed, and the new content
        // would be lost.
        if (IsStaleFile(it->path()) && unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace platform
