#include "options/OpenClose.h"

#include "sound/SoundManager.h"

namespace options {

MUMBO_COMPONENT(OpenClose);

void OpenClose::Open() {
    sound::PlayButtonClick(sound::SoundManager::instance);
    Panel->SetActive(true);
}

void OpenClose::Close() {
    sound::PlayButtonClick(sound::SoundManager::instance);
    Panel->SetActive(false);
}

}  // namespace options
