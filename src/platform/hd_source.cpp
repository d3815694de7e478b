#include "platform/hd_source.h"

namespace plat {

namespace {
HighDefinitionSource source = nullptr;
}

void SetHighDefinitionSource(HighDefinitionSource s) {
    source = s;
}

HighDefinitionSource GetHighDefinitionSource() {
    return source;
}

}  // namespace plat
