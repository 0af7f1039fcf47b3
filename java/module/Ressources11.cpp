/*
 * Answers resource lookups from the bridge's own block.
 */
#include "java/module/Ressources11.h"

namespace vj {

bool bGetResAnsi11(STRessourceModule& stRequete) { return CResAnsi::_bGetRes(stRequete, CResAnsi11::m_stRessource); }

}  // namespace vj
