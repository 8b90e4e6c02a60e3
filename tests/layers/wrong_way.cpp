// The text layer reaching up into the homograph layer: must not compile.
#include "core/homographs/search.h"

int layerCheckWrongWay() {
    return 0;
}
