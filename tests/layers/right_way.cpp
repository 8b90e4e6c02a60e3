// The text layer includes its own headers: compiles.
#include "core/text/encoding.h"

int layerCheckRightWay() {
    return 0;
}
