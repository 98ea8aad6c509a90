/*
 * Finds the end of an HTTP reply header in data that arrives in pieces, and reads from it what is
 * needed to judge the body. HeaderFilter gathers pieces up to the first empty line and splits off
 * the body bytes that came along. ReadReplyHeader works on the finished header, and BodyComplete
 * compares its result with the number of bytes received.
 */
#include "netlyx/http_reply.h"

#include "platform/shared_list_file.h"

#include <charconv>
#include <vector>

namespace netlyx {
namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i]))
            return false;
    return true;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

HeaderFilter::Outcome HeaderFilter::Take(std::string_view piece) {
    if (complete_)
        return Outcome::Complete;
    received_.append(piece);
    // scanned_ and lineStart_ outlive the call, so a line end may be split between pieces. With
    // "HTTP/1.0 200 OK\r\n\r" and then "\nabc", the line starting at 17 holds only CR when the LF
    // at 18 arrives: the header is 19 bytes and "abc" is left.
    for (; scanned_ < received_.size(); ++scanned_) {
        if (received_[scanned_] != '\n')
            continue;
        const std::size_t length = scanned_ - lineStart_;
        const bool empty = length == 0 || (length == 1 && received_[lineStart_] == '\r');
        lineStart_ = scanned_ + 1;
        if (empty) {
            // Body bytes in the same piece do not count against the limit.
            if (lineStart_ > maxBytes_)
                return Outcome::TooLong;
            header_ = received_.substr(0, lineStart_);
            received_.erase(0, lineStart_);
            complete_ = true;
            return Outcome::Complete;
        }
    }
    return received_.size() > maxBytes_ ? Outcome::TooLong : Outcome::NeedMore;
}

std::string HeaderFilter::TakeRest() {
    std::string rest;
    if (complete_)
        rest.swap(received_);
    return rest;
}

ReplyHeader ReadReplyHeader(std::string_view header) {
    ReplyHeader result;
    const std::vector<std::string> lines = platform::SplitLines(header);
    result.ok = !lines.empty() && lines.front().find(" 200 OK") != std::string::npos;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (!StartsWithIgnoringCase(line, "content-length:"))
            continue;
        line = TrimBlanks(line.substr(15));
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        // The number must fill the line: "12x", "-5" and a value beyond 64 bits are refused. A
        // repeated line passes only with the same value.
        if (line.empty() || error != std::errc() || end != line.data() + line.size() ||
            (result.contentLength && *result.contentLength != value)) {
            result.validLength = false;
            result.contentLength.reset();
            return result;
        }
        result.contentLength = value;
    }
    return result;
}

bool BodyComplete(const ReplyHeader& header, std::uint64_t received) {
    // More bytes than announced fail just as fewer do.
    return !header.contentLength || received == *header.contentLength;
}

} // namespace netlyx
