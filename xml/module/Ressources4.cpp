/*
 * Hands each resource request to the shared CResAnsi lookup, with this component's own block.
 */
#include "xml/module/Ressources4.h"

namespace vj {

bool bGetResAnsi4(STRessourceModule& stRequete) { return CResAnsi::_bGetRes(stRequete, CResAnsi4::m_stRessource); }

}  // namespace vj
