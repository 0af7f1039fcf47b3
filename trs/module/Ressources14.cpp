/*
 * Binds the shared CResAnsi lookup to this component's own resource block.
 */
#include "trs/module/Ressources14.h"

namespace vj {

bool bGetResAnsi14(STRessourceModule& stRequete) { return CResAnsi::_bGetRes(stRequete, CResAnsi14::m_stRessource); }

}  // namespace vj
