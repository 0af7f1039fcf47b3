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
    {1007, 41007, 1007, 3},
    {1023, 41023, 1023, 3},
    {1050, 41050, 1050, 3},
    {1058, 41058, 1058, 3},
    {1035, 41035, 1035, 3},
    {1036, 41036, 1036, 3},
    {1063, 41063, 1063, 3},
    {1085, 41085, 1085, 3},
    {1103, 41103, 1103, 3},
    {1105, 41105, 1105, 3},
    {1163, 41163, 1163, 3},
};

}  // namespace vj
