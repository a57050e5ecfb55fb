/*
 * Switches one panel on or off after the click of whichever hub last set SoundManager::instance.
 */
#include "interface/OpenClose.h"

#include "interface/SoundManager.h"

namespace ui {

MUMBO_COMPONENT(OpenClose);

void OpenClose::Open() {
    PlayButtonClick(SoundManager::instance);
    Panel->SetActive(true);
}

void OpenClose::Close() {
    PlayButtonClick(SoundManager::instance);
    Panel->SetActive(false);
}

}  // namespace ui
