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
void FindInIfBlocks(const CommandBlock& trigger, int t, std::string_view needle,
                    std::vector<TextMatch>& matches) {
    for (int k = 0; k < trigger.actions.Count(); ++k) {
        const Command& action = *trigger.actions.GetUnchecked(k);
        if (action.type != Command::kIfBlock || !ContainsText(action.text, needle))
            continue;
        CommandPlace place = TriggerPlace(t);
        place.command = &action;
        place.path.level[1] = 1;
        place.path.level[2] = k;
        matches.push_back({place, action.text});
    }
}

} // namespace

bool ContainsText(std::string_view text, std::string_view needle) {
    if (needle.empty())
        return true;
    if (needle.size() > text.size())
        return false;
    const unsigned char first = Small(needle[0]);
    for (size_t at = 0; at + needle.size() <= text.size(); ++at) {
        if (Small(text[at]) != first)
            continue;
        size_t k = 1;
        while (k < needle.size() && Small(text[at + k]) == Small(needle[k]))
            ++k;
        if (k == needle.size())
            return true;
    }
    return false;
}

std::vector<TextMatch> FindText(const Scenario& scenario, std::string_view needle) {
    std::vector<TextMatch> matches;
    if (needle.empty())
        return matches;
    const CommandSeq& triggers = scenario.Triggers();
    std::vector<std::vector<TextMatch>> byTrigger(static_cast<size_t>(triggers.Count()));
    for (int t = 0; t < triggers.Count(); ++t) {
        const auto& trigger = static_cast<const CommandBlock&>(*triggers.GetUnchecked(t));
        if (ContainsText(trigger.Name(), needle))
            byTrigger[static_cast<size_t>(t)].push_back({TriggerPlace(t), trigger.Name()});
        FindInIfBlocks(trigger, t, needle, byTrigger[static_cast<size_t>(t)]);
    }
    ForEachCallPlace(scenario, [&](const TermCommand& call, const CommandPlace& place) {
        if (ContainsText(call.text, needle))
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
