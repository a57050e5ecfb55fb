/*
 * Awake publishes the instance and blanks the label; ShowFeedback then sets the text and picks one
 * of two animation states.
 */
#include "rewards/FeedbackText.h"

#include <algorithm>

#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"

namespace rewards {

MUMBO_COMPONENT(FeedbackText);
MUMBO_CLASS_WIDE("FeedbackText.instance", &FeedbackText::instance);

void FeedbackText::Awake() {
    instance = this;
    txt = gameObject().GetComponent<platform::Text>();
    anim = gameObject().GetComponent<platform::Animator>();
    txt->text = "";
}

void FeedbackText::ShowFeedback(const std::string& message) {
    txt->text = message;
    // The whole message must match exactly: "Bankrupt" is a loss, while "+25" is not and plays
    // "Show".
    const bool loss = std::find(LossTexts.begin(), LossTexts.end(), message) != LossTexts.end();
    anim->Play(loss ? LossState : "Show");
}

}  // namespace rewards
