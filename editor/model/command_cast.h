#pragma once
// Telling a call, a trigger and an IF block apart where every command of a
// mission is visited (the walks after a move, the tree's rebuild): the three
// classes are final, so comparing a command's type_info with the class's is
// what a dynamic_cast would find, without its walk through the class
// hierarchy.

#include "editor/model/command.h"

#include <type_traits>
#include <typeinfo>

namespace plotwright::model {

template <class T, class C> T* CommandAs(C* command) {
    static_assert(std::is_final_v<std::remove_const_t<T>>, "only for the final command classes");
    return command && typeid(*command) == typeid(T) ? static_cast<T*>(command) : nullptr;
}

} // namespace plotwright::model
