/*
 * Answers requests for a context's classes, structures, enumerations and combinations, and starts
 * and ends the classes. A request searches the loader's own lists first; what is absent is created
 * or declared through the ISource, or asked of a component's or parent component's loader, whose
 * error is then copied into this loader's. A library's classes pass through bChargeListeClasse,
 * then bInitNouvelleClasse, and at the end bExecuteTerminaisonClasse before TermineClasse. Three
 * of the lists own one reference per entry, while the initialised list only borrows its pointers,
 * so an entry must leave that list before its class is released.
 */
#include "vm/classes/CGestPOOExec.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "util/buffers/CSimpleBuffer.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/context/CChargeClasseCollection.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CLocalisation.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"

namespace vj {

// Given to every error set here, and to the loader's own error when it is constructed.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
// Comparison used for plain and qualified names. Lookup by standard name does not use it: it
// compares characters exactly.
bool bMemeNom(const wchar_t* a, const wchar_t* b) { return STR_nCompareW(a, b, STRCMP_STANDARD) == 0; }

// The classes of a library that still has instances cannot end (its name).
constexpr unsigned int kERR_INSTANCES_VIVANTES = 1139;

// Bit of a library file's kind code that lets a class come from two
// library files without a warning.
constexpr u32 kVJL_CLASSE_PARTAGEE = 0x10000;

// Never answers null: a missing library, file or file name gives an empty text, so the result can
// go straight into an error message.
const wchar_t* pszNomVJL(const CFichierVJLContexte* pclVJL) {
  const CFichierVJLPhysique* p = pclVJL != nullptr ? pclVJL->pclGetFichier() : nullptr;
  return p != nullptr && p->pszGetNomFichier() != nullptr ? p->pszGetNomFichier() : L"";
}

// The machine's error moved into the caller's.
void DeplaceErreur(CVM* pclVM, CXError* pclErreur) {
  // When the caller's error is the machine's own, there is nothing to move, and the RAZ that
  // follows the copy would hit the very error being handed over.
  if (pclVM == nullptr || pclErreur == nullptr || pclErreur == pclVM->pclGetErreur()) return;
  pclErreur->Copy(pclVM->pclGetErreur());
  pclVM->pclGetErreur()->RAZ();
}
}  // namespace

CKLCommunClass* CGestPOO::vpclGetKLClass(const wchar_t* pszNom) {
  if (pszNom == nullptr) return nullptr;
  // The standard form is a separate allocation owned here, so it is freed only after the lookup
  // has used it. If none could be made, the name is looked up as given.
  wchar_t* psz = STR_pszCreateStandard(pszNom);
  CKLCommunClass* pcl = pclGetClasseStandard(psz != nullptr ? psz : pszNom);
  std::free(psz);
  return pcl;
}

namespace {
// A plain run-time structure, one reference for the caller.
CKLStructure* pclGestPOOStructureSimple() {
  // Shared by the default ISource and by a loader without a source, so both hand out structures
  // under the same ownership rule.
  auto* pcl = new CKLStructure();
  pcl->AddRef();
  return pcl;
}
}  // namespace

// The name and the element are ignored here because bDecritStructure sets both on whatever
// structure it receives.
CKLStructure* CGestPOOExec::ISource::vpclNouvelleStructure(const wchar_t*, CElementExecution*) {
  return pclGestPOOStructureSimple();
}

CGestPOOExec::CGestPOOExec(ISource* piSource) : m_piSource(piSource), m_clErreur(&gstMyModuleInfo0) {}

// Term leaves every list empty, so running it again here after an explicit call does nothing.
CGestPOOExec::~CGestPOOExec() { Term(); }

// Overwrites the loader error. Callers that may already hold a more precise reason from the source
// test the error level first.
void CGestPOOExec::__Erreur2411(const wchar_t* pszNom) {
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom);
}

CKLClass* CGestPOOExec::pclGetKLClass(const wchar_t* pszNom) {
  if (pszNom == nullptr) pszNom = L"";
  // Only the first dot splits the name. "A.B.C" asks the loader of component "A" for "B.C", which
  // still holds a dot and is split again there.
  const wchar_t* pPoint = std::wcschr(pszNom, L'.');
  if (pPoint == nullptr) return pclChargeClasse(pszNom);
  const std::wstring sComposant(pszNom, pPoint);
  CGestPOOExec* pclComposant = m_piSource != nullptr ? m_piSource->vpclGetGestComposant(sComposant.c_str(), &m_clErreur)
                                                     : nullptr;
  if (pclComposant == nullptr) {
    // An error the source has filled is kept; otherwise the message names the class without its
    // component.
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) __Erreur2411(pPoint + 1);
    return nullptr;
  }
  CKLClass* pcl = pclComposant->pclChargeClasse(pPoint + 1);
  // The caller reads this loader's error, so the component's is copied over. The test avoids
  // copying an error onto itself when the component is this context.
  if (pcl == nullptr && pclComposant != this) m_clErreur = pclComposant->m_clErreur;
  return pcl;
}

CKLClass* CGestPOOExec::pclChargeClasse(const wchar_t* pszNom) {
  if (pszNom == nullptr) pszNom = L"";
  // The two methods call each other, but each turn removes the text up to a dot, so the exchange
  // ends with a plain name.
  if (std::wcschr(pszNom, L'.') != nullptr) {
    CKLClass* pcl = pclGetKLClass(pszNom);
    return pcl;
  }
  // May answer a class whose description is still being read, since a class enters the list before
  // its reading starts.
  for (CKLClass* p : m_tabClasse) {
    if (bMemeNom(p->clGetNom().pszGet(), pszNom)) return p;
  }
  if (m_piSource == nullptr) {
    __Erreur2411(pszNom);
    return nullptr;
  }
  CSimpleBuffer clDescription;
  IGestType* piGestType = nullptr;
  // Cleared so that the level tests after a failure do not mistake an error left by an earlier
  // request for the reason of this one.
  m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_NONE);
  CKLClass* pcl = m_piSource->vpclCreeClasse(pszNom, clDescription, piGestType, &m_clErreur);
  if (pcl == nullptr) {
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) __Erreur2411(pszNom);
    return nullptr;
  }
  // A source may have attached the class to its loader already. If not, only the loader is added:
  // the element, index and header size are passed back as the class holds them.
  if (pcl->pclGetGestPOO() == nullptr) {
    pcl->InitChargement(this, pcl->pclGetElement(), pcl->pclGetIndex(), pcl->nGetTailleEntete());
  }
  // Registered before reading: a base that names this class finds it.
  m_tabClasse.push_back(pcl);
  // Reading can load base classes through this same loader, which appends them. If D stands at
  // index 0 and its base B was added at 1, a failure of D must erase index 0, not the last entry.
  if (pcl->bDeserialise(clDescription, 0, piGestType)) return pcl;
  // Taken out wherever it stands (its bases stay registered).
  m_tabClasse.erase(std::find(m_tabClasse.begin(), m_tabClasse.end(), pcl));
  // The qualified call runs the base version of Termine even if the class overrides it. It comes
  // before Release, which gives up the reference received from the source.
  pcl->CKLCommunClass::Termine();
  pcl->Release();
  if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    // 2408 names the class whose description (its methods' code) is unusable.
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_SANS_CODE, pszNom);
  }
  return nullptr;
}

// Never loads anything and leaves the loader error alone; a miss is reported only through the
// error given.
CKLClass* CGestPOOExec::pclGetClasseUtilisateur(const wchar_t* pszNom, CXError* pclErreur) const {
  for (CKLClass* p : m_tabClasse) {
    if (bMemeNom(p->clGetNom().pszGet(), pszNom)) return p;
  }
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom);
  return nullptr;
}

// Absence is an ordinary answer on this path, so no error is passed and none is set.
CKLCommunClass* CGestPOOExec::pclGetClasseStandard(const wchar_t* pszNomStandard) {
  return pclGetClasseStandard(pszNomStandard, nullptr);
}

CKLClass* CGestPOOExec::pclGetClasseStandard(const wchar_t* pszNomStandard, CXError* pclErreur) const {
  for (CKLClass* p : m_tabClasse) {
    // The standard name is built the first time a search meets the class. The comparison is exact,
    // so the caller must pass a name already in standard form.
    if (p->clGetNomStandard().bEstVide()) p->__vConstruitNomStandard();
    if (std::wcscmp(p->clGetNomStandard().pszGet(), pszNomStandard) == 0) return p;
  }
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNomStandard);
  return nullptr;
}

bool CGestPOOExec::bDecritEnumeration(CEnumerationExec* pclType) {
  if (pclType == nullptr) return false;
  // The list's own reference, given back by TermineClasse or Term. Names are not checked for
  // duplicates: searches run from the front, so the type declared first is the one answered.
  pclType->vAddRef();
  m_tabTypeUtilisateur.push_back(pclType);
  return true;
}

bool CGestPOOExec::bDecritCombinaison(CCombinaisonExec* pclType) {
  if (pclType == nullptr) return false;
  pclType->vAddRef();
  m_tabTypeUtilisateur.push_back(pclType);
  return true;
}

bool CGestPOOExec::bDecritEnumeration(const wchar_t* pszNom, CElementExecution* pclElement, CVJBufferMark& clBuffer) {
  if (pszNom == nullptr || pclElement == nullptr) return false;
  auto* pcl = new CEnumerationExec(pszNom, *pclElement);
  pcl->vAddRef();  // ours while it reads
  // The type is kept only once its description has been read. Keeping it takes a second reference,
  // so the vRelease below leaves the list's one; after a failed read nothing else holds the type.
  const bool b = pcl->bDeserialiseDescription(clBuffer) && bDecritEnumeration(pcl);
  pcl->vRelease();
  return b;
}

bool CGestPOOExec::bDecritCombinaison(const wchar_t* pszNom, CElementExecution* pclElement, CVJBufferMark& clBuffer) {
  if (pszNom == nullptr || pclElement == nullptr) return false;
  auto* pcl = new CCombinaisonExec(pszNom, *pclElement);
  // Held during the read and given back below, as for an enumeration.
  pcl->vAddRef();
  const bool b = pcl->bDeserialiseDescription(clBuffer) && bDecritCombinaison(pcl);
  pcl->vRelease();
  return b;
}

// Compares the whole name, dot included, and answers either kind of type; the callers sort out
// which one they received.
CEnumerationCombinaisonExec* CGestPOOExec::__pclChercheTypeUtilisateur(const wchar_t* pszNom) const {
  for (CEnumerationCombinaisonExec* p : m_tabTypeUtilisateur) {
    if (bMemeNom(p->vpszGetNom(), pszNom)) return p;
  }
  return nullptr;
}

CEnumerationCombinaisonExec* CGestPOOExec::__pclGetTypeUtilisateur(const wchar_t* pszNom,
                                                                   const wchar_t* pszComposante) {
  if (pszNom == nullptr) pszNom = L"";
  if (pszComposante == nullptr || pszComposante[0] == 0) {
    if (CEnumerationCombinaisonExec* p = __pclChercheTypeUtilisateur(pszNom)) return p;
  } else {
    CGestPOOExec* pclComposant = nullptr;
    // Without a source the status is 1, as for an unknown component, and the search goes on in
    // this loader.
    const int e = m_piSource != nullptr ? m_piSource->veGetComposant(pszComposante, pclComposant, &m_clErreur) : 1;
    // Once the component is found its loader alone decides: a miss there is final and this
    // loader's list is not tried.
    if (e == 0 && pclComposant != nullptr) {
      CEnumerationCombinaisonExec* p = pclComposant->__pclGetTypeUtilisateur(pszNom, nullptr);
      if (p == nullptr && pclComposant != this) m_clErreur = pclComposant->m_clErreur;
      return p;
    }
    // Status 2 means the reason is already reported, so it must not be replaced by 2411.
    if (e == 2) return nullptr;
    if (CEnumerationCombinaisonExec* p = __pclChercheTypeUtilisateur(pszNom)) return p;
  }
  // The qualified-name rule of structures.
  const wchar_t* pPoint = std::wcschr(pszNom, L'.');
  // Without a dot there is no element to load, and the parent component is not asked either.
  if (pPoint == nullptr) {
    __Erreur2411(pszNom);
    return nullptr;
  }
  // For "Elem.Couleur" the code of "Elem" is loaded, which may declare its types, and the whole
  // name is searched again. A name starting with a dot has no element part and skips this step.
  if (pPoint != pszNom && m_piSource != nullptr) {
    const std::wstring sElement(pszNom, pPoint);
    if (!m_piSource->vbForceChargementCode(sElement.c_str(), &m_clErreur)) return nullptr;
    if (CEnumerationCombinaisonExec* p = __pclChercheTypeUtilisateur(pszNom)) return p;
  }
  // The parent receives the whole name and applies the same steps, so the search can climb through
  // several parents.
  if (CGestPOOExec* pclParent = m_piSource != nullptr ? m_piSource->vpclGetGestParentComposantInterne() : nullptr) {
    if (pclParent != this) {
      CEnumerationCombinaisonExec* p = pclParent->__pclGetTypeUtilisateur(pszNom, nullptr);
      if (p == nullptr) m_clErreur = pclParent->m_clErreur;
      return p;
    }
  }
  __Erreur2411(pPoint + 1);
  return nullptr;
}

CEnumerationExec* CGestPOOExec::pclGetEnumeration(const wchar_t* pszNom, const wchar_t* pszComposante) {
  CEnumerationCombinaisonExec* p = __pclGetTypeUtilisateur(pszNom, pszComposante);
  // Also the test of kind: a combination found under that name gives null here.
  CEnumerationExec* pcl = p != nullptr ? p->vpclGetCEnumerationExec() : nullptr;
  // Real values are requested at each call, and a type whose values cannot be built is answered as
  // null.
  return pcl != nullptr && pcl->bConstruitValeurReelle() ? pcl : nullptr;
}

CCombinaisonExec* CGestPOOExec::pclGetCombinaison(const wchar_t* pszNom, const wchar_t* pszComposante) {
  CEnumerationCombinaisonExec* p = __pclGetTypeUtilisateur(pszNom, pszComposante);
  CCombinaisonExec* pcl = p != nullptr ? p->vpclGetCCombinaisonExec() : nullptr;
  // Same rule as for enumerations, with the real options in place of the values.
  return pcl != nullptr && pcl->bConstruitOptionReelle() ? pcl : nullptr;
}

// ---------------------------------------------------------------------------
// Structures

bool CGestPOOExec::bDecritStructure(const wchar_t* pszNom, CElementExecution* pclElement, CVJBufferMark& clBuffer,
                                    u32 nReste) {
  if (pszNom == nullptr) return false;
  // A repeated declaration succeeds without looking at the new description, so the first one
  // stands.
  if (__pclGetStructure(pszNom) != nullptr) return true;
  // Checked before a pointer into the buffer is formed: with 40 bytes left, a description of 48 is
  // refused.
  if (nReste > clBuffer.dwGetReste()) return false;
  CKLStructure* pcl = m_piSource != nullptr ? m_piSource->vpclNouvelleStructure(pszNom, pclElement)
                                           : pclGestPOOStructureSimple();
  if (pcl == nullptr) return false;
  // The element ties the structure to its library. Without one the structure matches no library in
  // TermineClasse and stays until Term.
  pcl->InitChargement(this, pclElement, nullptr, 0);
  pcl->SetNom(pszNom);
  CVJBufferMark& clDescription = pcl->clGetDescription();
  if (nReste > 0) clDescription.SetAll(clBuffer.pGetBuffer() + clBuffer.dwGetOffset(), nReste);
  clDescription.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  m_tabStructure.push_back(pcl);
  return true;
}

// Does not start the reading, so a structure found here may still be unread.
CKLStructure* CGestPOOExec::__pclGetStructure(const wchar_t* pszNom) const {
  if (pszNom == nullptr) return nullptr;
  for (CKLStructure* p : m_tabStructure) {
    if (bMemeNom(p->clGetNom().pszGet(), pszNom)) return p;
  }
  return nullptr;
}

CKLStructure* CGestPOOExec::__pclLitStructure(CKLStructure* pcl) {
  // The reading flag stops endless recursion: a structure whose description leads back to itself
  // gets its own unread entry instead of starting a second read.
  if (pcl == nullptr || pcl->bEnLecture() || !pcl->bALire()) return pcl;
  pcl->SetEnLecture(true);
  CVJBufferMark& clDescription = pcl->clGetDescription();
  clDescription.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const bool b = pcl->vbLoad(clDescription, 0, pcl->pclGetElement());
  pcl->SetEnLecture(false);
  if (!b) {
    // Read again from the start by a later request (it fails the same way).
    pcl->CKLCommunClass::Termine();
    // An error left by the reading is kept; otherwise 2408 names the structure.
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_SANS_CODE, pcl->clGetNom().pszGet());
    }
    return nullptr;
  }
  // The bytes are dropped only after a successful read, because a failed structure needs them for
  // its next attempt.
  clDescription.SetSize(0);
  return pcl;
}

// REQUIRES: a name that is not null; pclChargeStructure turns null into an empty text before
// coming here.
CKLStructure* CGestPOOExec::__pclChargeStructure(const wchar_t* pszNom) {
  if (CKLStructure* p = __pclGetStructure(pszNom)) return __pclLitStructure(p);
  const wchar_t* pPoint = std::wcschr(pszNom, L'.');
  if (pPoint == nullptr) {
    __Erreur2411(pszNom);
    return nullptr;
  }
  if (pPoint != pszNom) {
    const std::wstring sElement(pszNom, pPoint);
    // A failed load ends the search with the source's error, and the parent component is not
    // tried.
    if (m_piSource == nullptr || !m_piSource->vbForceChargementCode(sElement.c_str(), &m_clErreur)) return nullptr;
    if (CKLStructure* p = __pclGetStructure(pszNom)) return __pclLitStructure(p);
  }
  if (CGestPOOExec* pclParent = m_piSource != nullptr ? m_piSource->vpclGetGestParentComposantInterne() : nullptr) {
    if (pclParent != this) {
      // The parent repeats the whole search with the full name, and its own error is the one
      // reported.
      CKLStructure* p = pclParent->__pclChargeStructure(pszNom);
      if (p == nullptr) m_clErreur = pclParent->m_clErreur;
      return p;
    }
  }
  __Erreur2411(pPoint + 1);
  return nullptr;
}

CKLStructure* CGestPOOExec::pclChargeStructure(const wchar_t* pszNom) {
  if (pszNom == nullptr) pszNom = L"";
  const wchar_t* pPoint = std::wcschr(pszNom, L'.');
  // One dot means element and structure, so "Elem.S" skips this block. "Comp.Elem.S" has two:
  // component "Comp" is looked up and its loader is asked for "Elem.S".
  if (pPoint != nullptr && std::wcschr(pPoint + 1, L'.') != nullptr) {
    // Component, dot, the rest (itself holding a dot).
    const std::wstring sComposant(pszNom, pPoint);
    CGestPOOExec* pclComposant = nullptr;
    const int e = m_piSource != nullptr ? m_piSource->veGetComposant(sComposant.c_str(), pclComposant, &m_clErreur) : 1;
    if (e == 0 && pclComposant != nullptr) {
      CKLStructure* p = pclComposant->pclChargeStructure(pPoint + 1);
      if (p == nullptr && pclComposant != this) m_clErreur = pclComposant->m_clErreur;
      return p;
    }
    if (e == 2) return nullptr;
    // Status 1 goes on to the search in this loader, where the first part is taken as an element
    // name. Other failures, or a component found without a loader, give 2411 with the full name.
    if (e != 1) {
      __Erreur2411(pszNom);
      return nullptr;
    }
  }
  return __pclChargeStructure(pszNom);
}

// ---------------------------------------------------------------------------
// Start and end of classes

bool CGestPOOExec::s_bDeLaBibliotheque(const CKLClass* pclClasse, const CFichierVJLContexte* pclVJL) {
  const CElementExecution* p = pclClasse->pclGetElement();
  // Libraries are compared by address. A class without an element belongs to none, and the callers
  // handle a null library, meaning every class, before coming here.
  return p != nullptr && p->m_pclFichierVJL == pclVJL;
}

void CGestPOOExec::_AjouteClasseInitialisee(CKLClass* pclClasse) {
  // A class announced twice keeps its first place; a second entry would run its termination code
  // twice.
  if (std::find(m_tabClasseInitialisee.begin(), m_tabClasseInitialisee.end(), pclClasse) !=
      m_tabClasseInitialisee.end()) {
    return;
  }
  // Initialising A then B gives B, A, so a plain forward walk ends B before A.
  m_tabClasseInitialisee.insert(m_tabClasseInitialisee.begin(), pclClasse);
}

bool CGestPOOExec::bChargeListeClasse(CFichierVJLContexte* pclVJL, const std::vector<CTString>& tabNom,
                                      CEnsembleBase*, CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                                      CXError* pclErreur) {
  for (const CTString& s : tabNom) {
    // Stops at the first class that fails. Those already loaded stay registered, and stay in the
    // record if they were added to it.
    CKLClass* pcl = pclChargeClasse(s.pszGet());
    if (pcl == nullptr) {
      if (pclErreur != nullptr) *pclErreur = m_clErreur;
      return false;
    }
    // Classes not yet prepared are only recorded here; bInitNouvelleClasse prepares them later as
    // one batch.
    if (!pcl->pclGetManipulateur()->bPrepare()) {
      if (pclCharge != nullptr) {
        // A name listed twice is still unprepared the second time, so without this search the
        // class would be recorded twice and its initialisation requested twice.
        bool bPresente = false;
        for (int i = 0; i < pclCharge->nGetNbClasse() && !bPresente; ++i) bPresente = pclCharge->pclGetClasse(i) == pcl;
        if (!bPresente) pclCharge->AjouteClasse(pcl);
      }
      continue;
    }
    // Already prepared: a class met again while a library loads.
    if (pclVJL == nullptr || pclVM == nullptr || s_bDeLaBibliotheque(pcl, pclVJL)) continue;
    // Asked before the message is built, so the rest is skipped when the machine does not want
    // this warning.
    if (!pclVM->AppelMacro_bWarningAnomalie()) continue;
    const CElementExecution* pclElement = pcl->pclGetElement();
    const CFichierVJLContexte* pclOrigine = pclElement != nullptr ? pclElement->m_pclFichierVJL : nullptr;
    CXError clWarning(&gstMyModuleInfo0);
    // A class with no library behind it gets a message naming only the library being loaded.
    // Between two libraries, the sharing bit on either one is enough to stay silent.
    if (pclOrigine == nullptr) {
      clWarning.SetUserError(&gstMyModuleInfo0, ERR_VM_COLLECTION_REDEFINIE, pcl->clGetNom().pszGet(),
                             pszNomVJL(pclVJL));
    } else if ((pclOrigine->eGetType() & kVJL_CLASSE_PARTAGEE) == 0 &&
               (pclVJL->eGetType() & kVJL_CLASSE_PARTAGEE) == 0) {
      // The message names the library being loaded too.
      clWarning.SetUserError(&gstMyModuleInfo0, ERR_VM_COLLECTION_DOUBLE, pcl->clGetNom().pszGet(),
                             pszNomVJL(pclOrigine), pszNomVJL(pclVJL));
    } else {
      continue;
    }
    PtrLocalisation piLocalisation(pclVM->piGetLocalisationProjet());
    // Only a warning: the loop goes on and the class already loaded remains the one in use.
    pclVM->SignaleWarningExecutionLocalisation(&clWarning, piLocalisation.get());
  }
  return true;
}

bool CGestPOOExec::bInitNouvelleClasse(CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM, CXError* pclErreur) {
  // No record means nothing was gathered, which counts as success.
  if (pclCharge == nullptr) return true;
  // Every dispatch table of the batch before any class code of the batch.
  for (int i = 0; i < pclCharge->nGetNbClasse(); ++i) {
    CKLClass* pcl = pclCharge->pclGetClasse(i);
    pcl->InitManipClass();
  }
  for (int i = 0; i < pclCharge->nGetNbClasse(); ++i) {
    // The first failure stops the batch. Classes initialised before it are not undone here.
    if (!pclCharge->pclGetClasse(i)->bExecuteInitClass(pclVM)) {
      DeplaceErreur(pclVM, pclErreur);
      return false;
    }
  }
  return true;
}

bool CGestPOOExec::bExecuteTerminaisonClasse(CFichierVJLContexte* pclVJL, CVM* pclVM, CXError* pclErreur) {
  // Most recently initialised first. A copy: termination code may
  // initialise other classes.
  const std::vector<CKLClass*> tab = m_tabClasseInitialisee;
  for (CKLClass* pcl : tab) {
    // With a null library every initialised class is taken, and the check for living instances is
    // not made.
    if (pclVJL != nullptr) {
      if (!s_bDeLaBibliotheque(pcl, pclVJL)) continue;
      // Checked class by class during the walk, so termination code of more recently initialised
      // classes may already have run when this one is refused.
      if (pcl->nGetNbInstance() > 0) {
        if (pclErreur != nullptr) {
          pclErreur->SetUserError(&gstMyModuleInfo0, kERR_INSTANCES_VIVANTES, pszNomVJL(pclVJL));
        }
        return false;
      }
    }
    if (!pcl->bExecuteTermClass(pclVM)) {
      DeplaceErreur(pclVM, pclErreur);
      return false;
    }
  }
  return true;
}

void CGestPOOExec::TermineClasse(CFichierVJLContexte* pclVJL) {
  if (pclVJL == nullptr) {
    // The classes are ended but stay in the class list with their reference, which Term releases.
    for (CKLClass* p : m_tabClasseInitialisee) {
      p->TermineClasse();
      p->CKLCommunClass::Termine();
    }
    m_tabClasseInitialisee.clear();
    return;
  }
  std::vector<CKLClass*> tabGarde;
  std::vector<CKLClass*> tabFin;
  // Both halves keep their order. From C, B, A with C and A in the library, C then A are ended and
  // B stays in the list.
  for (CKLClass* p : m_tabClasseInitialisee) (s_bDeLaBibliotheque(p, pclVJL) ? tabFin : tabGarde).push_back(p);
  // The list takes its final content before any class is ended, so it never holds a pointer to a
  // class released below.
  m_tabClasseInitialisee.swap(tabGarde);
  for (CKLClass* p : tabFin) {
    p->TermineClasse();
    p->CKLCommunClass::Termine();
    // The reference given up belongs to the class list, so Release runs only for a class actually
    // found there.
    auto it = std::find(m_tabClasse.begin(), m_tabClasse.end(), p);
    if (it != m_tabClasse.end()) {
      m_tabClasse.erase(it);
      p->Release();
    }
  }
  // The structures and the types its elements declared go with the
  // library: their elements go next.
  std::vector<CKLStructure*> tabStructure;
  for (CKLStructure* p : m_tabStructure) {
    if (s_bDeLaBibliotheque(p, pclVJL)) {
      p->CKLCommunClass::Termine();
      p->Release();
    } else {
      tabStructure.push_back(p);
    }
  }
  m_tabStructure.swap(tabStructure);
  std::vector<CEnumerationCombinaisonExec*> tabTypes;
  for (CEnumerationCombinaisonExec* p : m_tabTypeUtilisateur) {
    // Each getter answers null for the other kind, so both are tried to reach the element that
    // declared the type.
    const CTypeUtilisateurExec* pclType = p->vpclGetCEnumerationExec();
    if (pclType == nullptr) pclType = p->vpclGetCCombinaisonExec();
    if (pclType != nullptr && pclType->clGetElement().m_pclFichierVJL == pclVJL) {
      // The type's content is ended before the list's reference is given up.
      p->vTermine();
      p->vRelease();
    } else {
      tabTypes.push_back(p);
    }
  }
  m_tabTypeUtilisateur.swap(tabTypes);
}

void CGestPOOExec::Term() {
  // Descriptions first: what they hold goes before the classes do.
  m_tabClasseInitialisee.clear();
  // A separate pass over all classes: each is emptied while the others still exist, since classes
  // can refer to one another, for instance to a base.
  for (CKLClass* p : m_tabClasse) p->CKLCommunClass::Termine();
  std::vector<CKLClass*> tab;
  // The member list is emptied before the first Release, so it never shows a class that is already
  // gone.
  tab.swap(m_tabClasse);
  for (CKLClass* p : tab) p->Release();
  for (CKLStructure* p : m_tabStructure) p->CKLCommunClass::Termine();
  std::vector<CKLStructure*> tabStructure;
  // Structures follow the same two passes as classes: all emptied first, then detached from the
  // member and released.
  tabStructure.swap(m_tabStructure);
  for (CKLStructure* p : tabStructure) p->Release();
  std::vector<CEnumerationCombinaisonExec*> tabTypes;
  tabTypes.swap(m_tabTypeUtilisateur);
  for (CEnumerationCombinaisonExec* p : tabTypes) {
    p->vTermine();
    p->vRelease();
  }
}

}  // namespace vj
