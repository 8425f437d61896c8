#pragma once
// The data of an AI brain's states, as scenes and prefabs describe them:
//
//     "States": [ { "StateName": "Patrol", "Actions": ["patrol"],
//                   "Transitions": [ { "Decision": "heardNoise", "TrueState": "Investigate" } ] } ]
//
// Actions and decisions are named by the Label of an AIAction / AIDecision component on the brain's
// object. A transition asks its decision and goes to TrueState or FalseState; an empty name stays.
#include <string>
#include <vector>

namespace kep {

template <class T>
class TypeBuilder;

struct AITransition {
    std::string Decision;
    std::string TrueState;
    std::string FalseState;

    static void Reflect(TypeBuilder<AITransition>& t);
};

struct AIState {
    std::string StateName;
    std::vector<std::string> Actions;
    std::vector<AITransition> Transitions;

    static void Reflect(TypeBuilder<AIState>& t);
};

}  // namespace kep
