/*
 * Answers the library's resource requests by searching its own resource block.
 */
#include "sql/module/Ressources28.h"

namespace vj {

bool bGetResAnsi28(STRessourceModule& stRequete) { return CResAnsi::_bGetRes(stRequete, CResAnsi28::m_stRessource); }

}  // namespace vj
