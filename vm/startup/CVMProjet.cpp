#include "vm/startup/CVMProjet.h"

#include "vm/project/CInfoProjet.h"
#include "vm/startup/CMainVM.h"

namespace vj {

bool CVMProjet::bEnumereFenetre_Pour_TKWDecritMenu_UNIQUEMENT(const wchar_t** ppsz) {
  return gpclMainVM != nullptr && gpclMainVM->bEnumereFenetre_Pour_TKWDecritMenu_UNIQUEMENT(ppsz);
}

const wchar_t* CVMProjet::pszGetNomProjet() { return gpclMainVM != nullptr ? gpclMainVM->pszGetNomProjet() : L""; }

bool CVMProjet::bTKXActif() { return gpclMainVM != nullptr && gpclMainVM->bTKXActif(); }

const wchar_t* CVMProjet::pszGetNomCompletEXE() {
  return gpclMainVM != nullptr ? gpclMainVM->m_strCheminExe.pszGet() : L"";
}

unsigned long CVMProjet::ForceRegistre(const wchar_t* pszCle) {
  return gpclMainVM != nullptr ? gpclMainVM->ForceRegistre(pszCle) : 0;
}

unsigned long CVMProjet::dwActionGenerique(unsigned int nAction, unsigned long nValeur) {
  return gpclMainVM != nullptr ? gpclMainVM->dwActionGenerique(nAction, nValeur) : 0;
}

const wchar_t* CVMProjet::pszGetNomPremierElement() {
  if (gpclMainVM == nullptr || gpclMainVM->m_pclInfoProjet == nullptr) return nullptr;
  const wchar_t* psz = gpclMainVM->m_pclInfoProjet->pszPremiereFenetre();
  return psz != nullptr && psz[0] != L'\0' ? psz : nullptr;
}

const wchar_t* CVMProjet::pszGetComposantPremierElement() {
  if (gpclMainVM == nullptr || gpclMainVM->m_pclInfoProjet == nullptr) return nullptr;
  const wchar_t* psz = gpclMainVM->m_pclInfoProjet->pszNomComposantPremiereFenetre();
  return psz != nullptr && psz[0] != L'\0' ? psz : nullptr;
}

void CVMProjet::vRemplitProjetInfo(unsigned int nCode, CAny* pclValeur, signed char bAnsi) {
  if (gpclMainVM != nullptr) gpclMainVM->vRemplitProjetInfo(nCode, pclValeur, bAnsi != 0);
}

void CVMProjet::vForceNomProjet(const wchar_t* pszNom) {
  if (gpclMainVM != nullptr) gpclMainVM->vForceNomProjet(pszNom);
}

}  // namespace vj
