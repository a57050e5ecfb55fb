/*
 * Shows or hides the bound panel by setting its object active or inactive.
 */
#include "options/OpenClose.h"

namespace options {

MUMBO_COMPONENT(OpenClose);

void OpenClose::Open() {
    Panel->SetActive(true);
}

void OpenClose::Close() {
    Panel->SetActive(false);
}

}  // namespace options
