/*
 * Works out what a briefing page's text loses when it goes through the pages file, and words those
 * losses for the user. PageTextLossesOf judges one text; PagesFileLosses walks an existing file,
 * cuts out the text behind each page header and passes it to the same test. DescribePageTextLosses
 * turns the resulting flags into one sentence.
 */
#include "editor/files/page_text.h"

#include "editor/model/scanners.h"
#include "editor/model/string_table.h"

#include <vector>

using namespace plotwright::model;

namespace plotwright::files {

PageTextLosses PageTextLossesOf(std::string_view text) {
    PageTextLosses losses;
    // Tested on the text as given, since the other checks look at the joined one.
    losses.lineBreaks = text.find_first_of("\r\n") != std::string_view::npos;
    const std::string joined = JoinLines(text);
    const char first = joined.empty() ? '\0' : joined.front();
    // An empty text has a NUL here and loses nothing; "12 men" or a text that starts with a blank
    // sets the flag.
    losses.leadingDigits = (first >= '0' && first <= '9') || first == ' ';
    losses.hash = joined.find('#') != std::string::npos;
    losses.tooLong = joined.size() > kMaxPageText;
    return losses;
}

std::vector<PageTextLosses> PagesFileLosses(std::string_view file) {
    file = file.substr(0, file.find('\0')); // read as a C text
    const auto isDigit = [&](size_t k) {
        return k < file.size() && file[k] >= '0' && file[k] <= '9';
    };
    const auto isBreak = [&](size_t k) {
        return k < file.size() && (file[k] == '\r' || file[k] == '\n');
    };
    std::vector<PageTextLosses> pages;
    for (size_t at = file.find("#PAGE"); at != std::string_view::npos;) {
        // "#PAGEn PICTURE VALUE", then the writer's line end, then the text.
        size_t i = at + 5;
        while (isDigit(i))
            ++i;
        while (i < file.size() && file[i] == ' ')
            ++i;
        // A missing picture must not make the scan run into the text, so a line end stops it too.
        while (i < file.size() && file[i] != ' ' && !isBreak(i))
            ++i;
        while (i < file.size() && file[i] == ' ')
            ++i;
        // A minus belongs to the number only with a digit behind it; otherwise it starts the text.
        if (i < file.size() && file[i] == '-' && isDigit(i + 1))
            ++i;
        while (isDigit(i))
            ++i;
        // At most one CR and one LF are the writer's; further ones before the text count as its
        // own line breaks.
        if (i < file.size() && file[i] == '\r')
            ++i;
        if (i < file.size() && file[i] == '\n')
            ++i;
        const size_t next = file.find("#PAGE", i);
        std::string_view text =
            file.substr(i, (next == std::string_view::npos ? file.size() : next) - i);
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
            text.remove_suffix(1);
        pages.push_back(PageTextLossesOf(text));
        // The search began behind this header, so each round moves on; npos ends the loop.
        at = next;
    }
    return pages;
}

std::string DescribePageTextLosses(const PageTextLosses& losses) {
    std::vector<std::string> parts;
    if (losses.lineBreaks)
        parts.push_back(TxtOr("txtPageLossLineBreaks", "its lines run together"));
    if (losses.leadingDigits)
        parts.push_back(
            TxtOr("txtPageLossLeadingDigits", "the digits and blanks it begins with are dropped"));
    if (losses.hash)
        parts.push_back(TxtOr("txtPageLossHash", "it is cut at its first \"#\""));
    if (losses.tooLong)
        parts.push_back(TxtOr("txtPageLossTooLong", "it is cut after 511 characters"));
    if (parts.empty())
        return {};
    std::string sentence =
        TxtOr("txtPageLossIntro", "The pages file cannot keep this text as it is:");
    for (size_t i = 0; i < parts.size(); ++i)
        sentence += (i == 0 ? " " : "; ") + parts[i];
    return sentence + ".";
}

} // namespace plotwright::files
