// The machine's user errors (gstErrorDef0): id, message number, detail,
// level. Rows in no particular order, looked up linearly; ids unique. Each
// id's text is the message of that number in vm/module/messages.txt. The
// rows arrive with the parts of the machine that raise them.
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const STErrorDef gstErrorDef0[kNB_ERRORDEF0] = {
    {1001, 629, 1001, 3},   // the compiled code holds a compilation error
    {1030, 8635, 1030, 3},  // a timer number outside those the machine gives
};

}  // namespace vj
