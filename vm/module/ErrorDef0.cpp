// The machine's user errors (gstErrorDef0): id, message number, detail,
// level. Rows in no particular order, looked up linearly; ids unique. Each
// id's text is the message of that number in vm/module/messages.txt. The
// rows arrive with the parts of the machine that raise them.
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const STErrorDef gstErrorDef0[kNB_ERRORDEF0] = {
    {0, 40000, 0, 3},
    {1001, 629, 1001, 3},   // the compiled code holds a compilation error
    {1030, 8635, 1030, 3},  // a timer number outside those the machine gives
    {1013, 41013, 1013, 3},
    {1014, 41014, 1014, 3},
    {1019, 41019, 1019, 3},
    {1021, 41021, 1021, 3},
    {1053, 41053, 1053, 3},
    {1056, 41056, 1056, 3},
    {1098, 41098, 1098, 3},
    {1104, 41104, 1104, 3},
    {1127, 41127, 1127, 3},
    {1132, 41132, 1132, 3},
    {1143, 41143, 1143, 3},
    {1149, 41149, 1149, 3},
    {1150, 41150, 1150, 3},
    {1151, 41151, 1151, 3},
    {1162, 41162, 1162, 3},
    {1184, 41184, 1184, 3},
    {1208, 41208, 1208, 3},
    {2401, 42401, 2401, 3},
    {2402, 42402, 2402, 3},
    {2403, 42403, 2403, 3},
    {2414, 42414, 2414, 3},
    {2607, 42607, 2607, 3},
    {2608, 42608, 2608, 3},
    {2329, 42329, 2329, 3},
    {1068, 41068, 1068, 3},
    {1180, 41180, 1180, 3},
    {1047, 41047, 1047, 3},
    {1058, 41058, 1058, 3},
    {1081, 41081, 1081, 3},
    {1096, 41096, 1096, 3},
    {1129, 41129, 1129, 3},
    {1172, 41172, 1172, 3},
    {1177, 41177, 1177, 3},
    {1192, 41192, 1192, 3},
    {2406, 42406, 2406, 3},
    {2420, 42420, 2420, 3},
    {2432, 42432, 2432, 3},
    {2433, 42433, 2433, 3},
};

}  // namespace vj
