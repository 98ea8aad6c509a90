/*
 * Collects the arguments of a declared function, finds the numbered slots in its sentence and
 * checks typed integers against an argument's bounds. The arguments must be added before
 * ParseSlots runs, because it rejects a slot whose argument does not exist yet. FindSentenceSlot
 * is the one scanner behind both slot lists: the fixed table of ParseSlots, which carries the
 * filled flags, and the cached list of SentenceSlots, which has no limit on its length.
 */
#include "editor/model/template.h"

#include "editor/model/check.h"
#include "editor/model/scanners.h"
#include "editor/model/string_table.h"

#include <climits>
#include <utility>

namespace plotwright::model {

namespace {

bool CanAddArgument(int count) {
    return count >= 0 && count < kMaxTemplateArguments;
}

} // namespace

void Template::AddArgGroup(const std::string& groupName) {
    Check(CanAddArgument(argumentCount), "Template::AddArgGroup - cannot add the argument.");
    // Each Add method writes all six arrays at the new index, so nothing remains there from an
    // earlier use of the template.
    const int i = argumentCount++;
    kind[i] = kArgGroup;
    text[i] = "group";
    group[i] = groupName;
    value[i] = 0;
    low[i] = 0;
    high[i] = 0;
}

void Template::AddArgChInteger(int lowBound, int highBound) {
    Check(CanAddArgument(argumentCount), "Template::AddArgChInteger - cannot add the argument.");
    const int i = argumentCount++;
    kind[i] = kArgChInt;
    text[i] = "chint";
    group[i].clear();
    value[i] = 0;
    low[i] = lowBound;
    high[i] = highBound;
}

void Template::AddIntConst(int constant) {
    Check(CanAddArgument(argumentCount), "Template::AddIntConst - cannot add the argument.");
    const int i = argumentCount++;
    kind[i] = kArgConst;
    text[i] = "const";
    group[i].clear();
    value[i] = constant;
    low[i] = 0;
    high[i] = 0;
}

void Template::SetArgDefText(int index, const std::string& defaultText) {
    Check(index >= 0 && index < argumentCount,
          "Template::SetArgDefText - argument index is out of range.");
    text[index] = defaultText;
}

bool FindSentenceSlot(const std::string& sentence, size_t from, SentenceSlot& out) {
    const size_t open = sentence.find('<', from);
    if (open == std::string::npos)
        return false;
    // Read in place: every command's text of a large mission is composed
    // from its sentence.
    const char* number = sentence.c_str() + open + 1;
    const int digits = IntegerTextLength(number);
    Check(digits > 0, "Error in template string - no integer after <.");
    // The search starts behind the number, so whatever stands between it and ">" is skipped
    // unread. In "ab<2:x>c" the slot gets begin 2, end 7 and argument 1.
    const size_t close = sentence.find('>', open + 1 + static_cast<size_t>(digits));
    Check(close != std::string::npos, "Error in template string - no enclosing >.");
    int n = 0;
    ScanInt(number, n);
    out.begin = open;
    out.end = close + 1;
    // Subtracting 1 from INT_MIN would overflow, which is undefined for int; kept as it is, it is
    // still negative and fails the range check in ParseSlots.
    out.argument = n == INT_MIN ? INT_MIN : n - 1;
    return true;
}

void Template::ParseSlots() {
    slotCount = 0;
    SentenceSlot found;
    size_t from = 0;
    while (FindSentenceSlot(sentence, from, found)) {
        // Tested before the write, since slot has room for exactly kMaxSlots entries.
        Check(slotCount < kMaxSlots, "Error in template string - too many slots.");
        Check(found.argument >= 0 && found.argument < argumentCount,
              "Template::SetArgDefText - argument index is out of range.");
        slot[slotCount++] = TemplateSlot{0, 0, 0, 0, found.argument, false};
        from = found.end;
    }
}

const std::vector<SentenceSlot>& Template::SentenceSlots() const {
    // The sentence is a public field that can be assigned directly, so the cache is checked
    // against its text. A returned reference shows new contents once a later call reads a changed
    // sentence.
    if (slotsReadFrom_ == sentence)
        return sentenceSlots_;
    // Gathered in a local first, so a scan that fails midway leaves the cached slots and
    // slotsReadFrom_ matching.
    std::vector<SentenceSlot> slots;
    SentenceSlot found;
    for (size_t from = 0; FindSentenceSlot(sentence, from, found); from = found.end)
        slots.push_back(found);
    sentenceSlots_ = std::move(slots);
    slotsReadFrom_ = sentence;
    return sentenceSlots_;
}

void Template::MarkSlotsFilled() {
    for (int s = 0; s < slotCount; ++s)
        slot[s].filled = true;
}

std::string Template::ValidateInteger(int slotIndex, const std::string& typed) const {
    Check(slotIndex >= 0 && slotIndex < slotCount,
          "Template::ValidateInteger - slot index is out of range.");
    const int i = slot[slotIndex].argument;
    Check(i >= 0 && i < argumentCount && kind[i] == kArgChInt,
          "Template::ValidateInteger - trying to validate naturally non-integer value for being "
          "integer.");
    int v = 0;
    const bool read = ScanInt(typed.c_str(), v);
    // Both bounds are inclusive: with low 1 and high 5, "5" passes and "6" gets the complaint, as
    // does text that ScanInt cannot read.
    if (read && v >= low[i] && (high[i] == kNoUpperBound || v <= high[i]))
        return {};
    std::string complaint = Txt("txtPleaseInt");
    if (high[i] != kNoUpperBound) {
        complaint += Txt("txtBetween") + " " + IntToText(low[i]) + " " + Txt("txtAnd") + " " +
                     IntToText(high[i]);
    } else {
        complaint += ", " + Txt("txtGreater") + " " + IntToText(low[i]);
    }
    complaint += ".";
    return complaint;
}

} // namespace plotwright::model
