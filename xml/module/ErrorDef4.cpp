// The component's user errors (gstErrorDef4): id, message number, detail,
// level. A document that does not parse is level 2: the reader decides
// whether it stops the program.
#include "xml/module/ErrorDef4.h"

namespace vj {

extern const STErrorDef gstErrorDef4[kNB_ERRORDEF4] = {
    {ERR_JSON_INVALIDE, 100, ERR_JSON_INVALIDE, 2},
    {ERR_XML_INVALIDE, 101, ERR_XML_INVALIDE, 2},
    {ERR_XML_MEMOIRE, 102, ERR_XML_MEMOIRE, 3},
    {ERR_XML_FICHIER, 103, ERR_XML_FICHIER, 2},
    {ERR_XML_CHEMIN, 104, ERR_XML_CHEMIN, 2},
    {ERR_XML_EVALUATION, 105, ERR_XML_EVALUATION, 2},
};

}  // namespace vj
