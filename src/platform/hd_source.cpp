#include "platform/hd_source.h"

namespace plat {

namespace {
HighDefinitionSource source = nullptr;
CoverHighDefinitionSource coverSource = nullptr;
}  // namespace

void SetHighDefinitionSource(HighDefinitionSource s) {
    source = s;
}

HighDefinitionSource GetHighDefinitionSource() {
    return source;
}

void SetCoverHighDefinitionSource(CoverHighDefinitionSource s) {
    coverSource = s;
}

CoverHighDefinitionSource GetCoverHighDefinitionSource() {
    return coverSource;
}

}  // namespace plat
