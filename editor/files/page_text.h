#pragma once
// What the pages file can carry of a briefing page's text. The file holds each
// text on one line after the page's picture and number, and reads it back up
// to the next "#", after any digits, blanks and line ends that follow the
// number, at most kMaxPageText characters: so line breaks are joined away,
// leading digits and blanks are lost, a "#" ends the text, and a long text is
// cut.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plotwright::files {

// The longest page text the reader keeps.
inline constexpr std::size_t kMaxPageText = 511;

struct PageTextLosses {
    bool lineBreaks = false;    // the lines run together
    bool leadingDigits = false; // digits and blanks at the start are dropped
    bool hash = false;          // the text is cut at its first "#"
    bool tooLong = false;       // the text is cut after kMaxPageText characters
    bool Any() const { return lineBreaks || leadingDigits || hash || tooLong; }
};

// What saving and reading the text again would change.
PageTextLosses PageTextLossesOf(std::string_view text);

// The same for the texts of a pages file as it stands (written by hand or by
// another tool): what reading it loses of each page's text, page by page.
std::vector<PageTextLosses> PagesFileLosses(std::string_view pagesFile);

// The losses as one sentence for the user, from the string table's texts
// (built-in English ones where it has none); empty when there is none.
std::string DescribePageTextLosses(const PageTextLosses& losses);

} // namespace plotwright::files
