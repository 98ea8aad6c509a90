// Fuzz target: an HTTP response as the socket component reads it. The first
// byte of the input seeds the sizes of the pieces the rest arrives in (as a
// server and the network cut it), the rest is the response. The header found,
// or the failure, is the same whatever the pieces; the body is exactly the
// bytes after the header; the status and Content-Length read from the header
// agree with the text.

#include "fuzz_support.h"
#include "netlyx/fetch.h"
#include "netlyx/http_reply.h"

#include <random>

using namespace netlyx;

namespace {

struct Reading {
    HeaderFilter::Outcome outcome = HeaderFilter::Outcome::NeedMore;
    std::string header;
    std::string body;
};

// Feeds the response in pieces whose sizes come from `sizes` (0: all at once).
Reading Read(std::string_view response, std::size_t maxHeader, unsigned seed) {
    std::minstd_rand sizes(seed);
    HeaderFilter filter(maxHeader);
    Reading reading;
    std::size_t at = 0;
    auto nextPiece = [&] {
        const std::size_t n = seed == 0
                                  ? response.size() - at
                                  : std::min<std::size_t>(1 + sizes() % 97, response.size() - at);
        const std::string_view piece = response.substr(at, n);
        at += n;
        return piece;
    };
    do {
        reading.outcome = filter.Take(nextPiece());
    } while (reading.outcome == HeaderFilter::Outcome::NeedMore && at < response.size());
    if (reading.outcome != HeaderFilter::Outcome::Complete)
        return reading;
    reading.header = filter.Header();
    reading.body = filter.TakeRest();
    while (at < response.size())
        reading.body += nextPiece();
    return reading;
}

void CheckHeader(const std::string& header) {
    const ReplyHeader reply = ReadReplyHeader(header);
    const std::string_view status =
        std::string_view(header).substr(0, header.find_first_of("\r\n"));
    FUZZ_CHECK(reply.ok == (status.find(" 200 OK") != std::string_view::npos));
    if (reply.contentLength) {
        FUZZ_CHECK(reply.validLength);
        FUZZ_CHECK(BodyComplete(reply, *reply.contentLength));
        FUZZ_CHECK(!BodyComplete(reply, *reply.contentLength + 1));
        FUZZ_CHECK(header.find(std::to_string(*reply.contentLength)) != std::string::npos);
    } else {
        FUZZ_CHECK(BodyComplete(reply, 0) && BodyComplete(reply, 12345));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned seed = data[0] + 1u;
    const std::string_view response = fuzzing::AsText(data + 1, size - 1);
    for (const std::size_t maxHeader : {kMaxHeaderBytes, std::size_t{64}}) {
        const Reading whole = Read(response, maxHeader, 0);
        const Reading pieces = Read(response, maxHeader, seed);
        FUZZ_CHECK(pieces.outcome == whole.outcome);
        FUZZ_CHECK(pieces.header == whole.header);
        FUZZ_CHECK(pieces.body == whole.body);
        if (whole.outcome != HeaderFilter::Outcome::Complete)
            continue;
        FUZZ_CHECK(whole.header.size() <= maxHeader);
        FUZZ_CHECK(whole.header + whole.body == response);
        FUZZ_CHECK(whole.header.ends_with("\n\n") || whole.header.ends_with("\n\r\n") ||
                   whole.header == "\n" || whole.header == "\r\n");
        CheckHeader(whole.header);
    }
    return 0;
}
