/*
 * Copies the record's Best into the label each frame, so a new high shows once GameManager::Save
 * has raised it.
 */
#include "rewards/Best.h"

#include <string>

#include "platform/data/ComponentRegistry.h"
#include "progress/GameManager.h"

namespace rewards {

MUMBO_COMPONENT(Best);

void Best::Start() {
    txt = gameObject().GetComponent<platform::Text>();
}

void Best::Update() {
    txt->text = std::to_string(progress::GameManager::Instance->Best);
}

}  // namespace rewards
