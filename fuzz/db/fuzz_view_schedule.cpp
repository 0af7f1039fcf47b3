// The server form of a refresh schedule of materialized views, as the
// engine reads it from a reply after its marker byte. The first input byte
// chooses the peer: bit 0 Unicode texts (function 106), bit 1 the
// universal-time flag of the schedule (116), bit 2 whether it is on and its
// user (125); the rest is the form. Properties: a refused form leaves the
// object as it was; an accepted one, written back for the same peer, reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
           (n == CMatViewPlanificationDINO::kFONC_ACTIVATION && (m_by & 4) != 0);
  }
  const wchar_t* vpszGetPeerComputerName() const override { return L""; }

 private:
  u8 m_by;
};

bool FVS_bMemes(const CMatViewPlanificationDINO& a, const CMatViewPlanificationDINO& b) {
  const CPlanification* pa = a.GetObjetPlanificationSiFaite();
  const CPlanification* pb = b.GetObjetPlanificationSiFaite();
  if ((pa == nullptr) != (pb == nullptr)) return false;
  if (pa != nullptr &&
      (pa->sJourDuMois != pb->sJourDuMois || pa->sJourDeLaSemaine != pb->sJourDeLaSemaine || pa->sMois != pb->sMois ||
       pa->sHeure != pb->sHeure || pa->sMinute != pb->sMinute ||
       pa->bJourDuMoisOuDeLaSemaine != pb->bJourDuMoisOuDeLaSemaine || pa->bHeureUTC != pb->bHeureUTC))
    return false;
  return a.nIdentifiant == b.nIdentifiant && a.sDescription == b.sDescription && a.tabViews == b.tabViews &&
         a.sUser == b.sUser && a.bEnabled == b.bEnabled;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  const CPairVuesFuzz clPair(pData[0]);
  CVJBuffer clForme;
  if (n > 1) clForme.Set(pData + 1, static_cast<unsigned long>(n - 1));
  clForme.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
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
