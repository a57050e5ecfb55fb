#include "collection/SpriteBallsSO.h"

namespace collection {

const platform::Sprite& SpriteBallsSO::Skin(int number) const {
    static const platform::Sprite none;
    if (_list.empty()) return none;
    // A collection record from a build with more skins than this list must not read past it.
    if (number < 0 || number >= static_cast<int>(_list.size())) return _list.front();
    return _list[static_cast<size_t>(number)];
}

}  // namespace collection
