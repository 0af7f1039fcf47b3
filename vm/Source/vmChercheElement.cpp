// Elements by name: one name under a filter, and the leading part of a
// binding's source path that names an element.
#include <string>

#include "vm/Source/CVM.h"
#include "vm/code/CCodeExec.h"
#include "vm/objects/CDescriptionLiaison.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

namespace {

constexpr int kFILTRE_VARIABLE = 0x01;
constexpr int kFILTRE_BASE_DE_DONNEES = 0x04;

}  // namespace

bool CVM::__bChercheElementFiltre(const wchar_t* pszNom, CGeneriqueObjet*& pclResultat, int nFiltre) {
  pclResultat = nullptr;
  if (pszNom == nullptr || pszNom[0] == L'\0') return false;
  if ((nFiltre & kFILTRE_VARIABLE) != 0) {
    // The variables of the running frame, then the machine's globals.
    const CNomStandardPile clNom(pszNom);
    if (m_pclCodeExec != nullptr) pclResultat = m_pclCodeExec->piGetVarNom(clNom, this);
    if (pclResultat == nullptr) {
      if (CGestVar* pclGlobales = pclGetGestVar()) pclResultat = pclGlobales->piGetVarNom(clNom, this);
    }
  }
  return true;
}

CGeneriqueObjet* CVM::pclChercheElementFiltre(CDescriptionProprieteLiaison* pclDescription, int nFiltre) {
  if (pclDescription == nullptr) return nullptr;
  const CDescriptionProprieteLiaison::STChemin& stSource = pclDescription->stGetSource();
  const auto nNb = static_cast<std::size_t>(stSource.nGetNbElement());
  std::size_t nPris = 0;
  std::wstring sCandidat = pclDescription->sGetNomObjet();
  if (sCandidat.empty()) {
    if (nNb == 0 || stSource.tabNom[0].empty()) return nullptr;
    sCandidat = stSource.tabNom[0];
    nPris = 1;
  }
  // Database objects are never found this way.
  const int nFiltreNom = nFiltre & ~kFILTRE_BASE_DE_DONNEES;
  for (;;) {
    CGeneriqueObjet* pcl = nullptr;
    if (__bChercheElementFiltre(sCandidat.c_str(), pcl, nFiltreNom) && pcl != nullptr) {
      pclDescription->ModifieSource(sCandidat.c_str(), static_cast<int>(nPris));
      return pcl;
    }
    if (pcl != nullptr) pcl->vRelease();
    if (nPris >= nNb || stSource.tabNom[nPris].empty()) return nullptr;
    sCandidat += L'.';
    sCandidat += stSource.tabNom[nPris];
    ++nPris;
  }
}

}  // namespace vj
