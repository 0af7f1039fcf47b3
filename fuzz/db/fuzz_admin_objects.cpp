// The server forms of the administration objects, as the engine reads them
// from a reply after their marker byte. The first input byte chooses the
// peer: bit 0 Unicode texts (function 106), bit 1 the universal-time flag of
// schedules (116), bit 2 whether a refresh schedule is on and its user
// (125), bit 3 whether a backup is on (36), bit 4 its compression (114); and
// bit 5 the reader: a refresh schedule of materialized views, or a backup
// description. The rest is the form. Properties: a refused form leaves the
// object as it was; an accepted one, written back for the same peer, reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CMatViewPlanificationDINO.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CPairVuesFuzz final : public IFoncSupported {
 public:
  explicit CPairVuesFuzz(u8 by) : m_by(by) {}
  bool bIsFoncSupported(int n) const override {
    return (n == kFONC_UNICODE && (m_by & 1) != 0) || (n == CPlanification::kFONC_HEURE_UTC && (m_by & 2) != 0) ||
           (n == CMatViewPlanificationDINO::kFONC_ACTIVATION && (m_by & 4) != 0) ||
           (n == CBackupDesc::kFONC_ACTIF && (m_by & 8) != 0) ||
           (n == CBackupDesc::kFONC_COMPRESSION && (m_by & 16) != 0);
  }
  const wchar_t* vpszGetPeerComputerName() const override { return L""; }

 private:
  u8 m_by;
};

bool FVS_bMemes(const CPlanification* pa, const CPlanification* pb) {
  if ((pa == nullptr) != (pb == nullptr)) return false;
  return pa == nullptr ||
         (pa->sJourDuMois == pb->sJourDuMois && pa->sJourDeLaSemaine == pb->sJourDeLaSemaine && pa->sMois == pb->sMois &&
          pa->sHeure == pb->sHeure && pa->sMinute == pb->sMinute &&
          pa->bJourDuMoisOuDeLaSemaine == pb->bJourDuMoisOuDeLaSemaine && pa->bHeureUTC == pb->bHeureUTC);
}

bool FVS_bMemes(const CMatViewPlanificationDINO& a, const CMatViewPlanificationDINO& b) {
  if (!FVS_bMemes(a.GetObjetPlanificationSiFaite(), b.GetObjetPlanificationSiFaite())) return false;
  return a.nIdentifiant == b.nIdentifiant && a.sDescription == b.sDescription && a.tabViews == b.tabViews &&
         a.sUser == b.sUser && a.bEnabled == b.bEnabled;
}

bool FVS_bMemes(const CBackupDesc& a, const CBackupDesc& b) {
  return FVS_bMemes(a.pclPlanificationCompleteSiFaite(), b.pclPlanificationCompleteSiFaite()) &&
         FVS_bMemes(a.pclPlanificationDifferentielleSiFaite(), b.pclPlanificationDifferentielleSiFaite()) &&
         a.nIdentifiant == b.nIdentifiant && a.sSource == b.sSource && a.sDestination == b.sDestination &&
         a.sDescription == b.sDescription && a.sProcedureAvant == b.sProcedureAvant &&
         a.sProcedureApres == b.sProcedureApres && a.sUser == b.sUser && a.bAvecIndex == b.bAvecIndex &&
         a.nLimiteNombreSauvegarde == b.nLimiteNombreSauvegarde && a.bActif == b.bActif &&
         a.nCompression == b.nCompression;
}

void FVS_Sauvegarde(const CPairVuesFuzz& clPair, CVJBuffer* pclForme) {
  CBackupDesc cl;
  cl.sSource = L"garde";
  cl.nCompression = 3;
  if (!cl.bDeserializeCS(pclForme, &clPair, 0, nullptr)) {
    Verifie(cl.sSource == L"garde" && cl.nCompression == 3 && cl.nIdentifiant == 0 &&
            cl.pclPlanificationCompleteSiFaite() == nullptr && cl.pclPlanificationDifferentielleSiFaite() == nullptr);
    return;
  }
  Verifie(cl.sSource.find(L'\t') == std::wstring::npos);
  CVJBuffer clEcrit;
  Verifie(cl.bSerializeCS(&clEcrit, &clPair, 0));
  clEcrit.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u8 byMarque = 0;
  Verifie(clEcrit.Get(&byMarque, 1) && byMarque == CBackupDesc::kMARQUE_CS);
  CBackupDesc clRelu;
  clRelu.bActif = cl.bActif;
  clRelu.nCompression = cl.nCompression;
  Verifie(clRelu.bDeserializeCS(&clEcrit, &clPair, 0, nullptr));
  Verifie(clEcrit.dwGetReste() == 0);
  Verifie(FVS_bMemes(cl, clRelu));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  const CPairVuesFuzz clPair(pData[0]);
  CVJBuffer clForme;
  if (n > 1) clForme.Set(pData + 1, static_cast<unsigned long>(n - 1));
  clForme.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if ((pData[0] & 32) != 0) {
    FVS_Sauvegarde(clPair, &clForme);
    return 0;
  }
  CMatViewPlanificationDINO cl;
  cl.tabViews = {L"avant"};
  cl.sUser = L"u";
  const CMatViewPlanificationDINO clTemoin;
  if (!cl.bDeserializeCS(&clForme, &clPair, 0, nullptr)) {
    Verifie(cl.tabViews == std::vector<std::wstring>{L"avant"} && cl.sUser == L"u" && cl.nIdentifiant == 0 &&
            cl.GetObjetPlanificationSiFaite() == nullptr && cl.bEnabled == clTemoin.bEnabled);
    return 0;
  }
  Verifie(cl.GetObjetPlanificationSiFaite() != nullptr);
  Verifie(cl.tabViews.size() <= n);
  CVJBuffer clEcrit;
  Verifie(cl.bSerializeCS(&clEcrit, &clPair, 0));
  clEcrit.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u8 byMarque = 0;
  Verifie(clEcrit.Get(&byMarque, 1) && byMarque == CMatViewPlanificationDINO::kMARQUE_CS);
  CMatViewPlanificationDINO clRelu;
  clRelu.sUser = cl.sUser;
  clRelu.bEnabled = cl.bEnabled;
  Verifie(clRelu.bDeserializeCS(&clEcrit, &clPair, 0, nullptr));
  Verifie(clEcrit.dwGetReste() == 0);
  Verifie(FVS_bMemes(cl, clRelu));
  return 0;
}
