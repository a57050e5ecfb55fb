/*
 * A single coroutine begun in Start drives the screen: a loading phase, a prompt phase and a
 * farewell, all inside one loop that ends when the load reports done.
 */
#include "progress/LobbyScene.h"

#include "platform/core/Input.h"
#include "platform/core/Scenes.h"
#include "platform/data/ComponentRegistry.h"

namespace progress {

MUMBO_COMPONENT(LobbyScene);

void LobbyScene::Start() {
    StartRoutine(LoadGame());
    LoadingBar->SetActive(true);
    TapToContinue->SetActive(false);
}

platform::Routine LobbyScene::LoadGame() {
    co_await platform::WaitForSeconds(1.5);
    auto load = platform::SceneManager::LoadSceneAsync("2_Game");
    load->allowSceneActivation = false;
    while (!load->isDone) {
        // Progress 0.9 counts as fully loaded here, so 0.45 fills half the bar.
        ProgressBar->SetFillAmount(load->progress / 0.9f);
        if (load->progress < 0.9f) {
            co_await platform::NextFrame();
            continue;
        }
        LoadingBar->SetActive(false);
        TapToContinue->SetActive(true);
        TapCont->text = kPrompt;
        // The press is polled once a frame; without the yield on a miss the loop would spin and
        // freeze the game.
        if (!platform::Input::GetMouseButtonDown(0)) {
            co_await platform::NextFrame();
            continue;
        }
        source->PlayOneShot(button);
        Veruv->Play("VeruvDying");
        TapCont->text = kPrompt;
        co_await platform::WaitForSeconds(0.5);
        Fade->Play("FadeOut");
        co_await platform::WaitForSeconds(2);
        // Released only after the two-second fade, so the game scene cannot cut it short.
        load->allowSceneActivation = true;
        co_await platform::NextFrame();
    }
}

}  // namespace progress
