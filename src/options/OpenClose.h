#pragma once
// A panel that buttons open and close: a settings card over a screen.
#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"

namespace options {

class OpenClose : public platform::Component {
  public:
    platform::Ref<platform::SceneObject> Panel;

    void Open();
    void Close();

    template <class V>
    void Fields(V& v) {
        v("Panel", Panel);
    }
    template <class V>
    static void Methods(V& v) {
        v("Open", &OpenClose::Open);
        v("Close", &OpenClose::Close);
    }
};

}  // namespace options
