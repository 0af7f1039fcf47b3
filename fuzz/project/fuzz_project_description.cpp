// Reads any bytes as a record of the project description. The first byte
// chooses the reader: 0 a set record, 1 a stored platform block, 2 a
// language record, 3 a project description (the second byte chooses the
// product), 4 the common form of procedure settings. Properties:
// - a set record refused for its version leaves the set empty;
// - a set that loads holds as many elements as its logical table counts,
//   and every one is found again by its own name, also once the set is
//   re-rooted in another directory;
// - a platform or language record that reads leaves the cursor inside the
//   input; a failure is the machine's error, never a read outside it;
// - a project description refused for its version is empty; one that loads
//   (or fails half-way) keeps only entries that hold a platform, and the
//   choice of the current platform names one of them; its internal
//   components nest no deeper than the reader's bound, no two components
//   share a logical name, and a user-rights
//   mode it gives makes the settings the compatible ones unless a record of
//   version 364 or later stores them;
// - procedure settings read inside the input and keep their size word.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwctype>
#include <algorithm>
#include <utility>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/StringCompare.h"
#include "vm/module/ErrorDef0.h"
#include "vm/context/CParametrageProcedure.h"
#include "vm/project/CInfoEnsemble.h"
#include "vm/project/CInfoLangue.h"
#include "vm/project/CInfoProjet.h"
#include "vm/project/CPlateforme.h"
#include "vm/project/FormatProjet.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;  // vm/module/ModuleInfo0.cpp
}  // namespace vj

using namespace vj;
using fuzz::Verifie;

namespace {


void Ensemble(const uint8_t* p, size_t n) {
  auto* pcl = new CInfoEnsemble(nullptr, nullptr);
  pcl->dwAddRef();
  CXError err(&gstMyModuleInfo0);
  bool bOk = false;
  try {
    bOk = pcl->bCharge(p, static_cast<u32>(n), &err);
    if (!bOk) Verifie(pcl->nNbElementEx(0, nullptr) == 0);
  } catch (const CXError&) {
  }
  if (bOk) {
    ListeNoms tab;
    pcl->GetListeNomLogiqueEx(&tab, 0, nullptr);
    Verifie(static_cast<int>(tab.size()) == pcl->nNbElementEx(0, nullptr));
    for (const wchar_t* psz : tab) Verifie(pcl->pclRechercheElementEx(psz, 0) != nullptr);
    // Re-rooted, the set keeps every element, each under its own name.
    pcl->SetRepertoireEnsemble(L"/autre/rep", true);
    ListeNoms tabApres;
    pcl->GetListeNomLogiqueEx(&tabApres, 0, nullptr);
    Verifie(tabApres.size() == tab.size() && static_cast<int>(tab.size()) == pcl->nNbElementEx(0, nullptr));
    for (const wchar_t* psz : tabApres) Verifie(pcl->pclRechercheElementEx(psz, 0) != nullptr);
  }
  pcl->dwRelease();
}

void Plateforme(const uint8_t* p, size_t n) {
  try {
    CPlateforme* pcl = CPlateforme::s_pclCreateFromBuffer(p, static_cast<u32>(n), nullptr);
    if (pcl != nullptr) {
      pcl->vstGetTailleEcran();
      pcl->vpszGetNom();
      pcl->dwRelease();
    }
  } catch (const CXError&) {
  }
}

void Langue(const uint8_t* p, size_t n) {
  CVJBuffer cl;
  if (n != 0) cl.SetAll(p, static_cast<unsigned long>(n));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  auto* pcl = new CInfoLangue();
  try {
    pcl->Charge(cl, false);
    Verifie(cl.dwGetOffset() <= n);
    CTString s;
    pcl->GetMasqueNumeriqueVJEx(&s);
    pcl->GetMasqueMonetaireVJEx(&s);
  } catch (const CXError&) {
  }
  pcl->Release();
}

bool bEgalSansCasse(const wchar_t* a, const wchar_t* b) {
  if (a == nullptr) a = L"";
  if (b == nullptr) b = L"";
  for (;; ++a, ++b) {
    if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
    if (*a == 0) return true;
  }
}

// The depth of the deepest set below this one (a set alone is 0); the walk
// keeps its own list of sets to visit.
u32 nProfondeur(const CInfoEnsemble* pclRacine) {
  u32 nMax = 0;
  std::vector<std::pair<const CInfoEnsemble*, u32>> tab{{pclRacine, 0}};
  while (!tab.empty()) {
    const auto [pcl, n] = tab.back();
    tab.pop_back();
    nMax = std::max(nMax, n);
    for (const CInfoEnsemble* pclFils : pcl->tabFils()) tab.emplace_back(pclFils, n + 1);
  }
  return nMax;
}

void Projet(const uint8_t* p, size_t n) {
  if (n < 1) return;
  static const int kProduits[] = {0, 6, 30};
  auto* pcl = new CInfoProjet(kProduits[p[0] % 3], nullptr);
  pcl->CInfoEnsembleCommunPrj::dwAddRef();
  CXError err(&gstMyModuleInfo0);
  bool bOk = false;
  try {
    bOk = pcl->bCharge(p + 1, static_cast<u32>(n - 1), &err);
    if (!bOk) Verifie(pcl->nNbElementEx(0, nullptr) == 0 && pcl->tabPlateformes().empty());
  } catch (const CXError&) {
  }
  for (const auto& pclEntree : pcl->tabPlateformes()) Verifie(pclEntree->m_pclPlateforme != nullptr);
  Verifie(nProfondeur(pcl) <= kPROFONDEUR_COMPOSANTS_MAX);
  // No two components share a logical name (comparison ignoring case and
  // accents) or an interface file (ignoring case).
  const auto& tabComposants = pcl->tabComposants();
  for (std::size_t i = 0; i < tabComposants.size(); ++i) {
    for (std::size_t j = i + 1; j < tabComposants.size(); ++j) {
      Verifie(STR_nCompareW(tabComposants[i]->vpszGetNomLogique(), tabComposants[j]->vpszGetNomLogique(), 3) != 0);
      Verifie(!bEgalSansCasse(tabComposants[i]->vpszGetNomPhysiqueVJI(), tabComposants[j]->vpszGetNomPhysiqueVJI()));
    }
  }
  if (bOk && n >= 3) {
    const u16 nVersion = static_cast<u16>(p[1] | (p[2] << 8));
    const STTessaroUtilisateur& st = pcl->vrstGetTessaroUtilisateurConst();
    if (nVersion < kVERSION_ENSEMBLE_CODE && st.nMode != 0) Verifie(st.nModeCompatible == 1);
  }
  if (IPlateforme* pi = pcl->vpiGetPlateformeCourante()) pi->dwRelease();
  pcl->DeterminePlateformeCourante(800, 1280);
  const int nIndice = pcl->nGetIndicePlateformeCourante();
  Verifie(nIndice == 0 || (nIndice > 0 && static_cast<size_t>(nIndice) < pcl->tabPlateformes().size()));
  pcl->pszPremiereFenetre();
  pcl->pszNomComposantPremiereFenetre();
  if (CInfoLangue* piLangue = pcl->piGetInfoLangueOuDefaut(static_cast<eLANGUE>(1))) piLangue->Release();
  pcl->vpszGetPageIndexVersion18();
  pcl->CInfoEnsembleCommunPrj::dwRelease();
}

void Parametrage(const uint8_t* p, size_t n) {
  CVJBuffer cl;
  if (n != 0) cl.SetAll(p, static_cast<unsigned long>(n));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CParametrageProcedure clParam;
  try {
    clParam.DeserialiseBRW(cl);
    Verifie(cl.dwGetOffset() <= n);
  } catch (const CXError&) {
  }
  Verifie(clParam.m_dwTaille == CParametrageProcedure::kTAILLE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  if (nTaille < 1) return 0;
  switch (pData[0] % 5) {
    case 0: Ensemble(pData + 1, nTaille - 1); break;
    case 1: Plateforme(pData + 1, nTaille - 1); break;
    case 2: Langue(pData + 1, nTaille - 1); break;
    case 3: Projet(pData + 1, nTaille - 1); break;
    default: Parametrage(pData + 1, nTaille - 1); break;
  }
  return 0;
}
