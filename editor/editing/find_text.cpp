#include "editor/editing/find_text.h"

#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "platform/host_path.h"

#include <algorithm>
#include <array>

namespace plotwright::editing {

using namespace plotwright::model;

namespace {

// Every 1251 byte in small letters, looked up rather than worked out: find
// compares every byte of every command text.
const std::array<unsigned char, 256>& SmallLetters() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> small{};
        for (int c = 0; c < 256; ++c)
            small[static_cast<size_t>(c)] = platform::LowerCase1251(static_cast<unsigned char>(c));
        return small;
    }();
    return table;
}

unsigned char Small(char c) {
    return SmallLetters()[static_cast<unsigned char>(c)];
}

// The IF blocks of a trigger are matched by their own text too; the calls
// come in through ForEachCallPlace.
void FindInIfBlocks(const CommandBlock& trigger, int t, const TextNeedle& needle,
                    std::vector<TextMatch>& matches) {
    for (int k = 0; k < trigger.actions.Count(); ++k) {
        const Command& action = *trigger.actions.GetUnchecked(k);
        if (action.type != Command::kIfBlock || !needle.In(action.text))
            continue;
        CommandPlace place = TriggerPlace(t);
        place.command = &action;
        place.path.level[1] = 1;
        place.path.level[2] = k;
        matches.push_back({place, action.text});
    }
}

} // namespace

TextNeedle::TextNeedle(std::string_view needle) {
    small_.reserve(needle.size());
    for (const char c : needle)
        small_.push_back(static_cast<char>(Small(c)));
    // A window whose last byte is not in the needle (before its last place)
    // moves on by the needle's whole length; one that is, far enough to line
    // that byte up with its last place in the needle.
    skip_.fill(static_cast<std::uint32_t>(small_.size()));
    for (size_t i = 0; i + 1 < small_.size(); ++i)
        skip_[static_cast<unsigned char>(small_[i])] =
            static_cast<std::uint32_t>(small_.size() - 1 - i);
}

bool TextNeedle::In(std::string_view text) const {
    const size_t length = small_.size();
    if (length == 0)
        return true;
    const std::array<unsigned char, 256>& small = SmallLetters();
    const auto smallAt = [&](size_t i) { return small[static_cast<unsigned char>(text[i])]; };
    const size_t last = length - 1;
    for (size_t at = 0; at + length <= text.size(); at += skip_[smallAt(at + last)]) {
        size_t k = last;
        while (smallAt(at + k) == static_cast<unsigned char>(small_[k])) {
            if (k == 0)
                return true;
            --k;
        }
    }
    return false;
}

std::vector<TextMatch> FindText(const Scenario& scenario, std::string_view wanted) {
    std::vector<TextMatch> matches;
    if (wanted.empty())
        return matches;
    const TextNeedle needle(wanted);
    const CommandSeq& triggers = scenario.Triggers();
    std::vector<std::vector<TextMatch>> byTrigger(static_cast<size_t>(triggers.Count()));
    for (int t = 0; t < triggers.Count(); ++t) {
        const auto& trigger = static_cast<const CommandBlock&>(*triggers.GetUnchecked(t));
        if (needle.In(trigger.Name()))
            byTrigger[static_cast<size_t>(t)].push_back({TriggerPlace(t), trigger.Name()});
        FindInIfBlocks(trigger, t, needle, byTrigger[static_cast<size_t>(t)]);
    }
    ForEachCallPlace(scenario, [&](const TermCommand& call, const CommandPlace& place) {
        if (needle.In(call.text))
            byTrigger[static_cast<size_t>(place.trigger)].push_back({place, call.text});
    });
    // Tree order: by path within each trigger (a heading's items before the
    // next heading's).
    for (std::vector<TextMatch>& list : byTrigger) {
        std::stable_sort(list.begin(), list.end(), [](const TextMatch& a, const TextMatch& b) {
            return a.place.path.level < b.place.path.level;
        });
        matches.insert(matches.end(), list.begin(), list.end());
    }
    return matches;
}

std::vector<TextMatch> RunSearch(const Scenario& scenario, const SearchQuery& query) {
    if (!query.object)
        return FindText(scenario, query.text);
    std::vector<TextMatch> matches;
    for (const ObjectUse& use : WhereUsed(scenario, *query.object))
        if (matches.empty() || matches.back().place.command != use.place.command)
            matches.push_back({use.place, use.call->text});
    return matches;
}

std::optional<CommandPlace> NextMatch(const std::vector<TextMatch>& matches,
                                      const control::SelectionPath& from, bool forward) {
    if (matches.empty())
        return std::nullopt;
    // Paths compare in tree order: an item's own path (its deeper levels -1)
    // comes before those of the items under it.
    if (forward) {
        for (const TextMatch& match : matches)
            if (from.IsNone() || match.place.path.level > from.level)
                return match.place;
        return matches.front().place;
    }
    for (auto match = matches.rbegin(); match != matches.rend(); ++match)
        if (from.IsNone() || match->place.path.level < from.level)
            return match->place;
    return matches.back().place;
}

} // namespace plotwright::editing
