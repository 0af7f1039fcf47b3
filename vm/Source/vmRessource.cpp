// Code locations and resources: the locations that tell the log, the audit
// and warnings where something happened, and the translated texts of
// compiled code (a treatment's, an element's, the project's) that the
// resource instructions and MessTraduit fetch in the language of the run.
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CGetRessource.h"
#include "vm/startup/CLocalisation.h"
#include "util/strings/CXYString.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {

namespace {

// Builds location objects from the machine's current code or element, and fetches translated texts
// by number in the context's language. Each location is a new object handed to the caller. Texts
// come from the current code and then from the code of the saved contexts, or from the project or
// a named element through the execution context. The lookups deliver to a receiver, while
// vbEmpileRessource puts a text on the stack, in 8 bits when the string mode asks for it.
constexpr u64 kID_INCONNU = ~u64{0};
constexpr unsigned int kTYPE_PROJET = 0x1001;
// Project messages of MessTraduit.
constexpr int kMESSAGE_PROJET_MIN = 1;
// Both bounds are included: without a name, 500 is looked up in the project and 501 in the local
// code.
constexpr int kMESSAGE_PROJET_MAX = 500;
constexpr u16 kTYPE_CHAINE_ANSI = 19;

}  // namespace

// ---- Locations ----------------------------------------------------------------------------

ILocalisation* CVM::piGetLocalisationCodeCourant() {
  return new CLocalisationTraitement(m_pclCodeExec, pclGetContexteExecution());
}

ILocalisation* CVM::piGetLocalisationCourante() {
  // Running code gives the closer location and the element is the fallback; with neither, the
  // caller gets null.
  if (m_pclCodeExec != nullptr) return piGetLocalisationCodeCourant();
  if (m_pclElementExecution == nullptr) return nullptr;
  return new CLocalisationElement(m_pclElementExecution->m_clNomLogique.pszGet(), m_pclElementExecution->m_dwTypeCode,
                                  kID_INCONNU, m_pclElementExecution->m_nNumeroLocalisation);
}

ILocalisation* CVM::piGetLocalisationProjet() {
  // Works without a current element, which supplies only the location number here, 0 when there is
  // none.
  return new CLocalisationElement(
      L"", kTYPE_PROJET, kID_INCONNU,
      m_pclElementExecution != nullptr ? m_pclElementExecution->m_nNumeroLocalisation : 0);
}

ILocalisation* CVM::vpiGetLocalisationElement(const wchar_t* pszNom, u64 nIdElement) {
  const bool b = m_pclElementExecution != nullptr;
  return new CLocalisationElement(pszNom, b ? m_pclElementExecution->m_dwTypeCode : 0, nIdElement,
                                  b ? m_pclElementExecution->m_nNumeroLocalisation : 0);
}

// ---- Resources ------------------------------------------------------------------------------

bool CVM::vbEmpileRessource(const wchar_t* pszTexte, int nCodePage) {
  if (!__bPushStr(pszTexte)) return false;
  // The ANSI modes of the string setting in force (1 and 2): the text as an
  // 8-bit string in the code page given.
  const int nMode = veGetCompatAnsiUnicode();
  if (nMode != 1 && nMode != 2) return true;
  CSLevel& cl = m_pclSommetPile[-1];
  CXYString<char> strAnsi;
  // A null or empty text skips the conversion but still gets the 8-bit type below, so the slot's
  // type does not depend on the text.
  if (pszTexte != nullptr && pszTexte[0] != 0) {
    const CXYString<wchar_t> strTexte(pszTexte);
    // Code page 0 falls back to 1252.
    strAnsi.nAffecteConversionExplicite(strTexte, nCodePage != 0 ? nCodePage : 1252);
  }
  // The purge comes before the new type and pointer, which would otherwise overwrite what it needs
  // to release the wide text.
  cl.Purge(this);
  cl.SetTypeSimple(kTYPE_CHAINE_ANSI, true);
  cl.SetPointeur(strAnsi.pszGetBuffer());
  // strAnsi gives up its own share at the end of the function, so the slot needs one to keep the
  // block alive.
  strblock::Partage(strAnsi.pszGetBuffer());
  return true;
}

bool CVM::__bEmpileRessourceLocale(int nRessource) {
  if (m_pclCodeExec == nullptr) return false;
  // The machine itself is the receiver here, whereas bGetRessourceLocaleMT delivers to the one its
  // caller supplies.
  return m_pclCodeExec->bGetRessource(*this, nRessource, false, veGetNationContexte(), &m_clErreur);
}

bool CVM::bGetRessourceLocaleMT(CGetRessource& clRecepteur, int nRessource, CXError*) {
  if (m_pclCodeExec == nullptr) return false;
  // Failures of the lookup are not reported.
  _CXErrorModule0 clErreur;
  if (!m_pclCodeExec->bGetRessource(clRecepteur, nRessource, true, veGetNationContexte(), &clErreur)) {
    // The result is dropped: the true below tells that there was current code to ask, not that the
    // receiver got a text.
    __bGetRessourceLocaleMT(clRecepteur, m_pSauveContexteLocal, nRessource, &clErreur);
  }
  return true;
}

bool CVM::__bGetRessourceLocaleMT(CGetRessource& clRecepteur, void* pSauve, int nRessource, CXError* pclErreur) {
  const eLANGUE eLangue = veGetNationContexte();
  for (void* pBloc = pSauve; pBloc != nullptr;) {
    const auto* pstBloc = static_cast<const STContexteLocalVM*>(pBloc);
    CCodeExec* pclFrame = pstBloc->m_pclCodeExec;
    if (pclFrame != nullptr) {
      // The first code that has the text ends the walk; a saved context without code is passed
      // over and the chain goes on.
      if (pclFrame->bGetRessource(clRecepteur, nRessource, true, eLangue, pclErreur)) return true;
    }
    pBloc = pstBloc->m_pSauveContexteLocal;
  }
  return false;
}

bool CVM::bMessTraduit(CGetRessource& clRecepteur, int nRessource, CXError* pclErreur) {
  if (nRessource >= kMESSAGE_PROJET_MIN && nRessource <= kMESSAGE_PROJET_MAX) {
    CContexteExecution* pclContexte = pclGetContexteExecution();
    return pclContexte != nullptr &&
           pclContexte->bGetRessourceProjetMT(clRecepteur, nRessource, veGetNationContexte(), pclErreur);
  }
  return bGetRessourceLocaleMT(clRecepteur, nRessource, pclErreur);
}

bool CVM::bMessTraduit(CGetRessource& clRecepteur, const wchar_t* pszNom, int nRessource, CXError* pclErreur) {
  if (pszNom == nullptr || pszNom[0] == 0) return bGetRessourceLocaleMT(clRecepteur, nRessource, pclErreur);
  CContexteExecution* pclContexte = pclGetContexteExecution();
  if (pclContexte == nullptr) return false;
  // Only the first character is tested: a leading dot selects the project, and the 1 to 500 range
  // is not applied on this path.
  if (pszNom[0] == L'.') return pclContexte->bGetRessourceProjetMT(clRecepteur, nRessource, veGetNationContexte(), pclErreur);
  return pclContexte->bGetRessourceMT(clRecepteur, pszNom, nRessource, veGetNationContexte(), pclErreur);
}

}  // namespace vj
