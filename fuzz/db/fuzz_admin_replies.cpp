// The replies of a server the table manager reads after a statement without
// rows (code 3) and after the information requests on users and groups. The
// first input byte chooses: bit 0 Unicode texts (function 106), bit 1
// function 29, bit 2 function 38, bits 3-4 the user reply's form, bits 5-6
// the reader (0 code 3, 1 user, 2 group, 3 extended group); the rest is the
// reply's body (a u32 count of parts, each a u32 length and its bytes).
// Properties: a refused reply leaves the output untouched; an accepted
// code-3 reply, written back in the same form, is read back the same (the
// table names compared in the Unicode form, which loses nothing).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CPairReponsesFuzz final : public IFoncSupported {
 public:
  explicit CPairReponsesFuzz(u8 by) : m_by(by) {}
  bool bIsFoncSupported(int n) const override {
    return (n == kFONC_UNICODE && (m_by & 1) != 0) || (n == 29 && (m_by & 2) != 0) || (n == 38 && (m_by & 4) != 0);
  }
  const wchar_t* vpszGetPeerComputerName() const override { return L""; }

 private:
  u8 m_by;
};

void FAR_Ajoute32(CVJBuffer* pcl, u32 n) { CQBClient::s_Ajoute32(pcl, n); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  const u8 by = pData[0];
  const CPairReponsesFuzz clPair(by);
  const bool bUnicode = (by & 1) != 0;
  switch ((by >> 5) & 3) {
    case 0: {
      CTableManager::STReponseSansLignes st;
      st.llDernierIdAuto = 12345;
      if (!CTableManager::s_bLitReponseSansLignes(&clPair, pData + 1, n - 1, &st)) {
        Verifie(st.llDernierIdAuto == 12345 && st.tabTables.empty() && !st.bEnregistrements);
        return 0;
      }
      Verifie(st.bEnregistrements == ((by & 2) != 0));
      if ((by & 4) == 0) Verifie(st.tabTables.empty());
      if (!bUnicode) return 0;
      // Written back as a server would send it.
      CCorpsClientServeur clCorps;
      clCorps.InitSerialisation();
      CVJBuffer* pcl = clCorps.pclGetBufferPourAjoutPartie();
      const u64 ll = static_cast<u64>(st.llDernierIdAuto);
      for (int i = 0; i < 8; ++i) {
        const u8 b = static_cast<u8>(ll >> (8 * i));
        pcl->Set(&b, 1);
      }
      if (st.bEnregistrements) FAR_Ajoute32(pcl, st.nEnregistrements);
      if ((by & 4) != 0) {
        FAR_Ajoute32(pcl, static_cast<u32>(st.tabTables.size()));
        for (const std::wstring& s : st.tabTables) pcl->SaveString(s.c_str(), CVJBuffer::MTS_UTF8, 1252);
      }
      Verifie(clCorps.bFinBufferPourAjoutPartie());
      Verifie(clCorps.bTermineSerialisation());
      CTableManager::STReponseSansLignes st2;
      Verifie(CTableManager::s_bLitReponseSansLignes(&clPair, clCorps.clGetCorps().pGetBuffer(),
                                                     clCorps.clGetCorps().dwGetSize(), &st2));
      Verifie(st2.llDernierIdAuto == st.llDernierIdAuto && st2.nEnregistrements == st.nEnregistrements &&
              st2.tabTables == st.tabTables);
      return 0;
    }
    case 1: {
      CQBClient::STInfoUtilisateurCS st;
      st.nNombre = 99;
      if (!CQBClient::s_bLitInfoUtilisateur(bUnicode, (by >> 3) & 3, pData + 1, n - 1, &st))
        Verifie(st.nNombre == 99 && st.tabBinaire.empty() && st.tabTextes[0].empty());
      return 0;
    }
    default: {
      std::wstring tab[3] = {L"x", L"y", L"z"};
      if (!CQBClient::s_bLitInfoGroupe(bUnicode, ((by >> 5) & 3) == 3, pData + 1, n - 1, tab))
        Verifie(tab[0] == L"x" && tab[1] == L"y" && tab[2] == L"z");
      return 0;
    }
  }
}
