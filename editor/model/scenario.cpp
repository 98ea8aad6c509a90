/*
 * Holds the mission's named objects and translates between command values and names in both
 * directions. The constructor loads the declarations, indexes the group names and then reads the
 * formations and catalogs. ResolveObjectName and BindCommand turn script text into values and a
 * template, while GetArgumentString and GetObjectString turn values back into text. Map groups and
 * dynamic groups share one numbering in "groups" arguments, dynamic ones starting at
 * MapGroups().Count(), so whatever changes the number of map groups must be followed by
 * ValidateTriggers.
 */
#include "editor/model/scenario.h"

#include "editor/model/check.h"
#include "editor/model/scanners.h"
#include "editor/model/string_table.h"
#include "editor/model/text_file.h"
#include "platform/host_path.h"

#include <cassert>

namespace plotwright::model {
using namespace std::string_view_literals;

namespace {

// Longest argument text the scenario tree shows.
constexpr int kShownTextLength = 96;

// Text i of a list, or the empty text when there is none.
std::string TextAt(const TextList& texts, int i) {
    return i >= 0 && i < texts.Count() ? texts[i] : std::string();
}

int FirstEqual(const TextList& texts, std::string_view text) {
    for (int i = 0; i < texts.Count(); ++i)
        if (texts[i] == text)
            return i;
    return -1;
}

// Replaces the whole list: count 64 with suffix "_Dyn" gives prefix + "0_Dyn" up to prefix +
// "63_Dyn".
void Renumber(TextList& texts, const std::string& prefix, int count, const char* suffix) {
    texts.Clear();
    for (int i = 0; i < count; ++i)
        texts.Add(prefix + IntToText(i) + suffix);
}

std::string GameDirectoryOf(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path absolute =
        std::filesystem::absolute(folder.empty() ? std::filesystem::current_path() : folder, ec);
    // Without an absolute form the folder is used as it was given.
    if (ec)
        absolute = folder;
    std::string path = platform::GamePathFromHost(absolute.lexically_normal());
    // Later paths are built on a directory without its final backslash; a path that is only "\"
    // keeps it.
    while (path.size() > 1 && path.back() == '\\')
        path.pop_back();
    return path;
}

} // namespace

Scenario::Scenario(const std::filesystem::path& gameDirectory)
    : gameDirectory_(GameDirectoryOf(gameDirectory)), title_(Txt("txtUserMission")),
      description_(Txt("txtMissDescr")) {
    LoadDeclarations(functions_, textGroups_, gameDirectory_);
    // The index holds copies of the names and their positions. It can be built only once the
    // declarations have filled textGroups_, and adding, removing or reordering groups later would
    // leave it and the three positions below stale.
    groupNames_.Build(textGroups_,
                      [](const TextGroup& group) -> std::string_view { return group.name; });
    zonesGroup_ = FindGroupIndex(kZonesGroup);
    mapGroupsGroup_ = FindGroupIndex(kMapGroupsGroup);
    dynGroupsGroup_ = FindGroupIndex(kDynGroupsGroup);
    LoadOrders(orders_, gameDirectory_);
    ReadCatalogs(unitTypes_, upgrades_, gameDirectory_);
}

int Scenario::FindGroupIndex(std::string_view name) const {
    const int index = groupNames_.First(name);
    // Debug builds compare the index with a plain search, which catches a group list changed after
    // the constructor; with NDEBUG the search is not compiled in.
    assert(index == [&] {
        for (int i = 0; i < textGroups_.Count(); ++i)
            if (textGroups_[i].name == name)
                return i;
        return -1;
    }());
    return index;
}

TextList& Scenario::GetGroup(std::string_view name) {
    return GroupAt(FindGroupIndex(name));
}

const TextList& Scenario::GetGroup(std::string_view name) const {
    return GroupAt(FindGroupIndex(name));
}

// A built-in group that the declarations lack keeps the position -1 and so fails here, on first
// use, rather than in the constructor.
TextList& Scenario::GroupAt(int index) {
    Check(index >= 0, "Unidentified text group.");
    return textGroups_[index].texts;
}

const TextList& Scenario::GroupAt(int index) const {
    Check(index >= 0, "Unidentified text group.");
    return textGroups_[index].texts;
}

void Scenario::ResetObjects() {
    const int nations = FindGroupIndex(kNationsGroup);
    // Tested before any list is cleared, so this failure leaves the scenario as it was.
    Check(nations >= 0, "Constant group [nations] not found.");
    // A copy, so that filling the players does not read from a list inside the groups being
    // changed.
    const TextList nationNames = textGroups_[nations].texts;
    TextList& players = GetGroup(kPlayersGroup);
    players.Clear();
    for (const std::string& name : nationNames)
        players.Add(name);
    Renumber(GetGroup(kDynGroupsGroup), Txt("txtDynGroup"), 64, "_Dyn");
    Renumber(GetGroup(kObjectivesGroup), Txt("txtObjective"), 13, "");
    Renumber(GetGroup(kSwitchesGroup), Txt("txtSwitch"), 256, "");
    Renumber(GetGroup(kTimersGroup), Txt("txtTimer"), 32, "");
    recordedGroupCount_ = 0;
    triggers_.Clear();
}

void Scenario::RecordGroupCounts() {
    recordedGroupCount_ = MapGroups().Count();
    recordedZoneCount_ = Zones().Count();
}

// Fills gaps: with "a0" and "a2" present, base "a" gives "a1". The list is finite, so the search
// ends.
std::string Scenario::MakeUniqueName(const TextList& texts, const std::string& base) {
    for (int i = 0;; ++i) {
        std::string candidate = base + IntToText(i);
        if (FirstEqual(texts, candidate) < 0)
            return candidate;
    }
}

// The command must be bound to a template, whose kind and group for argument i decide how the
// value is read. Object values outside their list give an empty text instead of an error, so the
// tree can still show a command whose object is gone.
std::string Scenario::GetArgumentString(const TermCommand& command, int i) const {
    const Template* function = command.function;
    Check(function && i >= 0 && i < function->argumentCount && i < kMaxArguments,
          "Scenario::GetArgumentString - Incorrect argument index.");
    int v = command.value[i];
    const std::string& group = function->group[i];
    switch (function->kind[i]) {
    case kArgGroup: {
        const int index = FindGroupIndex(group);
        if (index < 0)
            throw EditorError("Scenario::GetArgumentString - object group <" + group +
                              "> not found.");
        // Values of this group are trigger indexes, so the name comes from the trigger itself and
        // not from the group's texts.
        if (group == kBlocksGroup) {
            const CommandBlock* trigger = Trigger(v);
            return trigger ? Quote(Ellipsize(trigger->Name(), kShownTextLength)) : std::string();
        }
        const TextList* texts = &textGroups_[index].texts;
        // With 10 map groups, value 12 is dynamic group 2.
        if (group == kMapGroupsGroup && v >= texts->Count()) {
            v -= texts->Count();
            texts = &DynGroups();
        }
        if (v < 0 || v >= texts->Count())
            return {};
        std::string shown = Ellipsize((*texts)[v], kShownTextLength);
        return group == kObjectivesGroup ? Quote(shown) : shown;
    }
    case kArgConst:
    case kArgChInt:
        return IntToText(v);
    case kArgSpecial:
        // -1 means nothing chosen and must be caught before the value is used as a catalog or
        // formation index.
        if (v == -1)
            return {};
        if (group == "unittypes"sv)
            return UnitTypeDisplayText(unitTypes_, v);
        if (group == "upgrades"sv)
            return UpgradeDisplayText(upgrades_, v);
        if (group == "formations"sv) {
            CheckInRange(v, 0, static_cast<int>(orders_.size()), "Wrong Formation Index.");
            return orders_[static_cast<size_t>(v)].name;
        }
        // A command without a page falls through to the template's own text below, as does a
        // special group not named above.
        if (group == "pages"sv && command.page)
            return Quote(Ellipsize(command.page->text, kShownTextLength));
        return function->text[i];
    default:
        throw EditorError("Scenario::GetArgumentString - incorrect argument type.");
    }
}

// Unlike GetArgumentString, gives names in full and unquoted, since a shortened name could not be
// resolved when the script is read again. Groups other than the three tested here are given as
// plain numbers.
std::string Scenario::GetObjectString(const TermCommand& command, int i) const {
    const Template* function = command.function;
    Check(function && i >= 0 && i < function->argumentCount && i < kMaxArguments,
          "Scenario::GetArgumentString - Incorrect argument index.");
    Check(function->kind[i] == kArgGroup,
          "Scenario::GetObjectString - argument doesn't have object type.");
    const int v = command.value[i];
    const std::string& group = function->group[i];
    if (group == kZonesGroup)
        return TextAt(Zones(), v);
    if (group == kMapGroupsGroup) {
        const TextList& mapGroups = MapGroups();
        // TextAt turns an index outside either list into an empty text, a negative one included.
        return v < mapGroups.Count() ? TextAt(mapGroups, v)
                                     : TextAt(DynGroups(), v - mapGroups.Count());
    }
    if (group == kDynGroupsGroup)
        return TextAt(DynGroups(), v);
    return IntToText(v);
}

// The result does not say which list matched: zone 3 and map group 3 both give 3, and the
// argument's group must tell them apart. The order decides when lists share a name;
// ObjectNameIndex repeats it and asserts equal results, so change both together.
int Scenario::ResolveObjectName(std::string_view text) const {
    if (const int zone = FirstEqual(Zones(), text); zone >= 0)
        return zone;
    if (const int dynGroup = FirstEqual(DynGroups(), text); dynGroup >= 0)
        return MapGroups().Count() + dynGroup;
    if (const int mapGroup = FirstEqual(MapGroups(), text); mapGroup >= 0)
        return mapGroup;
    return FindUnitTypeByText(text);
}

int Scenario::FindUnitTypeByText(std::string_view text) const {
    // The qualifier is needed because the member of the same name hides the free function.
    return model::FindUnitTypeByText(unitTypes_, text);
}

Template* Scenario::BindCommand(TermCommand& command, std::string_view name, unsigned groupNumbered,
                                bool composeText) {
    // Several templates may share a name; the first that fits wins, so their order in the
    // catalogue matters. Nothing in the command changes until a template has passed all tests.
    for (const int index : functions_.IndexesOf(name)) {
        Template& entry = functions_[index];
        if (entry.form != command.form || entry.argumentCount != command.argumentCount)
            continue;
        bool constantsMatch = true;
        // Only constant arguments must equal the template's values; the others may hold anything.
        for (int j = 0; j < entry.argumentCount; ++j)
            if (entry.kind[j] == kArgConst && entry.value[j] != command.value[j])
                constantsMatch = false;
        if (!constantsMatch)
            continue;
        // The command keeps a pointer into functions_, so the catalogue's entries must stay where
        // they are while commands are bound.
        command.function = &entry;
        const int mapGroups = MapGroups().Count();
        // Afterwards a "dyngroups" value counts from 0, as GetArgumentString expects. With 10 map
        // groups, a marked 12 becomes 2, while an unmarked 12 stays dynamic group 12.
        for (int j = 0; j < entry.argumentCount; ++j)
            if (entry.group[j] == kDynGroupsGroup && (groupNumbered >> j & 1u) != 0 &&
                command.value[j] >= mapGroups)
                command.value[j] -= mapGroups;
        // Composed last, when the template and the final values are in place.
        if (composeText)
            command.UpdateText(*this);
        return &entry;
    }
    // Clears an earlier binding too, so that no outdated template stays attached.
    command.function = nullptr;
    return nullptr;
}

// The order matters: the recorded counts still describe the numbering the values were stored in,
// and recording new ones first would lose it. With 10 map groups dynamic group 0 was value 10;
// once there are 12 it must be 12.
void Scenario::ValidateTriggers() {
    NoteWideChange();
    for (const auto& trigger : triggers_)
        trigger->Validate(*this);
    // Every value is now in the numbering of the current map.
    RecordGroupCounts();
}

} // namespace plotwright::model
