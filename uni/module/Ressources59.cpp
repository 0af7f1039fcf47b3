/*
 * Binds the common resource lookup to this library's own block.
 */
#include "uni/module/Ressources59.h"

namespace vj {

bool bGetResAnsi59(STRessourceModule& stRequete) { return CResAnsi::_bGetRes(stRequete, CResAnsi59::m_stRessource); }

}  // namespace vj
