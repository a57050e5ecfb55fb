#pragma once
// A short text that pops up with its "Show" animation: the lucky board tells its prizes with it. A loss
// (one of LossTexts, "Bankrupt") plays LossState instead, so it does not read as one more prize: the scene
// gives that state its own colour and a fall.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"

namespace rewards {

class FeedbackText : public platform::Component {
  public:
    using Needs = platform::Needs<platform::Text, platform::Animator>;
    static inline platform::Ref<FeedbackText> instance;
    /// Messages that tell a loss.
    std::vector<std::string> LossTexts{"Bankrupt"};
    std::string LossState = "Fall";

  private:
    platform::Ref<platform::Text> txt;
    platform::Ref<platform::Animator> anim;

  public:
    void Awake() override;

    void ShowFeedback(const std::string& message);

    template <class V>
    void Fields(V& v) {
        v("LossTexts", LossTexts);
        v("LossState", LossState);
        v("txt", txt);
        v("anim", anim);
    }
    template <class V>
    static void Methods(V& v) {
        v("ShowFeedback", &FeedbackText::ShowFeedback);
    }
};

}  // namespace rewards
