// The component's user errors (gstErrorDef14): id, message number, detail,
// level. A damaged file is level 3: nothing of it can be undone by a retry.
#include "trs/module/ErrorDef14.h"

namespace vj {

extern const STErrorDef gstErrorDef14[kNB_ERRORDEF14] = {
    {ERR_TRS_ENDOMMAGE, 100, ERR_TRS_ENDOMMAGE, 3},
    {ERR_TRS_FICHIER, 101, ERR_TRS_FICHIER, 2},
    {ERR_TRS_OCCUPE, 102, ERR_TRS_OCCUPE, 2},
    {ERR_TRS_ETAT, 103, ERR_TRS_ETAT, 2},
    {ERR_TRS_REJEU, 104, ERR_TRS_REJEU, 2},
};

}  // namespace vj
