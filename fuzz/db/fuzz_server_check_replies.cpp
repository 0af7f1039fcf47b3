// The replies of a server the table manager reads after checking triggers
// and views, after a view information request, after the requests that
// answer a number, and a scheduled task read back. The first input byte
// chooses: bit 0 Unicode texts (function 106), bit 1 the view form of a
// check, bits 2-3 the reader (0 check, 1 view information, 2 a number, 3 a
// task), bit 4 function 116 (the task's universal time), bit 5 function
// 122 (its number, state and user); the rest is the reply's body (a u32
// count of parts, each a u32 length and its bytes).
// Properties: a refused reply leaves the output untouched; an accepted
// check reply, written back in the same form, is read back the same (in
// the Unicode form, which loses nothing); an accepted task, written in the
// reply's form, reads back and writes the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/CFakeVM.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CPairControleFuzz final : public IFoncSupported {
 public:
  explicit CPairControleFuzz(u8 by) : m_by(by) {}
  bool bIsFoncSupported(int n) const override {
    return (n == kFONC_UNICODE && (m_by & 1) != 0) || (n == CKLTask::kFONC_HEURE_UTC && (m_by & 16) != 0) ||
           (n == CKLTask::kFONC_ETAT && (m_by & 32) != 0);
  }
  const wchar_t* vpszGetPeerComputerName() const override { return L""; }

 private:
  u8 m_by;
};

// The machine that makes the tasks' arrays of parameters.
CFakeVM& FuzzScrVM() {
  static CFakeVM s_cl;
  return s_cl;
}

// A task in the reply's form, as a server writes it.
std::vector<u8> FuzzScrTache(const CKLTask& cl, const IFoncSupported* piPair, bool* pbEcrit) {
  CVJBuffer clB;
  for (const std::wstring* ps : {&cl.sJourDuMois, &cl.sJourDeLaSemaine, &cl.sMois, &cl.sHeure, &cl.sMinute})
    CSerialiseClientServeur::SetSimpleString(piPair, &clB, ps->c_str());
  clB << static_cast<u32>(cl.nNombreExecution) << static_cast<u8>(cl.bJourDuMoisOuDeLaSemaine ? 1 : 0);
  if (piPair->bIsFoncSupported(CKLTask::kFONC_HEURE_UTC)) clB << static_cast<u8>(cl.bHeureUTC ? 1 : 0);
  if (piPair->bIsFoncSupported(CKLTask::kFONC_ETAT)) {
    clB << cl.nGetNumero() << static_cast<u8>(cl.bActif ? 1 : 0);
    CSerialiseClientServeur::SetSimpleString(piPair, &clB, cl.sUtilisateur.c_str());
  }
  CSerialiseClientServeur::SetSimpleString(piPair, &clB, cl.sDescription.c_str());
  CSerialiseClientServeur::SetSimpleString(piPair, &clB, cl.sProcedure.c_str());
  std::vector<CAny> tabParametres;
  Verifie(cl.bGetParametres(&tabParametres, nullptr));
  clB << static_cast<u32>(tabParametres.size());
  *pbEcrit = true;
  for (const CAny& a : tabParametres)
    if (!CSerialiseClientServeur::bSerializeCAnyCS(&clB, a, piPair, 0)) *pbEcrit = false;
  return std::vector<u8>(clB.pGetBuffer(), clB.pGetBuffer() + clB.dwGetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  const u8 by = pData[0];
  const bool bUnicode = (by & 1) != 0;
  const bool bVue = (by & 2) != 0;
  switch ((by >> 2) & 3) {
    case 0: {
      std::vector<CQBClient::STCheckCS> tab(1);
      tab[0].nValeur = 77;
      if (!CQBClient::s_bLitCheck(bUnicode, bVue, pData + 1, n - 1, &tab)) {
        Verifie(tab.size() == 1 && tab[0].nValeur == 77 && tab[0].sNom.empty());
        return 0;
      }
      if (!bVue) {
        for (const CQBClient::STCheckCS& st : tab) Verifie(st.byFlag == 0);
      }
      if (!bUnicode) return 0;
      CCorpsClientServeur clCorps;
      clCorps.InitSerialisation();
      CVJBuffer* pcl = clCorps.pclGetBufferPourAjoutPartie();
      CQBClient::s_Ajoute32(pcl, static_cast<u32>(tab.size()));
      for (const CQBClient::STCheckCS& st : tab) {
        pcl->SaveString(st.sNom.c_str(), CVJBuffer::MTS_UTF8, 1252);
        CQBClient::s_Ajoute32(pcl, st.nValeur);
        if (bVue) pcl->Set(&st.byFlag, 1);
      }
      Verifie(clCorps.bFinBufferPourAjoutPartie());
      Verifie(clCorps.bTermineSerialisation());
      std::vector<CQBClient::STCheckCS> tab2;
      Verifie(CQBClient::s_bLitCheck(true, bVue, clCorps.clGetCorps().pGetBuffer(), clCorps.clGetCorps().dwGetSize(),
                                     &tab2));
      Verifie(tab2.size() == tab.size());
      for (std::size_t i = 0; i < tab.size(); ++i)
        Verifie(tab2[i].sNom == tab[i].sNom && tab2[i].nValeur == tab[i].nValeur && tab2[i].byFlag == tab[i].byFlag);
      return 0;
    }
    case 1: {
      std::wstring s = L"avant";
      u8 byFlag = 5;
      if (!CQBClient::s_bLitInfoVue(bUnicode, pData + 1, n - 1, &s, &byFlag)) Verifie(s == L"avant" && byFlag == 5);
      return 0;
    }
    case 2: {
      u32 nValeur = 1234;
      if (!CQBClient::s_bLitPremier32(pData + 1, n - 1, &nValeur)) Verifie(nValeur == 1234);
      return 0;
    }
    default: {
      CVJBuffer clPartie;
      if (!CCorpsClientServeur::s_bLitPartie(pData + 1, n - 1, 0, &clPartie)) return 0;
      clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      const CPairControleFuzz clPair(by);
      CKLTask clTache;
      if (!clTache.DeserializeA(&clPartie, &clPair, &FuzzScrVM())) return 0;
      bool bEcrit = false;
      const std::vector<u8> tab = FuzzScrTache(clTache, &clPair, &bEcrit);
      if (!bEcrit) return 0;
      CVJBuffer clRelue;
      clRelue.Set(tab.data(), static_cast<unsigned long>(tab.size()));
      clRelue.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      CKLTask clRelu;
      Verifie(clRelu.DeserializeA(&clRelue, &clPair, &FuzzScrVM()));
      Verifie(clRelue.dwGetReste() == 0);
      bool bRecrit = false;
      Verifie(FuzzScrTache(clRelu, &clPair, &bRecrit) == tab && bRecrit);
      return 0;
    }
  }
}
