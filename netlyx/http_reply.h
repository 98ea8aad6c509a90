#pragma once
// Reading an HTTP/1.0 response as it arrives: the header up to and including
// its first empty line, what the header says about the body, and whether the
// body that came is whole. The socket component feeds the pieces it receives.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace netlyx {

// The header of a response, taken from the received pieces: the lines up to
// and including the first empty one (LF or CR LF ends a line). What came after
// it is the start of the body.
class HeaderFilter {
public:
    enum class Outcome { NeedMore, Complete, TooLong };

    // A header longer than maxBytes fails, and so does a header that has not
    // ended within that many bytes.
    explicit HeaderFilter(std::size_t maxBytes) : maxBytes_(maxBytes) {}

    // Appends a received piece and looks for the end of the header.
    Outcome Take(std::string_view piece);

    // After Complete: the header with its line ends, and the body bytes that
    // arrived with it (taken out once).
    const std::string& Header() const { return header_; }
    std::string TakeRest();

private:
    std::size_t maxBytes_;
    std::string received_;
    std::string header_;
    std::size_t lineStart_ = 0;
    std::size_t scanned_ = 0;
    bool complete_ = false;
};

// What the header of a response says about its body.
struct ReplyHeader {
    bool ok = false;         // the status line (the first line) contains " 200 OK"
    bool validLength = true; // no broken or contradictory Content-Length
    std::optional<std::uint64_t> contentLength;
};

ReplyHeader ReadReplyHeader(std::string_view header);

// Whether a body of `received` bytes is all the header announced (any body is
// whole when it announced no length).
bool BodyComplete(const ReplyHeader& header, std::uint64_t received);

} // namespace netlyx
