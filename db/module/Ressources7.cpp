#include "db/module/Ressources7.h"

namespace vj {

bool bGetResAnsi7(STRessourceModule& stRequete) { return CResAnsi::_bGetRes(stRequete, CResAnsi7::m_stRessource); }

}  // namespace vj
