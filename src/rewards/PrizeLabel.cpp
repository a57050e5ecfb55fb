#include "rewards/PrizeLabel.h"

#include <cstdlib>
#include <string>

#include "platform/data/ComponentRegistry.h"

namespace rewards {

MUMBO_COMPONENT(PrizeLabel);

// Nothing won ("0", or bankrupt with no cash to lose) reads "+0" and goes the way of a loss.
void PrizeLabel::Show(int cashBefore, int cashAfter) {
    const int gain = cashAfter - cashBefore;  // cash is never below 0: no overflow
    txt->text = (gain < 0 ? "-" : "+") + std::to_string(std::abs(gain));
    anim->Play(gain > 0 ? "Win" : "Loss");
}

}  // namespace rewards
