#pragma once
// Template: one declared function with its arguments (kinds and bounds), the
// sentence that shows a call of it, with numbered slots for the argument texts,
// and the caption under which the chooser offers it.

#include <array>
#include <string>
#include <vector>

namespace plotwright::model {

// Argument kinds, stored and compared as numbers.
enum ArgumentKind : int {
    kArgGroup = 0,   // index of a text in the text group named by group[i]
    kArgConst = 1,   // value[i], fixed
    kArgChInt = 2,   // an integer with low[i] <= v and (high[i] == -1 or v <= high[i])
    kArgSpecial = 3, // a code chosen in a dedicated editor selected by group[i]
};

// Declaration forms: how a call is written in the mission script.
enum DeclarationForm : int {
    FormPlain = 0,   // the call with its arguments
    FormNot = 1,     // "!" and the call
    FormResult = 2,  // "Var%d=" and the call without argument 0
    FormCompare = 3, // the call, an operator and a value (the last two arguments)
};

// Room of the argument arrays; a template holds at most kMaxTemplateArguments.
inline constexpr int kMaxArguments = 8;
inline constexpr int kMaxTemplateArguments = 7;
inline constexpr int kMaxSlots = 8;
// high[i] of a chosen-integer argument without upper bound.
inline constexpr int kNoUpperBound = -1;

// One "<" number separator default-text ">" place of a sentence.
struct TemplateSlot {
    // Where the slot's text was last drawn, in client coordinates of the text
    // display; written by the display, 0 after parsing.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // Index of the argument that fills this slot (the number after "<", minus 1).
    int argument = 0;
    // The slot has been given a value (drawn on white; unfilled on light grey).
    bool filled = false;
};

// One slot of a sentence as it stands in the text: the "<" at `begin`, the
// text after the closing ">" at `end`, and the argument index (number - 1).
struct SentenceSlot {
    size_t begin = 0;
    size_t end = 0;
    int argument = 0;
};

class Template {
public:
    virtual ~Template() = default;
    Template() = default;
    Template(const Template&) = default;
    Template& operator=(const Template&) = default;

    // Appends a kind-0 argument (text "group") of the given group; the caller
    // sets kind kArgSpecial afterwards for a special group.
    void AddArgGroup(const std::string& groupName);
    // Appends a kind-2 argument (text "chint"); high = kNoUpperBound for none.
    void AddArgChInteger(int lowBound, int highBound);
    // Appends a kind-1 argument (text "const") holding the value.
    void AddIntConst(int constant);
    // Fails with "Template::SetArgDefText - argument index is out of range."
    // unless 0 <= index < argumentCount.
    void SetArgDefText(int index, const std::string& defaultText);

    // Rebuilds the slot table from the sentence; every slot comes out unfilled.
    // Fails on a "<" without a number or without a closing ">", on a ninth slot
    // and on a slot whose argument is not one of the template's.
    void ParseSlots();
    // Sets filled on every slot.
    void MarkSlotsFilled();

    // Every slot of the sentence as it stands in the text, in order, read
    // again only when the sentence changed: each command's text is composed
    // from them. Fails as FindSentenceSlot does.
    const std::vector<SentenceSlot>& SentenceSlots() const;

    std::string GetName() const { return name; }

    // The empty text when `typed` is acceptable for the chosen-integer argument
    // behind slot `slotIndex`, else the localized complaint. Fails when the
    // argument is not of kind kArgChInt.
    std::string ValidateInteger(int slotIndex, const std::string& typed) const;

    std::string section;      // the chooser's section heading
    bool isCondition = false; // offered as a condition (else as an action)
    std::string sentence;     // the tree sentence with its slots
    std::string caption;      // the chooser's text
    std::string name;         // the function name of the mission script

    std::array<int, kMaxArguments> value{}; // constant of a kArgConst argument
    std::array<int, kMaxArguments> kind{};  // ArgumentKind
    // Default text: the kind name, replaced by the default text of the sentence.
    std::array<std::string, kMaxArguments> text;
    std::array<std::string, kMaxArguments> group; // group of kinds 0 and 3
    std::array<int, kMaxArguments> low{};
    std::array<int, kMaxArguments> high{};

    std::array<TemplateSlot, kMaxSlots> slot{};
    int slotCount = 0;
    int argumentCount = 0;
    int form = FormPlain; // DeclarationForm

private:
    // The slots of slotsReadFrom_; none at first, as for the empty sentence.
    mutable std::vector<SentenceSlot> sentenceSlots_;
    mutable std::string slotsReadFrom_;
};

// Finds the slot after offset `from` of a sentence. Returns false when there
// is no further "<"; fails with the template string messages on a "<" without
// a number or without a closing ">".
bool FindSentenceSlot(const std::string& sentence, size_t from, SentenceSlot& out);

} // namespace plotwright::model
