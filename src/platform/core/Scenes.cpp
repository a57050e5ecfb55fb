/*
 * Looks scenes up in the current world's registry and records which one to load. Nothing is built
 * here: LoadScene leaves a pending entry, and LoadSceneAsync a prepared scene with its operation,
 * both in SceneManagerState for other code to act on.
 */
#include "platform/core/Scenes.h"

#include <stdexcept>

#include "platform/core/World.h"

namespace platform {

const SceneEntry* SceneManagerState::Find(int index) const {
    for (const auto& e : registry)
        if (e.index == index) return &e;
    return nullptr;
}

const SceneEntry* SceneManagerState::Find(const std::string& name) const {
    for (const auto& e : registry)
        if (e.name == name) return &e;
    return nullptr;
}

void SceneManager::Register(int index, const std::string& name, const std::string& file) {
    auto& s = World::Current().scenes();
    // Registering (1, "A") over (0, "A") and (1, "B") removes both, so neither Find overload meets
    // a stale match.
    std::erase_if(s.registry, [&](const SceneEntry& e) { return e.index == index || e.name == name; });
    s.registry.push_back({index, name, file});
}

void SceneManager::LoadScene(int index) {
    auto& s = World::Current().scenes();
    const SceneEntry* e = s.Find(index);
    if (!e) throw std::out_of_range("no scene with build index " + std::to_string(index));
    // Held as a copy, so later registry changes do not affect it; a second request before it is
    // taken up replaces the first.
    s.pendingLoad = *e;
}

void SceneManager::LoadScene(const std::string& name) {
    auto& s = World::Current().scenes();
    const SceneEntry* e = s.Find(name);
    if (!e) throw std::out_of_range("no scene named \"" + name + "\"");
    s.pendingLoad = *e;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto& s = World::Current().scenes();
    const SceneEntry* e = s.Find(name);
    if (!e) throw std::out_of_range("no scene named \"" + name + "\"");
    if (!s.source) throw std::logic_error("no scene source installed");
    auto bg = std::make_unique<SceneManagerState::Background>();
    bg->op = std::make_shared<AsyncOperation>();
    bg->prepared = s.source(*e);
    // Stored only after the source has returned: if that throws, an earlier background load stays
    // in place.
    s.background = std::move(bg);
    return s.background->op;
}

const SceneEntry& SceneManager::GetActiveScene() {
    return World::Current().scenes().active;
}

}  // namespace platform
