/*
 * Rebuilds the joined text of a condition list and copies whole sets; UpdateText has the
 * conditions recompose first, because the joined text is put together from theirs.
 */
#include "editor/model/condition_set.h"

#include "editor/model/string_table.h"

namespace plotwright::model {

void ConditionSet::UpdateText(const Scenario& scenario) {
    conditions.UpdateTexts(scenario);
    if (conditions.Count() == 0) {
        text = Txt("txtALWAYS");
        return;
    }
    text.clear();
    for (const auto& condition : conditions)
        text += condition->text;
}

void ConditionSet::Assign(const ConditionSet& other) {
    if (this == &other)
        return;
    text = other.text;
    conditions.Assign(other.conditions);
}

} // namespace plotwright::model
