#include "tests/support/LiaisonDeliverableTests.h"
