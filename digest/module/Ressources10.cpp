#include "digest/module/Ressources10.h"

namespace vj {

bool bGetResAnsi10(STRessourceModule& stRequete) { return CResAnsi::_bGetRes(stRequete, CResAnsi10::m_stRessource); }

}  // namespace vj
