#include "vm/module/Ressources0.h"

namespace vj {

bool bGetResAnsi0(STRessourceModule& stRequete) { return CResAnsi::_bGetRes(stRequete, CResAnsi0::m_stRessource); }

}  // namespace vj
