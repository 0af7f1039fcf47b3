// The call context of component operations has its one definition with
// the interfaces that cross libraries.
#pragma once

#include "include/CCtxInfo.h"
