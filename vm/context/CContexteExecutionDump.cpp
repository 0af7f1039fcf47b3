// The execution context in a debug dump: its frame (sets, library files,
// execution elements), its content (collections and classes), its element
// context and main element (layouts in CContexteExecution.h,
// CContexteClient.h and CContexteElement.h); and the scrambler of its log
// records.
#include "util/strings/CTString.h"
#include "vm/code/CContexteCollectionProcedure.h"
#include "vm/context/CContexteClient.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/classes/CGestPOO.h"
#include "vm/context/CContexteQB.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CDumpMemoire.h"
#include "vm/startup/CLogAudit.h"

namespace vj {

namespace {
// The own sets that the frame lists.
bool bEnsembleListe(int nType) { return nType == 201 || nType == 202 || nType == 301 || nType == 302; }
}  // namespace

void CContexteExecution::_InitEncrypteur(const wchar_t* pszNom) {
  CTString strGUID;
  vGetGUID(strGUID);
  CTString strMotDePasse;
  CLogExecCommun::s_ConstruitMotDePasse(strMotDePasse, strGUID.pszGet() != nullptr ? strGUID.pszGet() : L"",
                                        vwGetLogID(), pszNom != nullptr ? pszNom : L"");
  m_clEncrypteur.bSetPassword(strMotDePasse.pszGet() != nullptr ? strMotDePasse.pszGet() : L"");
}

int CContexteExecution::veSauveDumpDebogageTrame(CDumpBuffer& clDump) {
  int e = 0;
  const unsigned int nTrame = clDump.nDebutSection();
  clDump.SectionVide();
  // The own sets of the listed kinds, then u32 0.
  for (const auto& pclEnsemble : m_tabEnsemblePropre) {
    if (pclEnsemble == nullptr || !bEnsembleListe(pclEnsemble->nGetType())) continue;
    clDump << static_cast<u32>(pclEnsemble->nGetType());
    const unsigned int n = clDump.nDebutSection();
    e = pclEnsemble->veSauveDumpDebogageTrame(clDump);
    if (e == 0) clDump.SauveDeclarationObjet(pclEnsemble.get());
    clDump.FinSection(n);
    if (e != 0) {
      clDump.FinSection(nTrame);
      return e;
    }
  }
  clDump << static_cast<u32>(0);
  // The library slots: an empty section keeps a slot's place.
  const std::lock_guard<std::recursive_mutex> clVerrouVJL(m_clMutexVJL);
  clDump << static_cast<u32>(m_tabVJL.size());
  for (const auto& pclVJL : m_tabVJL) {
    const unsigned int n = clDump.nDebutSection();
    if (pclVJL != nullptr && (pclVJL->eGetType() & CFichierVJLContexte::VJL_RESSOURCE) == 0) {
      e = pclVJL->eSauveDumpDebogageTrame(clDump);
      if (e == 0) clDump.SauveDeclarationObjet(pclVJL.get());
    }
    clDump.FinSection(n);
    if (e != 0) {
      clDump.FinSection(nTrame);
      return e;
    }
  }
  // The execution elements: the element's frame (a section of its own)
  // and its declaration.
  clDump << static_cast<u32>(m_tabElementExecution.size());
  for (const auto& pclElement : m_tabElementExecution) {
    const unsigned int n = clDump.nDebutSection();
    e = pclElement->eSauveDumpDebogageTrame(clDump);
    if (e == 0) clDump.SauveDeclarationObjet(pclElement.get());
    clDump.FinSection(n);
    if (e != 0) {
      clDump.FinSection(nTrame);
      return e;
    }
  }
  clDump.FinSection(nTrame);
  return 0;
}

int CContexteExecution::veSauveDumpDebogageContenu(CDumpBuffer& clDump) {
  const unsigned int nContenu = clDump.nDebutSection();
  clDump.SectionVide();
  int e = CContexteClient::eSauveDumpDebogage(clDump);
  if (e == 0) {
    clDump.SectionVide();
    if (m_pclGestPOO != nullptr) {
      e = m_pclGestPOO->eSauveDumpDebogage(clDump);
    } else {
      clDump.SectionVide();  // no class loader: no classes
    }
  }
  clDump.FinSection(nContenu);
  return e;
}

int CContexteExecution::_eSauveElementExecutionDumpDebogageTrame(CDumpBuffer& clDump) {
  const unsigned int n = clDump.nDebutSection();
  clDump.SauveDeclarationObjet(m_tabElementExecution.empty() ? nullptr : m_tabElementExecution.front().get());
  clDump.FinSection(n);
  return 0;
}

int CGestPOO::eSauveDumpDebogage(CDumpBuffer& clDump) {
  clDump.SectionVide();
  return 0;
}

void CContexteExecution::DumpMemoireContexte(CDumpMemoire& clDump) {
  if (m_pclContexteQBPropre != nullptr) {
    clDump.pDeclareMemoire(m_pclContexteQBPropre, kZONE_CONTEXTE_QB, m_pclContexteQBPropre->vnGetTailleMemoire(),
                           L"ContexteQB", 0);
  }
  DumpMemoireCollection(clDump);
  if (m_pclGestPOO != nullptr) m_pclGestPOO->DumpMemoireClasse(clDump);
}

void CContexteClient::DumpMemoireCollection(CDumpMemoire& clDump) {
  for (const auto& pclCollection : m_tabCollection) pclCollection->DumpMemoire(clDump);
}

int CContexteClient::eSauveDumpDebogage(CDumpBuffer& clDump) {
  int e = 0;
  const unsigned int nCollections = clDump.nDebutSection();
  clDump.SectionVide();
  clDump << static_cast<u32>(m_tabCollection.size());
  for (const auto& pclCollection : m_tabCollection) {
    const unsigned int n = clDump.nDebutSection();
    CTString strNom;
    strNom.Set(pclCollection->pszGetNom());
    clDump << strNom;
    clDump.SauveDeclarationObjet(pclCollection.get());
    e = pclCollection->eSauveDumpDebogage(clDump);
    clDump.FinSection(n);
    if (e != 0) break;
  }
  clDump.FinSection(nCollections);
  return e;
}

int CContexteElement::eSauveDumpDebogage(CDumpBuffer& clDump) {
  const unsigned int nExterne = clDump.nDebutSection();
  const unsigned int nInterne = clDump.nDebutSection();
  clDump.SauveUtilisationObjet(m_piComposant);
  clDump.SauveUtilisationObjet(m_pclElementExecution);
  clDump.FinSection(nInterne);
  clDump.FinSection(nExterne);
  return 0;
}

}  // namespace vj
