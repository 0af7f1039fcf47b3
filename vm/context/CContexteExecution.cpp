/*
 * Loads library files into a context, loads the element code, classes and collections they hold,
 * and takes them out again. A load goes from a name to a full path, then to the loader's physical
 * file, then to a slot of m_tabVJL; initialisation links the record, loads the project code and
 * declares classes before collections. Unloading runs termination code first, then drops
 * collections, classes, code, elements and last the slot. The slot table is guarded by
 * m_clMutexVJL, which is recursive because methods that hold it call one another. Most other
 * queries look in the context's own data, then turn to its own sets, its parent or the main
 * machine.
 */
#include "vm/context/CContexteExecution.h"

#include <cstdlib>
#include <cwchar>
#include <mutex>

#include "include/IInfoProjet.h"
#include "vm/project/CInfoProjet.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFile.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringMap.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "util/buffers/CSimpleBuffer.h"
#include "vm/classes/CGestPOO.h"
#include "vm/context/CChargeClasseCollection.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CElementMultiple.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CEnumerationElementContexte.h"
#include "include/IQBContextExtended.h"
#include "vm/project/CInfoEnsemble.h"
#include "vm/project/CInfoElementEnsemble.h"
#include "vm/context/CGestRessourceML.h"
#include "vm/library/CVJLFile.h"
#include "vm/context/InformationCode.h"
#include "vm/library/FormatVJL.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/NomType.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Longest path accepted, in characters without the final zero; the tests use <=, so exactly 260
// still passes. A longer joined path makes __ConstruitNomCompletVJL fall back to the name as given
// and makes __bRelativiseRepertoireComposant answer false.
constexpr std::size_t kMAX_CHEMIN = 260;
// The one question number that vdwGetInfoContexte can answer itself; other numbers go straight to
// the parent.
constexpr unsigned int kINFO_CREATION_AUTO_FICHIER = 1;

// Joins with exactly one slash added when the directory lacks it: "a" and "b" give "a/b", and "a/"
// and "b" give "a/b" too. An empty directory gives the name alone, since "/b" would name a file at
// the root instead.
CTString sJoint(const wchar_t* pszRepertoire, const wchar_t* pszNom) {
  const std::size_t n = std::wcslen(pszRepertoire);
  if (n == 0) return CTString(pszNom);
  if (pszRepertoire[n - 1] == L'/') return CTString(pszRepertoire, pszNom, nullptr);
  return CTString(pszRepertoire, L"/", pszNom);
}

}  // namespace

CContexteExecution::CContexteExecution() = default;

// Each record holds one load count of the loader, so each listed file is handed back once. The
// loader can already be gone when a context dies, hence the test of its pointer.
CContexteExecution::~CContexteExecution() {
  _LibereContexteThread();
  __LiberePostes();
  // The library files go back to the loader; their code goes with the
  // code block.
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
  // Empty slots are normal here: slot 0 can be a placeholder, and an unload empties its slot
  // without removing it.
  for (auto& p : m_tabVJL) {
    if (p != nullptr && CChargeurFichierVJL::ms_pclChargeur != nullptr) {
      CChargeurFichierVJL::ms_pclChargeur->DechargeVJL(p->pclGetFichier());
    }
  }
  // The records are destroyed after the loop, which still reads the physical file through them.
  m_tabVJL.clear();
}

const wchar_t* CContexteExecution::vpszGetNomLogiqueComplet() { return L""; }
// Null when there is no project machine or when that machine has no context element.
CElementExecution* CContexteExecution::pclGetElementVMProjet() const {
  CContexteElement* pcl = m_pclVMProjet != nullptr ? m_pclVMProjet->pGetContexteVM() : nullptr;
  return pcl != nullptr ? pcl->m_pclElementExecution : nullptr;
}
const wchar_t* CContexteExecution::vpszGetDateFixe() { return nullptr; }
const wchar_t* CContexteExecution::vpszGetHeureFixe() { return nullptr; }
IInfoLangue* CContexteExecution::vpiGetInfoLangue(eLANGUE) { return nullptr; }
// The object is made with new and no pointer to it is kept here, so it passes to the caller.
IElementMultiple* CContexteExecution::piCreeElementMultiple(eLANGUE eLangue) {
  return new CElementMultiple(this, eLangue);
}
// Every listed file adds to the same search record; a file that finds something does not stop the
// walk.
void CContexteExecution::vRechercheElementMultiple(STRechercheMultiple* pst) {
  for (int i = 0; i < nGetNbVJL(); ++i) {
    CFichierVJLContexte* pcl = pclGetVJL(i);
    if (pcl != nullptr && pcl->pclGetFichier() != nullptr) pcl->pclGetFichier()->RechercheElementMultiple(this, pst);
  }
}
bool CContexteExecution::vbRemplitBufferElement(CUnElementMultiple* p, CSimpleBuffer* pclBuffer, eLANGUE eLangue,
                                                CXError* pclErreur) {
  // On failure the caller's error is filled from the file's own one, and is left as it was when
  // the file has none.
  if (p->pclVJL->bGetExecutionElement(p->pclIndex, pclBuffer, 0, static_cast<u32>(eLangue), nullptr)) return true;
  if (pclErreur != nullptr && p->pclVJL->pclErreurFichier() != nullptr) *pclErreur = *p->pclVJL->pclErreurFichier();
  return false;
}
IComposant* CContexteExecution::vpiGetComposantInterne() { return nullptr; }
IInfoProjet* CContexteExecution::vpclGetInfoProjet() { return nullptr; }
STParamProjet* CContexteExecution::vpstGetParamProjet() { return nullptr; }
// For the automatic creation question the forced flag wins, then the project information of this
// context, then the parent. A context without a parent answers 0 to whatever it can't settle.
unsigned long CContexteExecution::vdwGetInfoContexte(unsigned int nInfo, unsigned long nParam) {
  if (nInfo == kINFO_CREATION_AUTO_FICHIER) {
    if (ms_bForceCreationAutoFichierQB) return 1;
    // Project information that exists settles the question even when its answer is 0; the parent
    // is asked only when there is none.
    if (IInfoProjet* pi = vpclGetInfoProjet(); pi != nullptr) return pi->vbGetHCreationAutoActive() ? 1 : 0;
  }
  return m_pclParent != nullptr ? m_pclParent->vdwGetInfoContexte(nInfo, nParam) : 0;
}

// Reads one block of nLongueur bytes at the buffer's current position. A block that runs past the
// end is refused: at offset 100 with 20 bytes in a buffer of 110, 120 > 110 gives false. The
// reading goes through a second buffer, so this method does not itself move clBuffer past the
// block.
bool CContexteExecution::bDeserialiseInformationCode(CVJBufferMark& clBuffer, u32 nLongueur,
                                                     CElementExecution* pclElement, CXError*) {
  // An empty block: the element carries no code information.
  if (nLongueur == 0 || pclElement == nullptr) return true;
  // Kept in 64 bits so that adding a length close to the 32-bit limit doesn't wrap round and pass
  // the size test.
  const u64 nDebut = clBuffer.dwGetOffset();
  if (nDebut + nLongueur > clBuffer.dwGetSize()) return false;
  // The reader sees the block's bytes only.
  CVJBufferMark clBloc;
  clBloc.Set(clBuffer.pGetBuffer() + nDebut, nLongueur);
  clBloc.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return informationcode::bLitInformationCode(clBloc, *pclElement, m_pclGestPOO);
}

// Searches this context's code block first, then its own sets in order, and stops at the first
// hit. m_pclContexteResultat names the context whose block held the treatment, and m_bComposante
// tells the caller that it came from a set and not from this context.
bool CContexteExecution::bGetInfoTraitementNom(CChercheTraitementInterne* pclRecherche) {
  CCodeInfo* pclInfo = m_pclBlocCode != nullptr ? m_pclBlocCode->pclGetInfoTraitementMulti(
                                                      pclRecherche->m_pszNom, pclRecherche->m_pszNomElement)
                                                : nullptr;
  if (pclInfo != nullptr) {
    pclRecherche->m_pclResultat = pclInfo;
    pclRecherche->m_pclContexteResultat = this;
    return true;
  }
  for (auto& p : m_tabEnsemblePropre) {
    CContexteExecution* pcl = p->pclGetContexte();
    // A set may have this very context as its own; without the comparison with this the search
    // would call itself without end.
    if (pcl != nullptr && pcl != this && pcl->_vbGetInfoTraitementNom(pclRecherche)) {
      pclRecherche->m_bComposante = true;
      return true;
    }
  }
  return false;
}

// Climbs to the topmost context, which passes the question to the main machine. The main machine,
// or a topmost context when there is no main machine, answers from its project information, and
// null means there is none to ask.
IInfoLangue* CContexteExecution::vpiGetInfoLangueOuNull(eLANGUE eLangue) {
  if (m_pclParent != nullptr) return m_pclParent->vpiGetInfoLangueOuNull(eLangue);
  // The comparison with this ends the chain: the main machine would otherwise hand the question to
  // itself for ever.
  if (gpclMainVM == nullptr || gpclMainVM == this) {
    auto* pcl = dynamic_cast<CInfoProjet*>(vpclGetInfoProjet());
    return pcl != nullptr ? pcl->piGetInfoLangueOuDefaut(eLangue) : nullptr;
  }
  return gpclMainVM->vpiGetInfoLangueOuNull(eLangue);
}

// ---------------------------------------------------------------------------
// Library files

const wchar_t* CContexteExecution::vpszGetRepertoireExecution() {
  // The topmost context answers with an empty directory, with which sJoint leaves a name
  // unchanged.
  return m_pclParent != nullptr ? m_pclParent->vpszGetRepertoireExecution() : L"";
}

// With the directory "/app", "lib" becomes "/app/lib", "./lib" becomes "/app/./lib" if that file
// exists, and "sub/lib" stays as given. pszNom must not be null, as its first character is read at
// once.
void CContexteExecution::__ConstruitNomCompletVJL(const wchar_t* pszNom, CTString& sSortie) {
  const wchar_t* pszRepertoire = vpszGetRepertoireExecution();
  if (pszNom[0] == L'.') {
    CTString s = sJoint(pszRepertoire, pszNom);
    // A name that starts with a dot is joined only when the result exists; otherwise it stays
    // relative to the current directory of the process.
    if (std::wcslen(s.pszGet()) <= kMAX_CHEMIN && CDiskFile::bExist(s.pszGet())) {
      sSortie = s;
      return;
    }
  } else if (CDiskFile::pszGetPtrToFileName(pszNom) == pszNom) {
    CTString s = sJoint(pszRepertoire, pszNom);
    // A bare file name is joined without a test that the file exists, so a missing file is asked
    // for by its full path.
    if (std::wcslen(s.pszGet()) <= kMAX_CHEMIN) {
      sSortie = s;
      return;
    }
  }
  // Reached by a name that carries a directory, a joined path that is too long, or a dotted name
  // not found under the execution directory.
  sSortie = pszNom;
}

// Drops one leading "./" before joining: "./img" under "/app/comp" gives "/app/comp/img". A null
// directory counts as empty. sSortie is written in both cases, so it must be used only when the
// answer is true.
bool CContexteExecution::__bRelativiseRepertoireComposant(CTString& sSortie, const wchar_t* pszRepertoire) const {
  const wchar_t* psz = pszRepertoire != nullptr ? pszRepertoire : L"";
  if (std::wcsncmp(psz, L"./", 2) == 0) psz += 2;
  sSortie = sJoint(m_sRepertoireComposant.pszGet(), psz);
  return std::wcslen(sSortie.pszGet()) <= kMAX_CHEMIN;
}

// Compares addresses only, so the record itself is not read. A record is in this list from the
// moment bDechargeVJL claims it until that call ends, whether or not it succeeds.
bool CContexteExecution::__bEnDechargement(const CFichierVJLContexte* p) const {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
  for (const CFichierVJLContexte* pcl : m_tabVJLEnDechargement) {
    if (pcl == p) return true;
  }
  return false;
}

// Null stands both for a slot out of range and for an empty one, so callers that walk the table
// must test each answer. The record stays owned by the table, and the lock covers the look-up, not
// the caller's later use of the pointer.
CFichierVJLContexte* CContexteExecution::pclGetVJL(int nSlot) const {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
  if (nSlot < 0 || nSlot >= nGetNbVJL()) return nullptr;
  return m_tabVJL[static_cast<std::size_t>(nSlot)].get();
}

// Looks for the same physical file object, not for an equal name; -1 when no record holds it.
int CContexteExecution::__nChercheVJL(const CFichierVJLPhysique* pclFichier) const {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
  for (int i = 0; i < nGetNbVJL(); ++i) {
    const CFichierVJLContexte* p = m_tabVJL[static_cast<std::size_t>(i)].get();
    if (p != nullptr && p->pclGetFichier() == pclFichier) return i;
  }
  return -1;
}

// Turns a record, perhaps of another context, into this context's own record of the same physical
// file. When the file isn't listed here the argument comes back unchanged, null included.
CFichierVJLContexte* CContexteExecution::pclGetVJLContexte(CFichierVJLContexte* pclFichier) const {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
  const int i = pclFichier != nullptr ? __nChercheVJL(pclFichier->pclGetFichier()) : -1;
  return i >= 0 ? pclGetVJL(i) : pclFichier;
}

// The match on module, resource name and number is left to each file; the lowest matching slot
// wins, and -1 means none.
int CContexteExecution::__nChercheVJLRessource(const _stMyModuleInfo* pstModule, HINSTANCE__* hModule,
                                               const wchar_t* pszNom, unsigned int nId) const {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
  for (int i = 0; i < nGetNbVJL(); ++i) {
    const CFichierVJLContexte* p = m_tabVJL[static_cast<std::size_t>(i)].get();
    if (p != nullptr && p->pclGetFichier()->bCorrespond(pstModule, hModule, pszNom, nId)) return i;
  }
  return -1;
}

// Takes ownership of the record and returns its slot, which is at least 1. With slots {main,
// empty, B} the new record goes to slot 1; with an empty table, slot 0 is first made as a
// placeholder and the record gets slot 1.
int CContexteExecution::__nAjouteVJL(CFichierVJLContexte* pclFichier) {
  // Owned from the first line, so the record is freed if the table fails to grow.
  std::unique_ptr<CFichierVJLContexte> p(pclFichier);
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
  m_clStockage.Supprime(static_cast<eINFOCONTEXTE>(0));  // slot 0 follows the library files
  // Reusing an emptied slot keeps the table short without moving the other records, whose slot
  // numbers callers hold in st.nSlot.
  for (int i = 1; i < nGetNbVJL(); ++i) {
    if (m_tabVJL[static_cast<std::size_t>(i)] == nullptr) {
      m_tabVJL[static_cast<std::size_t>(i)] = std::move(p);
      return i;
    }
  }
  if (m_tabVJL.empty()) m_tabVJL.emplace_back();  // slot 0 stays the main library's
  m_tabVJL.push_back(std::move(p));
  return nGetNbVJL() - 1;
}

// Wraps a loaded physical file in a record and lists it. The main library goes to slot 0, and
// other kinds to the first free slot from 1 up. The record isn't initialised yet: _bInitialiseVJL
// links it again, that time with the class manager.
int CContexteExecution::__nAjouteNouvelleVJL(CFichierVJLPhysique* pclFichier, CEnsembleBase* pclEnsemble,
                                             CFichierVJLContexte::ETypeVJL eType) {
  auto* p = new CFichierVJLContexte(pclFichier, eType, pclEnsemble);
  p->InitDynamicLinker(nullptr);  // the class manager comes with the classes of the context
  if (eType == CFichierVJLContexte::VJL_PRINCIPALE) {
    const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
    m_clStockage.Supprime(static_cast<eINFOCONTEXTE>(0));  // slot 0 follows the library files
    if (m_tabVJL.empty()) m_tabVJL.emplace_back();
    m_tabVJL[0].reset(p);
    return 0;
  }
  return __nAjouteVJL(p);
}

// Adds a slot with no record, so that the next record appended gets a higher number. Code that
// walks the table has to accept the null it leaves.
void CContexteExecution::__AjouteVJLFictive() {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
  m_tabVJL.emplace_back();
}

// Shorthand without automatic extraction and without opening options; nMot is passed through to
// the loader.
CFichierVJLPhysique* CContexteExecution::pclChargeVJL(const wchar_t* pszNom, IInfoCtxCollecteur* pclCollecteur,
                                                      CXError* pclErreur, u32 nMot) {
  return pclChargeVJL(pszNom, static_cast<int>(nMot), pclCollecteur, EXTRACTION_AUCUNE, pclErreur, 0);
}

// Asks the loader for a physical file without listing it in m_tabVJL. Neither bDechargeVJL nor the
// destructor will therefore hand this load back; that stays with the caller.
CFichierVJLPhysique* CContexteExecution::pclChargeVJL(const wchar_t* pszNom, int nMot,
                                                      IInfoCtxCollecteur* pclCollecteur,
                                                      EExtractionAutomatiqueVJL eExtraction, CXError* pclErreur,
                                                      u32 nOptions) {
  if (CChargeurFichierVJL::ms_pclChargeur == nullptr || pszNom == nullptr) return nullptr;
  CTString sComplet;
  __ConstruitNomCompletVJL(pszNom, sComplet);
  vj::STOuvreVJL st;
  st.pszNom = sComplet.pszGet();
  st.nOptions = nOptions;
  // The loader is told of this context only when no automatic extraction is asked for; otherwise
  // it gets null.
  return CChargeurFichierVJL::ms_pclChargeur->pclChargeVJL(st, pclCollecteur,
                                                           eExtraction == EXTRACTION_AUCUNE ? this : nullptr,
                                                           pclErreur, static_cast<u32>(nMot));
}

// Finds or loads a library and gives its record, with the slot in st.nSlot. Null comes back when
// there is no loader, the load fails, the file is a component or its component table can't be
// read, and each exit after a successful load hands the loader's count back. The record may be one
// that was listed before, so it can already be initialised.
CFichierVJLContexte* CContexteExecution::__pclChargeVJL(STOuvreVJL& st, IInfoCtxCollecteur* pclCollecteur,
                                                        CXError* pclErreur) {
  CChargeurFichierVJL* pclChargeur = CChargeurFichierVJL::ms_pclChargeur;
  if (pclChargeur == nullptr) return nullptr;
  // The lookup of the list, the load and the new slot under one hold of the
  // list's lock: two threads loading one file through the context share
  // its record, and no unload changes the list meanwhile.
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
  const bool bNomme = st.pszNom != nullptr;
  CFichierVJLPhysique* pclFichier = nullptr;
  if (bNomme) {
    CTString sComplet;
    __ConstruitNomCompletVJL(st.pszNom, sComplet);
    // A named file already listed is returned without asking the loader again. A record being
    // unloaded is passed over, because it is about to be destroyed; the file then gets a new load
    // and a new record.
    for (int i = 0; i < nGetNbVJL(); ++i) {
      CFichierVJLContexte* p = pclGetVJL(i);
      if (p != nullptr && !__bEnDechargement(p) &&
          STR_nCompareW(p->pclGetFichier()->pszGetNomFichier(), sComplet.pszGet(), 1) == 0) {
        st.nSlot = i;
        return p;
      }
    }
    vj::STOuvreVJL stFichier;
    stFichier.pszNom = sComplet.pszGet();
    pclFichier = pclChargeur->pclChargeVJL(stFichier, pclCollecteur, this, pclErreur, 0);
  } else {
    pclFichier = pclChargeur->pclChargeVJLRessource(st.pstModule, st.hModule, st.pszTypeRessource, st.nIdRessource,
                                                    this, pclErreur);
  }
  if (pclFichier == nullptr) return nullptr;
  if ((pclFichier->dwGetFlags() & formatvjl::kFLAG_TYPE2) != 0) {
    // A component file is not a library of a context.
    pclChargeur->DechargeVJL(pclFichier);
    return nullptr;
  }
  // A second look-up, by physical file this time: resources have no name to compare above, and the
  // loader may return a file that is already listed under another spelling of its name.
  const int nExistant = __nChercheVJL(pclFichier);
  if (nExistant >= 0 && !__bEnDechargement(pclGetVJL(nExistant))) {
    // Already listed: the loader's count of this load goes back.
    pclChargeur->DechargeVJL(pclFichier);
    st.nSlot = nExistant;
    return pclGetVJL(nExistant);
  }
  // Done before the file gets a slot, so a table that can't be read leaves the list of libraries
  // as it was.
  if (!m_tabDescComposant.bInitialise(pclFichier->clGetBufferComposant(), &m_tabDescComposant, pclErreur)) {
    pclChargeur->DechargeVJL(pclFichier);
    return nullptr;
  }
  st.nSlot = __nAjouteNouvelleVJL(pclFichier, m_pclEnsemble,
                                  bNomme ? CFichierVJLContexte::VJL_NOMMEE : CFichierVJLContexte::VJL_RESSOURCE);
  return pclGetVJL(st.nSlot);
}

// Passes the own sets as plain pointers, which m_tabEnsemblePropre goes on owning, and the
// context's own set apart from them.
bool CContexteExecution::_vbDeclareClasseCollectionVJL(CFichierVJLContexte* pclFichier, CEnsembleBase* pclEnsemble,
                                                       CVM* pclVM, CXError* pclErreur) {
  std::vector<CEnsembleBase*> tab;
  tab.reserve(m_tabEnsemblePropre.size());
  for (auto& p : m_tabEnsemblePropre) tab.push_back(p.get());
  return _bDeclareClasseCollectionVJL(tab, m_pclEnsemble, pclFichier, pclEnsemble, pclVM, pclErreur);
}

// Makes a listed record usable, once: a record already initialised answers true at once. The order
// matters, as the linker must be ready before element code is loaded through it, and the mark is
// set last so that a failure at any step doesn't leave the record counted as initialised.
bool CContexteExecution::_bInitialiseVJL(CFichierVJLContexte* pclFichier, CEnsembleBase* pclEnsemble,
                                         CDynamicLinker* pclLinker, CVM* pclVM, CXError* pclErreur) {
  if (pclFichier == nullptr) return false;
  if (pclFichier->bInitialise()) return true;
  if (!pclFichier->InitDynamicLinker(m_pclGestPOO, pclErreur)) return false;
  // Merges the record's linker into the one given. pclChargeInitialiseVJL gives none, and this
  // step is then skipped.
  if (pclLinker != nullptr && !pclLinker->Deserialise(pclFichier->clGetDynamicLinker(), m_pclGestPOO, pclErreur)) {
    return false;
  }
  if (!__bChargeProjetVJL(pclFichier, pclErreur)) return false;
  if (!_vbDeclareClasseCollectionVJL(pclFichier, pclEnsemble, pclVM, pclErreur)) return false;
  pclFichier->SetInitialise();
  return true;
}

// Loads the code of the project entries of the first library initialised in this context.
// m_bCodeProjetCharge belongs to the context and not to the library, so later libraries pass
// through at once.
bool CContexteExecution::__bChargeProjetVJL(CFichierVJLContexte* pclFichier, CXError* pclErreur) {
  if (m_bCodeProjetCharge) return true;
  m_bCodeProjetCharge = true;
  CFichierVJLPhysique* pclPhysique = pclFichier->pclGetFichier();
  CCodeBlocExec* pclBloc = pclGetBlocCode();
  for (int i = 0; i < pclPhysique->nGetNbElement(); ++i) {
    CVJLIndex* p = pclPhysique->pclGetIndexFile(i);
    // Entries of another kind, and project entries without code, have nothing to load here.
    if (p->eGetType() != formatvjl::kTYPE_ELEMENT_PROJET || pclPhysique->dwGetTailleCode(p) == 0) continue;
    // The index entry keeps its loaded element for a given code block, so an entry already loaded
    // into this block isn't loaded twice.
    if (p->pclGetElementExecution(pclBloc) != nullptr) continue;
    CSimpleBuffer b;
    // An entry whose code cannot be read is skipped; a code that reads but
    // does not load fails the library.
    if (!pclPhysique->bGetCodeElement(p, &b, 0)) continue;
    const wchar_t* pszNom = p->pszGetNomLogique() != nullptr ? p->pszGetNomLogique() : L"";
    CContexteElement* pclContexteElement = nullptr;
    CElementExecution* pclElement =
        __pclChargeElement(&b, pszNom, p->pszGetNomPhysique(), false, pclFichier, m_pclEnsemble, pclContexteElement);
    if (pclElement == nullptr) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, formatvjl::kERR_ELEMENT_ABSENT, pszNom);
        pclErreur->AddDebugMessageNoFormat(L"Chargement du code du projet d'une VJL");
      }
      return false;
    }
    // Recorded so that the next look-up for this block finds the element, and so that unloading
    // can find its code from the index entry.
    p->SetElementExecution(pclBloc, pclElement);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Loading of element code

bool CContexteExecution::s_bPrepareBufferCode(CVJBufferMark* pclBuffer, const CSimpleBuffer* pclCode, bool bCrypte) {
  // No code at all counts as a failure, as does a buffer that ends up empty after decoding; on
  // true, clBuffer holds at least one byte and is placed at its start.
  if (pclCode == nullptr || pclCode->nGetSize() == 0) return false;
  try {
    pclBuffer->ClearAll();
    if (bCrypte) {
      // The methods and the password are set before the coded data is given, so that they are in
      // place when it is decoded.
      pclBuffer->SetCryptMethod(CVJBuffer::BUFFER_CRYPT_HOMEMADE);
      pclBuffer->SetPackMethod(CVJBuffer::BUFFER_PACK_1);
      pclBuffer->SetPassword(formatvjl::kMOT_DE_PASSE_LINK);
      pclBuffer->SetCodedData(pclCode->pGetData(), static_cast<unsigned long>(pclCode->nGetSize()));
      // Decoding is forced here only if the buffer still holds coded data, so that a wrong block
      // is noticed now and not at the first read.
      if (pclBuffer->bIsCoded() && !pclBuffer->__UncodeBuffer()) return false;
    } else {
      pclBuffer->Set(pclCode->pGetData(), static_cast<unsigned long>(pclCode->nGetSize()));
    }
    pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  } catch (const CXError&) {
    // An exception raised while decoding becomes a plain false; the callers that load an element
    // turn it into a null element and set their own error.
    return false;
  }
  return pclBuffer->dwGetSize() != 0;
}

// Builds an element, names it and loads its code into the context's block. Until the load succeeds
// the element belongs to the local pointer and is freed on failure. Afterwards
// m_tabElementExecution owns it and the caller gets a borrowed pointer, good until the library is
// unloaded or the context ends.
CElementExecution* CContexteExecution::__pclChargeElement(const CSimpleBuffer* pclCode, const wchar_t* pszNomLogique,
                                                          const wchar_t* pszNomPhysique, bool bCrypte,
                                                          CFichierVJLContexte* pclFichier, bool /*bOption*/) {
  CVJBufferMark clCode;
  if (!s_bPrepareBufferCode(&clCode, pclCode, bCrypte)) return nullptr;
  // Code from a library is linked through that library's linker; code without a library uses the
  // context's own.
  CDynamicLinker* pclLinker = pclFichier != nullptr ? &pclFichier->clGetDynamicLinker() : &m_clLinker;
  auto pclElement = std::make_unique<CElementExecution>(this, pclLinker, pclFichier);
  pclElement->m_clNomLogique = pszNomLogique != nullptr ? pszNomLogique : L"";
  // The standard form is what _pclGetDescriptionCollectionStandard compares later. The text is
  // allocated by the C heap, so it is copied and then released with free.
  if (wchar_t* psz = STR_pszCreateStandard(pclElement->m_clNomLogique.pszGet()); psz != nullptr) {
    pclElement->m_clNomLogiqueStandard = psz;
    std::free(psz);
  }
  pclElement->m_clNomPhysique = pszNomPhysique != nullptr ? pszNomPhysique : L"";
  if (!pclGetBlocCode()->bChargeElement(clCode, pclElement.get(), false, pclFichier)) return nullptr;
  m_tabElementExecution.push_back(std::move(pclElement));
  return m_tabElementExecution.back().get();
}

// Same load, followed by a context element for the new element in the given set.
// pclContexteElement is null after a failed load, and also after a good one when no main machine
// exists, so the returned element is the sign of success.
CElementExecution* CContexteExecution::__pclChargeElement(const CSimpleBuffer* pclCode, const wchar_t* pszNomLogique,
                                                          const wchar_t* pszNomPhysique, bool bCrypte,
                                                          CFichierVJLContexte* pclFichier, CEnsembleBase* pclEnsemble,
                                                          CContexteElement*& pclContexteElement) {
  pclContexteElement = nullptr;
  CElementExecution* pclElement = __pclChargeElement(pclCode, pszNomLogique, pszNomPhysique, bCrypte, pclFichier);
  if (pclElement != nullptr && gpclMainVM != nullptr) {
    pclContexteElement = gpclMainVM->pclCreeNouveauContexteElement(pclEnsemble, pclElement);
  }
  return pclElement;
}

// ---------------------------------------------------------------------------
// Sets

void CContexteExecution::AjouteEnsemblePropre(CEnsembleBase* pclEnsemble) {
  // m_tabEnsemblePropre takes ownership, while m_tabEnsembleVisible keeps a plain pointer to the
  // same set. A set removed from the first must also leave the second.
  m_tabEnsemblePropre.emplace_back(pclEnsemble);
  m_tabEnsembleVisible.push_back(pclEnsemble);
}

CEnsembleBase* CContexteExecution::pclChercheEnsembleVisible(const wchar_t* pszNom) const {
  for (CEnsembleBase* p : m_tabEnsembleVisible) {
    if (STR_nCompareW(p->pszGetNom(), pszNom, 3) == 0) return p;
  }
  return nullptr;
}

CEnsembleBase* CContexteExecution::pclChercheEnsembleVisible(const CInfoEnsemble* pclDescription) const {
  // Without this test a null description would match any set that has no description of its own.
  if (pclDescription == nullptr) return nullptr;
  for (CEnsembleBase* p : m_tabEnsembleVisible) {
    if (p->vpclGetInfoEnsemble() == pclDescription) return p;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Classes and collections of a library file

bool CContexteExecution::_bDeclareClasseCollectionVJL(const std::vector<CEnsembleBase*>& tabEnsemble,
                                                      CEnsembleBase* pclEnsemblePropre, CFichierVJLContexte* pclFichier,
                                                      CEnsembleBase* pclEnsemble, CVM* pclVM, CXError* pclErreur) {
  // The library tells whether class initialisation follows dependencies; the flag is stored in the
  // context before any class is loaded, and stays as it was when there is no file.
  if (pclFichier != nullptr && pclFichier->pclGetFichier() != nullptr) {
    m_bDependanceInitialisationClasse = pclFichier->pclGetFichier()->vbDependanceInitialisationClasseActif();
  }
  CChargeClasseCollection clCharge;
  // Classes of every set are loaded before any collection, and in each round the sets go first and
  // the context's own set last. clCharge gathers what each one found, so nothing gathered is
  // initialised until all of it is loaded.
  for (CEnsembleBase* p : tabEnsemble) {
    if (!p->vbChargeClasseVJL(pclFichier, clCharge.pclGetEnsemble(p, true), pclVM, pclErreur)) return false;
  }
  if (pclEnsemblePropre != nullptr &&
      !bChargeClasseVJL(pclFichier, pclEnsemble, clCharge.pclGetEnsemble(pclEnsemblePropre, true), pclVM, pclErreur)) {
    return false;
  }
  // Collections go into the same per-set lists that the class round filled, looked up again by
  // set.
  for (CEnsembleBase* p : tabEnsemble) {
    if (!p->vbChargeCollectionVJL(pclFichier, clCharge.pclGetEnsemble(p, true), pclVM, pclErreur)) return false;
  }
  if (pclEnsemblePropre != nullptr &&
      !bChargeCollectionVJL(pclFichier, pclEnsemble, clCharge.pclGetEnsemble(pclEnsemblePropre, true), pclVM,
                            pclErreur)) {
    return false;
  }
  CThread* pclThread = pclVM != nullptr ? pclVM->pclGetThread() : nullptr;
  // Initialisation comes after both rounds, so a failed load above returns with none of the
  // gathered classes or collections initialised. The thread is null when no machine was given.
  return clCharge.bInitialiseClasseCollection(pclThread, pclErreur);
}

namespace {

// The logical names of a library's entries of a kind named for a set.
std::vector<CTString> tabNomsEnsemble(CFichierVJLContexte* pclFichier, CEnsembleBase* pclEnsemble, u32 nType) {
  // The names are copied out first, so that loading the classes or collections takes place after
  // the walk of the library's index has ended. A null set passes a null name to the walk.
  std::vector<CTString> tab;
  pclFichier->pclGetFichier()->ParcourtElement(
      [&](const wchar_t* pszNom, u32, int) { tab.emplace_back(pszNom); },
      pclEnsemble != nullptr ? pclEnsemble->pszGetNom() : nullptr, nType, 0);
  return tab;
}

constexpr u32 kTYPE_CLASSE = 4;
constexpr u32 kTYPE_COLLECTION = 7;

}  // namespace

bool CContexteExecution::bChargeClasseVJL(CFichierVJLContexte* pclFichier, CEnsembleBase* pclEnsemble,
                                          CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM, CXError* pclErreur) {
  // A context without a class manager has no place for classes, which counts as success and not as
  // an error.
  if (m_pclGestPOO == nullptr) return true;
  const std::vector<CTString> tab = tabNomsEnsemble(pclFichier, pclEnsemble, kTYPE_CLASSE);
  return m_pclGestPOO->bChargeListeClasse(pclFichier, tab, pclEnsemble, pclCharge, pclVM, pclErreur);
}

bool CContexteExecution::bChargeCollectionVJL(CFichierVJLContexte* pclFichier, CEnsembleBase* pclEnsemble,
                                              CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                                              CXError* pclErreur) {
  return __bChargeListeCollectionVJL(pclFichier, tabNomsEnsemble(pclFichier, pclEnsemble, kTYPE_COLLECTION),
                                     pclEnsemble, pclCharge, pclVM, pclErreur);
}

// Queues the collections for the later initialisation. A 0 from _eChargeCollectionVJL stops the
// whole list, while a 2, for a name not in this library, just goes on to the next one.
bool CContexteExecution::__bChargeListeCollectionVJL(CFichierVJLContexte* pclFichier,
                                                     const std::vector<CTString>& tabNom, CEnsembleBase* pclEnsemble,
                                                     CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                                                     CXError* pclErreur) {
  for (const CTString& sNom : tabNom) {
    STChargeCollection st;
    st.sNom = sNom;
    const int e = _eChargeCollectionVJL(pclFichier, &st, pclEnsemble, pclVM, pclErreur);
    if (e == 0) return false;
    // A 1 without a description means that an earlier definition was kept, so there is nothing to
    // queue. The last test leaves out a collection the context already holds, which must not be
    // declared again.
    if (e == 1 && st.pclDescription != nullptr && pclGetCollection(st.pclDescription) == nullptr) {
      pclCharge->AjouteCollection(st);
    }
  }
  return true;
}

// Answers 0 for an error, 1 when the name is settled and 2 when the library has no such
// collection. After a 1, pst->pclDescription is filled if this library supplies the collection,
// and is left alone if an earlier one wins.
int CContexteExecution::_eChargeCollectionVJL(CFichierVJLContexte* pclFichier, STChargeCollection* pst,
                                              CEnsembleBase* pclEnsemble, CVM* pclVM, CXError* pclErreur) {
  CFichierVJLPhysique* pclPhysique = pclFichier->pclGetFichier();
  CVJLIndex* p = pclPhysique->pclGetIndexFileEnsemble(pst->sNom.pszGet(), nullptr,
                                                      pclEnsemble != nullptr ? pclEnsemble->pszGetNom() : nullptr,
                                                      kTYPE_COLLECTION);
  if (p == nullptr) return 2;
  // The name is replaced by the index's own spelling. pszNom points into pst->sNom, so it has to
  // be taken after this assignment.
  pst->sNom = p->pszGetNomLogique();
  const wchar_t* pszNom = pst->sNom.pszGet();
  wchar_t* pszStandard = STR_pszCreateStandard(pszNom);
  // Falls back to the plain name if no standard form could be made. The text is needed for this
  // look-up only and is freed just after, and free accepts null.
  CDescriptionCollectionProcedure* pclDescription =
      _pclGetDescriptionCollectionStandard(pszStandard != nullptr ? pszStandard : pszNom);
  std::free(pszStandard);
  if (pclDescription != nullptr) {
    CElementExecution* pclElementAutre = pclDescription->pclElement;
    CFichierVJLContexte* pclAutre = pclElementAutre != nullptr ? pclElementAutre->m_pclFichierVJL : nullptr;
    // Duplicates are reported only to a machine that has anomaly warnings switched on; the choice
    // of which definition wins doesn't depend on it.
    const bool bWarning = pclVM != nullptr && pclVM->AppelMacro_bWarningAnomalie();
    // The collection already came from a library: the first one loaded wins. No warning is given
    // if either of the two libraries is a resource.
    if (pclAutre != nullptr) {
      if (bWarning && pclAutre->eGetType() != CFichierVJLContexte::VJL_RESSOURCE &&
          pclFichier->eGetType() != CFichierVJLContexte::VJL_RESSOURCE) {
        _CXErrorModule0 clWarning;
        clWarning.SetUserError(&gstMyModuleInfo0, ERR_VM_COLLECTION_DOUBLE, pszNom,
                               pclAutre->pclGetFichier()->pszGetNomFichier(), pclPhysique->pszGetNomFichier());
        pclVM->SignaleWarningExecutionCodeCourant(&clWarning);
      }
      return 1;
    }
    // The collection is the context's own. With bit 0 of nMot3 clear, it takes precedence over the
    // library's; with the bit set, the library goes on to supply it.
    if ((pclDescription->nMot3 & 1) == 0) {
      if (bWarning) {
        _CXErrorModule0 clWarning;
        clWarning.SetUserError(&gstMyModuleInfo0, ERR_VM_COLLECTION_REDEFINIE, pszNom, pclPhysique->pszGetNomFichier());
        pclVM->SignaleWarningExecutionCodeCourant(&clWarning);
      }
      return 1;
    }
    // The element is now counted as the library's. _pclGetDescriptionCollection and
    // _SupprimeDescriptionCollection go by this pointer, so the description will leave with the
    // library.
    if (pclElementAutre != nullptr) pclElementAutre->m_pclFichierVJL = pclFichier;
  }
  CCodeBlocExec* pclBloc = pclGetBlocCode();
  CElementExecution* pclElement = p->pclGetElementExecution(pclBloc);
  if (pclElement == nullptr) {
    CSimpleBuffer b;
    // Missing or unreadable code is an error here, whereas __bChargeProjetVJL skips such an entry.
    if (pclPhysique->dwGetTailleCode(p) == 0 || !pclPhysique->bGetCodeElement(p, &b, 0)) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_ELEMENT, pszNom);
        pclErreur->AddDebugMessageNoFormat(L"Chargement d'une collection depuis une VJL");
      }
      return 0;
    }
    CContexteElement* pclContexteElement = nullptr;
    pclElement = __pclChargeElement(&b, pszNom, nullptr, false, pclFichier, pclEnsemble, pclContexteElement);
    if (pclElement == nullptr) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_ELEMENT, pszNom);
        pclErreur->AddDebugMessageNoFormat(L"Chargement d'une collection depuis une VJL");
      }
      return 0;
    }
    p->SetElementExecution(pclBloc, pclElement);
  }
  // Created after the code has loaded, so a failed load leaves no new description behind.
  if (pclDescription == nullptr) pclDescription = _pclCreeDescriptionCollection(pclElement);
  pst->pclDescription = pclDescription;
  return 1;
}

bool CContexteExecution::bInitialiseClasse(CChargeClasseCollectionEnsemble* pclCharge, CThread* pclThread,
                                           CXError* pclErreur) {
  if (m_pclGestPOO == nullptr) return true;
  // The work runs on the machine that belongs to the thread given, not on the one that asked for
  // the load.
  return m_pclGestPOO->bInitNouvelleClasse(pclCharge, pclGetMainVMThread(pclThread), pclErreur);
}

// Declares the queued collections in the order they were added; the first failure ends the loop,
// and those before it stay declared.
bool CContexteExecution::bInitialiseCollection(CChargeClasseCollectionEnsemble* pclCharge, CThread* pclThread,
                                               CXError* pclErreur) {
  CVM* pclVM = pclGetMainVMThread(pclThread);
  for (int i = 0; i < pclCharge->nGetNbCollection(); ++i) {
    if (!bDeclarationCollection(pclCharge->stGetCollection(i).pclDescription, pclVM, pclErreur)) return false;
  }
  return true;
}

// Expects a name already in standard form, as the comparison is exact. Descriptions without an
// element have no name to compare and are passed over.
CDescriptionCollectionProcedure* CContexteExecution::_pclGetDescriptionCollectionStandard(
    const wchar_t* pszNomStandard) const {
  for (const auto& p : m_tabDescCollection) {
    if (p->pclElement != nullptr && std::wcscmp(p->pclElement->m_clNomLogiqueStandard.pszGet(), pszNomStandard) == 0) {
      return p.get();
    }
  }
  return nullptr;
}

void CContexteExecution::__TermineClasse(CFichierVJLContexte* pclVJL) {
  if (m_pclGestPOO != nullptr) m_pclGestPOO->TermineClasse(pclVJL);
}

bool CContexteExecution::__bExecuteTerminaisonClasse(CFichierVJLContexte* pclVJL, CVM* pclVM, CXError* pclErreur) {
  // No class manager means no termination code to run, which counts as success.
  return m_pclGestPOO == nullptr || m_pclGestPOO->bExecuteTerminaisonClasse(pclVJL, pclVM, pclErreur);
}

bool CContexteExecution::bExecuteTerminaisonClasse(CXError* pclErreur) {
  // A null record names no particular library, and the project's machine runs the code.
  return __bExecuteTerminaisonClasse(nullptr, pclGetVMProjet(), pclErreur);
}

// Each description has its own allocation, so the pointer returned stays valid when the table
// grows; _SupprimeDescriptionCollection ends it.
CDescriptionCollectionProcedure* CContexteExecution::_pclCreeDescriptionCollection(CElementExecution* pclElement) {
  m_tabDescCollection.push_back(std::make_unique<CDescriptionCollectionProcedure>());
  m_tabDescCollection.back()->pclElement = pclElement;
  return m_tabDescCollection.back().get();
}

// Gives the first match only, though a library can have several collections. A null record finds a
// collection whose element comes from no library.
CDescriptionCollectionProcedure* CContexteExecution::_pclGetDescriptionCollection(
    const CFichierVJLContexte* pclVJL) const {
  for (const auto& p : m_tabDescCollection) {
    if (p->pclElement != nullptr && p->pclElement->m_pclFichierVJL == pclVJL) return p.get();
  }
  return nullptr;
}

// Walks from the end so that an erase doesn't move entries still to be looked at. It reads the
// library through the element, so it must run before bDechargeVJL erases the elements of that
// library.
void CContexteExecution::_SupprimeDescriptionCollection(const CFichierVJLContexte* pclVJL) {
  for (int i = static_cast<int>(m_tabDescCollection.size()) - 1; i >= 0; --i) {
    const CDescriptionCollectionProcedure* p = m_tabDescCollection[static_cast<std::size_t>(i)].get();
    if (p->pclElement != nullptr && p->pclElement->m_pclFichierVJL == pclVJL) {
      m_tabDescCollection.erase(m_tabDescCollection.begin() + i);
    }
  }
}

// Loads and initialises in one call. A library listed and initialised before comes straight back
// with its slot.
CFichierVJLContexte* CContexteExecution::pclChargeInitialiseVJL(STOuvreVJL& st, CVM* pclVM,
                                                                IInfoCtxCollecteur* pclCollecteur,
                                                                CXError* pclErreur) {
  CFichierVJLContexte* p = __pclChargeVJL(st, pclCollecteur, pclErreur);
  if (p == nullptr) return nullptr;
  if (!_bInitialiseVJL(p, m_pclEnsemble, nullptr, pclVM, pclErreur)) {
    // A library that can't be initialised doesn't stay listed. The unload gets no error object, so
    // the caller keeps the reason for the first failure.
    bDechargeVJL(st.nSlot, pclVM, nullptr);
    st.nSlot = -1;
    return nullptr;
  }
  return p;
}

// Undoes what the library brought in, except for its elements and its slot, which bDechargeVJL
// removes afterwards. Without a machine no termination code is run, but the cleaning up is still
// done. A failing termination stops here before the collections, classes and code are taken away.
bool CContexteExecution::__bDechargeVJL(CFichierVJLContexte* pclFichier, CVM* pclVM, CXError* pclErreur) {
  if (pclVM != nullptr) {
    // The application's termination code: collections, then classes.
    if (!bExecuteTerminaisonCollection(pclFichier, pclVM, pclErreur)) return false;
    if (!__bExecuteTerminaisonClasse(pclFichier, pclVM, pclErreur)) return false;
  }
  // The collections of the library end with it, also when no machine ran
  // their termination code: none keeps a library that is gone.
  TermineCollection(pclFichier, pclVM);
  __TermineClasse(pclFichier);
  _SupprimeDescriptionCollection(pclFichier);
  // No code block means that no code was loaded, so there is nothing more to release.
  if (m_pclBlocCode == nullptr) return true;
  CFichierVJLPhysique* pclPhysique = pclFichier->pclGetFichier();
  for (int i = 0; i < pclPhysique->nGetNbElement(); ++i) {
    CVJLIndex* p = pclPhysique->pclGetIndexFile(i);
    // One index entry can have several blocks of code: each call gives the number of one more to
    // unload, and a negative number ends the loop.
    for (int nBloc = p->nDechargeCode(m_pclBlocCode.get()); nBloc >= 0;
         nBloc = p->nDechargeCode(m_pclBlocCode.get())) {
      if (!m_pclBlocCode->bDechargeCode(nBloc)) {
        if (pclErreur != nullptr) {
          pclErreur->SetUserError(&gstMyModuleInfo0, formatvjl::kERR_DECHARGE_CODE, pclPhysique->pszGetNomFichier());
        }
        return false;
      }
    }
  }
  return true;
}

// Slot 0, negative slots, empty slots and slots being unloaded by another call all answer true
// without doing anything. Otherwise the record is marked, its termination is run and, if that
// succeeds, its elements, its load count and its slot go, in that order. A false answer leaves the
// record listed.
bool CContexteExecution::bDechargeVJL(int nSlot, CVM* pclVM, CXError* pclErreur) {
  CFichierVJLContexte* p = nullptr;
  {
    // The record is taken for this thread's unload: another thread that
    // unloads it meanwhile answers at once, as for a slot already empty.
    const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
    p = nSlot >= 1 ? pclGetVJL(nSlot) : nullptr;
    if (p == nullptr || __bEnDechargement(p)) return true;
    m_tabVJLEnDechargement.push_back(p);
  }
  // Takes the mark away on every way out, including an early false or an exception from the
  // termination code; a mark left behind would make later unloads of this record do nothing. By
  // the end of a successful unload the record is destroyed, so only its address is compared.
  struct STRend {
    CContexteExecution* pcl;
    const CFichierVJLContexte* p;
    ~STRend() {
      const std::lock_guard<std::recursive_mutex> clVerrou(pcl->m_clMutexVJL);
      auto& tab = pcl->m_tabVJLEnDechargement;
      for (auto it = tab.begin(); it != tab.end(); ++it) {
        if (*it == p) {
          tab.erase(it);
          break;
        }
      }
    }
  } stRend{this, p};
  {
    // The termination code runs without the list's lock.
    CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
    // Since the list's lock is free here, other threads can go on using the slot table while
    // application code runs; the mark set above keeps them from unloading the same record.
    if (!__bDechargeVJL(p, pclVM, pclErreur)) return false;
  }
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
  // The elements loaded from the library go with it.
  for (int i = nGetNbElementExecution() - 1; i >= 0; --i) {
    // Going from the end keeps the remaining indexes valid. The elements point to the record, so
    // they are erased before it is destroyed.
    if (pclGetElementExecution(i)->m_pclFichierVJL == p) m_tabElementExecution.erase(m_tabElementExecution.begin() + i);
  }
  if (CChargeurFichierVJL::ms_pclChargeur != nullptr) {
    // The physical file is read through the record, so the count goes back to the loader before
    // the slot is emptied.
    CChargeurFichierVJL::ms_pclChargeur->DechargeVJL(p->pclGetFichier());
  }
  // The slot is emptied and not erased, so the slot numbers of the other libraries don't change;
  // __nAjouteVJL fills it again later.
  m_tabVJL[static_cast<std::size_t>(nSlot)].reset();
  m_clStockage.Supprime(static_cast<eINFOCONTEXTE>(0));  // slot 0 follows the library files
  return true;
}

// Finds the slot by record and unloads that. A record that isn't in the table counts as already
// unloaded and answers true, and so does the one in slot 0, which the other overload leaves alone.
bool CContexteExecution::bDechargeVJL(CFichierVJLContexte* pclFichier, CVM* pclVM, CXError* pclErreur) {
  int nSlot = -1;
  {
    const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
    for (int i = nGetNbVJL() - 1; i >= 0 && nSlot < 0; --i) {
      if (m_tabVJL[static_cast<std::size_t>(i)].get() == pclFichier) nSlot = i;
    }
  }
  // Called after the lock is released: the lock is recursive, so holding it here would keep it
  // held while the termination code runs.
  if (nSlot >= 0) return bDechargeVJL(nSlot, pclVM, pclErreur);
  return true;
}

// ---------------------------------------------------------------------------
// Treatments

CCodeBlocExec* CContexteExecution::__pclCreeBlocCode() {
  // Made at first use, so a context that loads no code has none; hence the null tests of
  // m_pclBlocCode in the look-ups.
  if (m_pclBlocCode == nullptr) m_pclBlocCode = std::make_unique<CCodeBlocExec>();
  return m_pclBlocCode.get();
}

CCodeInfo* CContexteExecution::vpclGetInfoTraitementMulti(u64 nId, u32 nTraitement, CInfoProchainAppel&, CVM*,
                                                          CXError*) {
  // Null when nothing was loaded or nothing matches. The look-up goes by object identifier and
  // treatment number alone; the call information, machine and error are not used at this level.
  return m_pclBlocCode != nullptr ? m_pclBlocCode->pclGetInfoTraitementMulti(nId, nTraitement) : nullptr;
}

CCodeInfo* CContexteExecution::vpclGetInfoTraitementMono(u64 nId, u32 nTraitement, CInfoProchainAppel&, CVM*,
                                                         CXError*) {
  return m_pclBlocCode != nullptr ? m_pclBlocCode->__pclGetTraitementRapide(nId, nTraitement) : nullptr;
}

int CContexteExecution::veGetExecTraitement(CCodeInfo* pclInfo, u64 qwIdObjet, u32 dwIdCode, CCodeExec*& pclFrame,
                                            CXError* pclErreur) {
  // (The store's index and descriptions read by its call's look-up, which
  // a block's unload waits out while several threads run.)
  if (m_pclBlocCode != nullptr) return m_pclBlocCode->eGetExecAppel(qwIdObjet, dwIdCode, pclInfo, pclFrame, pclErreur);
  // Without a block there is nothing to look up by identifier, so the description is required, and
  // its absence gives 1.
  if (pclInfo == nullptr) return 1;
  return pclGetBlocCode()->eGetExecTraitement(pclInfo, pclFrame, pclErreur);
}




}  // namespace vj

// ---------------------------------------------------------------------------
// Further operations of the context's face

namespace vj {

void CContexteExecution::vRemplitProjetInfo(u32 nInfo, CAny* pclValeur, bool bAnsi) {
  // Only the main machine knows the project; it answers for every context.
  if (gpclMainVM != nullptr && static_cast<CContexteExecution*>(gpclMainVM) != this) {
    gpclMainVM->vRemplitProjetInfo(nInfo, pclValeur, bAnsi);
  }
}

bool CContexteExecution::bEditeurTabulexInterdit() {
  // Without project information the editor counts as forbidden.
  auto* pclInfo = dynamic_cast<CInfoProjet*>(vpclGetInfoProjet());
  return pclInfo == nullptr || pclInfo->m_bEditeurTabulexAutorise == 0;
}

// The type of the answer depends on nInfo: for 0 it is the address of a text, for 1 and 2 a
// number, and for anything else 0. The text belongs to the project information and must not be
// freed; without a project it is an empty text and not null.
std::uintptr_t CContexteExecution::vuGetInfoFenetreApercu(int nInfo) {
  auto* pclInfo = dynamic_cast<CInfoProjet*>(vpclGetInfoProjet());
  switch (nInfo) {
    case 0:
      return reinterpret_cast<std::uintptr_t>(pclInfo != nullptr ? pclInfo->m_sFenetreApercu.pszGet() : L"");
    case 1:
      return pclInfo != nullptr ? pclInfo->m_nApercu1 : 0;
    case 2:
      return pclInfo != nullptr ? pclInfo->m_nApercu2 : 0;
    default:
      return 0;
  }
}

int CContexteExecution::veGetExecContexte(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, int /*nFlag*/,
                                          bool /*bRechercheParent*/, CXError* pclErreur) {
  // The flag and the request to search the parent play no part here; the search is the same for
  // all their values.
  return __eGetExec(pst, pclEnsemble, pclErreur);
}

// Gives the kind of the element with this name, or 0 when it isn't found. The libraries are walked
// twice: with the context's own component name, then with the name of the set of the context
// element given, if there is one.
u32 CContexteExecution::vdwGetTypeElement(const wchar_t* pszNom, CContexteElement* pclContexteElement) {
  if (pszNom == nullptr) return 0;
  // First pass: the context's own component name; an entry of kind 0 ends
  // it.
  for (int i = 0; i < nGetNbVJL(); ++i) {
    CFichierVJLContexte* p = pclGetVJL(i);
    if (p == nullptr || p->pclGetFichier() == nullptr) continue;
    CVJLIndex* pclIndex = p->pclGetFichier()->pclGetIndex(pszNom, nullptr, vpszGetNomComposantInterne());
    if (pclIndex == nullptr) continue;
    // This leaves the first pass only; the second pass still looks for the name under the set.
    if (pclIndex->eGetType() == 0) break;
    return pclIndex->eGetType();
  }
  if (pclContexteElement == nullptr || pclContexteElement->m_pclEnsemble == nullptr) return 0;
  const wchar_t* pszEnsemble = pclContexteElement->m_pclEnsemble->pszGetNom();
  for (int i = 0; i < nGetNbVJL(); ++i) {
    CFichierVJLContexte* p = pclGetVJL(i);
    if (p == nullptr || p->pclGetFichier() == nullptr) continue;
    if (CVJLIndex* pclIndex = p->pclGetFichier()->pclGetIndex(pszNom, nullptr, pszEnsemble)) {
      return pclIndex->eGetType();
    }
  }
  return 0;
}

namespace {

// Hands each element of a kind of a description to an enumeration.
class CVisiteurTypeElement final : public IVisiteurElementEnsemble {
 public:
  // Keeps a reference, so the enumeration has to outlive the visitor, which here lives for one
  // walk.
  CVisiteurTypeElement(CEnumerationElementContexte& e, u32 nType) : m_clEnum(e), m_nType(nType) {}
  bool vbVisite(CInfoElementEnsemble* pcl) override {
    // An enumeration that answers other than 0 stops the walk.
    return pcl->vdwGetType() != m_nType || m_clEnum.vEnumereElement(pcl->vpszGetNomLogique(), m_nType, 1) == 0;
  }

 private:
  CEnumerationElementContexte& m_clEnum;
  u32 m_nType;
};

}  // namespace

// Covers the context's own description, then its own sets through their contexts, at any depth. A
// stop asked for by the enumeration ends the walk of the description in hand and is not passed on
// to the sets.
void CContexteExecution::vParcourtElementContexte(CEnumerationElementContexte& clEnum, int nType, bool bOption) {
  if (CInfoEnsemble* pclInfo = _vpclGetInfoEnsemble()) {
    CVisiteurTypeElement clVisiteur(clEnum, static_cast<u32>(nType));
    pclInfo->bParcourtElementEnsemble(&clVisiteur, 0, nullptr);
  }
  for (int i = 0; i < nGetNbEnsemblePropre(); ++i) {
    CContexteExecution* pcl = pclGetEnsemblePropre(i)->pclGetContexte();
    // Leaves out a set whose context is this one, which would repeat the walk without end.
    if (pcl != nullptr && pcl != this) pcl->vParcourtElementContexte(clEnum, nType, bOption);
  }
}

// Fills st so that a component held inside a library can be opened from it. On false, st is left
// as it was, so a caller can try the next library with the same record.
bool CContexteExecution::s_bGetComposantIntegreUneVJL(const wchar_t* pszNom, vj::STOuvreVJL& st,
                                                      CFichierVJLPhysique* pclFichier) {
  if (pclFichier == nullptr || pszNom == nullptr) return false;
  CVJLIndex* pclIndex = pclFichier->pclGetIndexComposantIntegre(pszNom);
  if (pclIndex == nullptr) return false;
  // A container read from a file is opened again by its name at the
  // component's offset; one held in memory is opened inside its memory.
  const wchar_t* pszFichier = pclFichier->pszGetNomFichier();
  // An empty file name is turned into null, which marks a container held in memory; the parent and
  // its index entry set below then lead to the component.
  st.pszNom = pszFichier != nullptr && pszFichier[0] != 0 ? pszFichier : nullptr;
  st.nOffset = static_cast<u64>(pclFichier->oGetOffsetML(pclIndex, 0));
  st.pclParent = pclFichier;
  st.pclIndexParent = pclIndex;
  return true;
}

// The first library in slot order that holds the component supplies it.
bool CContexteExecution::__bGetComposantIntegreVJL(const wchar_t* pszNom, vj::STOuvreVJL& st) {
  for (int i = 0; i < nGetNbVJL(); ++i) {
    CFichierVJLContexte* p = pclGetVJL(i);
    if (p != nullptr && s_bGetComposantIntegreUneVJL(pszNom, st, p->pclGetFichier())) return true;
  }
  return false;
}

bool CContexteExecution::vbChercheComposantIntegre(const wchar_t* pszNom, vj::STOuvreVJL& st) {
  return __bGetComposantIntegreVJL(pszNom, st);
}

// Looks for a query context the thread already has, here and then in the own sets, and gives null
// when there is none. Nothing is created, whatever the second argument says. No lock is taken in
// this method itself.
CContexteQB* CContexteExecution::vpiUtiliseContexteQB_SansSC(CThread* pclThread, signed char /*bCree*/) {
  if (CContexteThread* pst = __pclChercheContexteThread_SansSC(pclThread)) {
    if (pst->pclContexteQB != nullptr) return pst->pclContexteQB;
  }
  for (int i = 0; i < nGetNbEnsemblePropre(); ++i) {
    CContexteExecution* pcl = pclGetEnsemblePropre(i)->pclGetContexte();
    if (pcl == nullptr || pcl == this) continue;
    if (CContexteQB* p = pcl->vpiUtiliseContexteQB_SansSC(pclThread, 0)) return p;
  }
  return nullptr;
}

CContexteQB* CContexteExecution::_vpiGetContexteQB_SansSC(CContexteThread* pstThread, CXError* pclErreur) {
  return _vpclCreeContexteQB_SansSC(pstThread, pclErreur);
}

bool CContexteExecution::vbOperationContexteQB(CContexteQB* pclContexte, CXError* pclErreur) {
  return _bOperationContexteQB(dynamic_cast<CInfoProjet*>(vpclGetInfoProjet()), pclContexte,
                               vpszGetRepertoireDonnees(), pclErreur);
}

// Prepares a query context in up to three steps: the project information, the main machine's
// initialisation and the data directory. The first two need project information, and without a
// directory the work ends there with true.
bool CContexteExecution::_bOperationContexteQB(CInfoProjet* pclInfo, CContexteQB* pclContexte,
                                               const wchar_t* pszRepertoire, CXError* pclErreur) {
  CExecContexteQB* pclExec = pclContexte != nullptr ? pclContexte->vpclGetContexteExec() : nullptr;
  if (pclInfo != nullptr) {
    if (pclExec != nullptr && pclExec->piGetIQBContextExtended() != nullptr) {
      pclExec->piGetIQBContextExtended()->FixeInfo(pclInfo);
    }
    if (gpclMainVM != nullptr && !gpclMainVM->bInitContexteQB(pclExec, pclErreur)) return false;
  }
  // Having no directory to set is a success, even without an execution context; with a directory,
  // a missing execution context gives false at the end.
  if (pszRepertoire == nullptr || pszRepertoire[0] == 0) return true;
  wchar_t szRepertoire[CMainVM::kTAILLE_REPERTOIRE];
  if (gpclMainVM != nullptr) {
    gpclMainVM->PrepareRepertoire(szRepertoire, pszRepertoire);
  } else {
    std::wcsncpy(szRepertoire, pszRepertoire, CMainVM::kTAILLE_REPERTOIRE - 1);
    // wcsncpy writes no final zero when the source fills the count, so it is put in by hand. A
    // longer directory is cut to kTAILLE_REPERTOIRE - 1 characters.
    szRepertoire[CMainVM::kTAILLE_REPERTOIRE - 1] = 0;
  }
  return pclExec != nullptr && pclExec->bHSubstRep(szRepertoire, pclErreur);
}

}  // namespace vj

namespace vj {

void CVM::RemplitNomType(unsigned short nType, CXYString<wchar_t>& strNom) {
  RemplitNomTypeKL(&strNom, nType, NCAU_AUCUN);
}

}  // namespace vj
