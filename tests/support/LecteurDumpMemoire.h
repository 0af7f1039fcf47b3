// Reads back the records of a memory dump (layout: vm/startup/CDumpMemoire.h)
// for tests: the header when present, then every record in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/buffers/CVJBufferMark.h"
#include "util/strings/CTString.h"
#include "vm/startup/CDumpMemoire.h"

namespace vj::test {

struct STEnregistrementMemoire {
  u32 nTag = 0;
  u64 nAdresse = 0;  // the block / the context / the referring block
  u64 nVers = 0;     // references: the referred block
  u32 nZone = 0;
  u64 nTaille = 0;
  std::wstring sNom;
  u32 nExtra = 0;    // blocks: the extra value; contexts: the log identifier
  std::string sCle;  // contexts
};

// False when the bytes are not a well-formed dump.
inline bool bLitDumpMemoire(const CVJBufferMark& clSource, std::vector<STEnregistrementMemoire>& tab,
                            bool* pbEntete = nullptr) {
  tab.clear();
  if (pbEntete != nullptr) *pbEntete = false;
  if (clSource.dwGetSize() == 0) return true;
  CVJBufferMark cl;
  cl.Set(clSource.pGetBuffer(), static_cast<unsigned long>(clSource.dwGetSize()));
  try {
    unsigned int nVersion = 0;
    if (cl.nReadEntetePrincipale(CDumpMemoire::kVERSION, CDumpMemoire::kVERSION, &nVersion, nullptr) != 0) return false;
    if (pbEntete != nullptr) *pbEntete = true;
    CVJBufferMark::s_ReadEndMark(&cl, CVJBufferMark::s_dwReadBeginMark(&cl, nullptr));
    while (cl.dwGetReste() > 0) {
      const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&cl, nullptr);
      STEnregistrementMemoire st;
      cl >> st.nTag;
      CTString strNom;
      switch (st.nTag) {
        case CDumpMemoire::kTAG_REFERENCE:
          cl >> st.nAdresse >> st.nVers;
          break;
        case CDumpMemoire::kTAG_BLOC: case CDumpMemoire::kTAG_BLOC_EMPREINTE:
        case CDumpMemoire::kTAG_CONTEXTE_PROJET: case CDumpMemoire::kTAG_CONTEXTE_COMPOSANTE: {
          const unsigned int nFinBloc = CVJBufferMark::s_dwReadBeginMark(&cl, nullptr);
          cl >> st.nAdresse >> st.nZone >> st.nTaille >> strNom >> st.nExtra;
          st.sNom = strNom.pszGet();
          CVJBufferMark::s_ReadEndMark(&cl, nFinBloc);
          if (st.nTag >= CDumpMemoire::kTAG_CONTEXTE_PROJET) {
            const unsigned int nFinCle = CVJBufferMark::s_dwReadBeginMark(&cl, nullptr);
            char sz[CDumpMemoire::kLONGUEUR_CLE];
            if (!cl.Get(sz, sizeof sz)) return false;
            st.sCle.assign(sz, sizeof sz);
            CVJBufferMark::s_ReadEndMark(&cl, nFinCle);
          }
          break;
        }
        default:
          return false;
      }
      CVJBufferMark::s_ReadEndMark(&cl, nFin);
      tab.push_back(st);
    }
  } catch (const CXError&) {
    return false;
  }
  return true;
}

}  // namespace vj::test
