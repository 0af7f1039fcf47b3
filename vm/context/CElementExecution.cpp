/*
 * Finds the types that a library element's code refers to while it is loaded and run. A name goes
 * through the execution context to its class manager; a link number goes through the dynamic
 * linker to an enumeration or a combination. The small helpers answer null when the context or
 * linker is absent, and the look-ups pass that on as "no type". Failures that carry a report write
 * it into the element's single error object, which vpclGetErreur hands out.
 */
#include "vm/context/CElementExecution.h"

#include "vm/arrays/CObjetTableau.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/types/CAssociatifCommun.h"

#include <cstdlib>

#include "util/strings/StringMap.h"
#include "vm/classes/CGestPOO.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/classes/CKLStructure.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"

#include "vm/context/CContexteExecution.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/context/CDynamicLinker.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/types/CLinkEnumerationCombinaison.h"

namespace vj {

namespace {

CLinkType* pclLien(CDynamicLinker* pclLinker, int n) {
  // The cast also filters: a link that is not a type link gives null, just as an absent link does.
  return pclLinker != nullptr ? dynamic_cast<CLinkType*>(pclLinker->__pclGetLink(n, nullptr)) : nullptr;
}

}  // namespace

CElementExecution::CElementExecution(CContexteExecution* pclContexte, CDynamicLinker* pclLinker,
                                     CFichierVJLContexte* pclFichier)
    : m_pclContexte(pclContexte), m_pclFichierVJL(pclFichier), m_pclLinker(pclLinker) {
  if (pclFichier != nullptr) {
    m_clCompat = pclFichier->pclGetFichier()->clGetCompatAnsiUnicode();
    // A linker given by the caller wins even when there is a library file; the file's own table
    // only replaces a null one.
    if (m_pclLinker == nullptr) m_pclLinker = &pclFichier->clGetDynamicLinker();
  }
}

// ---- The type manager

namespace {

CGestPOO* pclGestPOO(const CContexteExecution* pcl) { return pcl != nullptr ? pcl->pclGetGestPOO() : nullptr; }

CKLCommunClass* pclClasseStandard(const CContexteExecution* pclContexte, const wchar_t* pszNom) {
  CGestPOO* pcl = pclGestPOO(pclContexte);
  if (pcl == nullptr || pszNom == nullptr) return nullptr;
  wchar_t* psz = STR_pszCreateStandard(pszNom);
  // The name is looked up in standard form, or as given when no standard form could be made. The
  // converted string is allocated by the call above, so it is freed once the look-up is over.
  CKLCommunClass* pclClasse = pcl->pclGetClasseStandard(psz != nullptr ? psz : pszNom);
  std::free(psz);
  return pclClasse;
}

}  // namespace

CBaseTypeStructure* CElementExecution::vpclCreeTableau(signed char bDynamique) {
  // A non-zero flag gives an ARRAY_EXPLICITE description, zero an ARRAY_FIXE one.
  return new CObjetTableau(bDynamique ? CObjetTableau::ARRAY_EXPLICITE : CObjetTableau::ARRAY_FIXE);
}

CKLCommunClass* CElementExecution::vpclCreeStructure() {
  auto* pcl = new CKLStructure();
  pcl->InitChargement(pclGestPOO(m_pclContexte), this, nullptr, 0);
  return pcl;
}

CKLCommunClass* CElementExecution::vpclGetKLClass(const wchar_t* pszNom) {
  // Through the context's loader, which loads a class not loaded yet (a
  // base or a member's class declared after the class being read).
  CGestPOO* pcl = pclGestPOO(m_pclContexte);
  // The name is passed as it stands, unlike in vpclChercheClasseCompilationDynamique, which puts
  // it in standard form first.
  return pcl != nullptr && pszNom != nullptr ? pcl->vpclGetKLClass(pszNom) : nullptr;
}

CKLCommunClass* CElementExecution::vpclChercheClasseCompilationDynamique(const wchar_t* pszNom) {
  return pclClasseStandard(m_pclContexte, pszNom);
}

bool CElementExecution::vbTypeInconnu(u16 wType, const wchar_t*) {
  CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVEAU_TYPE, wType, 8, -1, -1);
  return false;
}

CBaseTypeStructure* CElementExecution::vpclGetKLStructure(u16, CVJBufferMark& buffer, unsigned int, unsigned int) {
  CGestPOO* pcl = pclGestPOO(m_pclContexte);
  // The u32 needs four bytes. With three left, the answer is null and the buffer has not moved.
  if (pcl == nullptr || buffer.dwGetReste() < 4) return nullptr;
  u32 n = 0;
  // The value is not used, but it must be read to bring the buffer to the name that follows.
  buffer >> n;
  CTString sNom;
  if (!buffer.bReadString(sNom, CVJBuffer::MTS_LECTURE, 1252)) return nullptr;
  return pcl->pclChargeStructure(sNom.pszGet());
}

const CTypeCommun* CElementExecution::vpclGetTypeParIDComplet(const wchar_t* pszIdentifiant) {
  return gpclMainVM != nullptr ? gpclMainVM->pclGetTypeParIDComplet(pszIdentifiant, &m_clErreur) : nullptr;
}

const wchar_t* CElementExecution::vpszGetNomComplet(const CBaseTypeStructure* pclClasse) {
  const auto* pcl = dynamic_cast<const CKLCommunClass*>(pclClasse);
  return pcl != nullptr ? pcl->clGetNom().pszGet() : nullptr;
}

CEnumerationCombinaisonExec* CElementExecution::vpclGetType(int nNumero) {
  // The two look-ups exclude each other by link kind, so a link that is not an enumeration falls
  // through to the combination, and one that is neither answers null.
  if (CEnumerationExec* pcl = pclGetEnumeration(nNumero)) return pcl;
  return pclGetCombinaison(nNumero);
}

void CElementExecution::vSauveTypeDump(const CEnumerationCombinaisonExec* pclType, CVJBufferMark& buffer) {
  // The start position is kept because the end mark needs it to close the section. Both strings
  // are written even for a null type, so the section has the same two fields in each case.
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&buffer);
  buffer.SetString(pclType != nullptr ? pclType->vpszGetNom() : L"");
  // The second name is the type's component: the types of this code do
  // not record one.
  buffer.SetString(L"");
  CVJBufferMark::s_WriteEndMark(&buffer, nDebut);
}

CGestRessourceML* CElementExecution::pclGetGestRessourceML(u64 nIdRessource) {
  // The first manager found is kept whatever the identifier: after a call with 5 succeeds, a call
  // with 9 returns the same one. A null result is not remembered, so the next call tries again.
  if (m_pclGestRessourceML == nullptr && m_pclContexte != nullptr) {
    m_pclGestRessourceML = m_pclContexte->pclGetGestRessourceML(nIdRessource, m_pclFichierVJL);
  }
  return m_pclGestRessourceML;
}

void CElementExecution::GetGUID(CTString& sSortie) const {
  if (m_pclFichierVJL != nullptr) {
    m_pclFichierVJL->pclGetFichier()->vclGetGUID().GUIDVersChaine(&sSortie);
  } else if (m_pclContexte != nullptr) {
    m_pclContexte->vGetGUID(sSortie);
  } else {
    // The output is cleared when there is neither file nor context, so the caller does not keep
    // text from an earlier use.
    sSortie = L"";
  }
}

CEnumerationExec* CElementExecution::pclGetEnumeration(int n) const {
  CLinkType* pcl = pclLien(m_pclLinker, n);
  return pcl != nullptr ? pcl->vpclGetCEnumerationExec() : nullptr;
}

CCombinaisonExec* CElementExecution::pclGetCombinaison(int n) const {
  CLinkType* pcl = pclLien(m_pclLinker, n);
  return pcl != nullptr ? pcl->vpclGetCCombinaisonExec() : nullptr;
}

int CElementExecution::eSauveDumpDebogageTrame(CDumpBuffer& clDump) {
  const unsigned int nExterne = clDump.nDebutSection();
  const unsigned int nInterne = clDump.nDebutSection();
  clDump.SauveUtilisationObjet(m_pclContexte);
  // Sections are nested, so the inner one is closed before the outer one.
  clDump.FinSection(nInterne);
  clDump.FinSection(nExterne);
  return 0;
}

CBaseTypeStructure* CElementExecution::vpclCreeAssociatif() { return new CAssociatifCommun(); }

bool CElementExecution::vbRemplitTypeComposanteRef(CTypeCommun& clType, int nComposante, int nType) {
  // The call goes to the component registry's shared instance. The cast keeps the bits of the
  // packed type: -1 is passed as 4294967295.
  return CGestComposante::s_clGet().vbRemplitTypeComposanteRef(clType, nComposante,
                                                                                 static_cast<std::uint32_t>(nType));
}

}  // namespace vj
