#include "rewards/FeedbackText.h"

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
    anim->Play("Show");
}

}  // namespace rewards
