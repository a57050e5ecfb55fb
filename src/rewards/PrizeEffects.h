#pragma once
// The celebration effects of a prize table (the wheel's, the lucky board's): the prize paid plays its
// effect afresh, and every other effect of the table stops and is cleared.
#include "platform/core/Ref.h"
#include "platform/render/ParticleSystem.h"

namespace rewards {

/// Plays `chosen` afresh, and stops and clears every other effect of the table's rows: each row's `effect`
/// is a member of `owner`, or nullptr for a row that touches none.
template <class Owner, class Table>
void PlayOnly(Owner& owner, const Table& table, const platform::Ref<platform::ParticleSystem>& chosen) {
    for (const auto& row : table) {
        if (!row.effect) continue;
        const platform::Ref<platform::ParticleSystem>& effect = owner.*row.effect;
        platform::ParticleSystem& system = *effect;
        if (&effect == &chosen) {
            system.Clear();
            system.Play();
        } else {
            system.Stop();
            system.Clear();
        }
    }
}

}  // namespace rewards
