// The browse state on a key of an index file's B-tree: see CLastItem.h.
#pragma once

#include "db/items/CLastItem.h"
