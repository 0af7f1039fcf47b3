// A link record of the analysis for the link tests: L1 from CLIENT.IDCLIENT
// (0 to many) to COMMANDE.IDCLIENT (exactly 1), no rules.
#pragma once

#include "db/analysis/CVJDInfoLiaison.h"

namespace vj::test {

inline void RemplitLiaisonL1(CVJDInfoLiaison* pcl) {
  stVJDINFOLIAISON& st = pcl->stGet();
  st.sNom = L"L1";
  st.sFicSource = L"CLIENT";
  st.sRubSource = L"IDCLIENT";
  st.sFicRelie = L"COMMANDE";
  st.sRubRelie = L"IDCLIENT";
  st.nCardMinSource = 0;
  st.nCardMaxSource = -1;
  st.nCardMinRelie = 1;
  st.nCardMaxRelie = 1;
  st.nContrainte = 0;
}

}  // namespace vj::test
